/*
 * Plays whole runs of the headless game from a script and checks the exit code, the error output
 * and the list of JSON answers. The answers come in the order of the script's lines, so they are
 * picked by index, and a line added to a script shifts the ones after it. Each run gets its own
 * temporary data folder and so starts without saved data.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/RunGame.h"
#include "support/TestEngine.h"

namespace {

using testing_support::ComponentOf;
using testing_support::FindInTree;
using testing_support::RunHeadless;

// Counts only the direct children that have a CardObject. A missing container gives -1, so a wrong
// path cannot pass for a board with no card face up.
int FaceUpCards(const nlohmann::ordered_json& tree, const std::string& container) {
  const auto* level = FindInTree(tree, container);
  if (!level) return -1;
  int up = 0;
  for (auto& card : (*level)["children"])
    if (auto* c = ComponentOf(card, "CardObject"); c && (*c)["faceUp"].get<bool>()) ++up;
  return up;
}

TEST(BoardScriptTest, StageOnePreviewsItsCardsThenTurnsThemDownAndATapReachesTheManager) {
  testing_support::TempDir data;
  const std::string shot = (data.path() / "board.png").string();
  // The answers by index: 0 wait, 1 dump, 2 screenshot, 3 wait, 4 dump, 5 tap, 6 dump of the
  // manager, 7 quit.
  auto run = RunHeadless(
      "wait 0.3\n"
      "dump Canvas/Ingame/UIContents/Boards/Level1\n"
      "screenshot " +
          shot +
          "\n"
          "wait 3\n"
          "dump Canvas/Ingame/UIContents/Boards/Level1\n"
          "tap Canvas/Ingame/UIContents/Boards/Level1/Card05\n"
          "dump GameManager\n"
          "quit\n",
      {"--stage", "1", "--seed", "3", "--data-dir", data.path().string()});
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  // Stops the test on a wrong count, as the indexes below would otherwise run past the end.
  ASSERT_EQ(run.answers.size(), 8u) << run.stderrText;
  for (auto& a : run.answers) EXPECT_TRUE(a.value("ok", false)) << a.dump();

  const std::string level1 = "Canvas/Ingame/UIContents/Boards/Level1";
  EXPECT_EQ(FaceUpCards(run.answers[1]["tree"], level1), 12) << "every card is face up during the preview";
  EXPECT_EQ(FaceUpCards(run.answers[4]["tree"], level1), 0) << "after lookTime every card is face down";
  EXPECT_EQ(run.answers[5]["hit"], level1 + "/Card05") << "the tap must land on the card through the hit test";
  const auto* manager = ComponentOf(run.answers[6]["tree"], "GameManager");
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ((*manager)["state"], "RUNNING");
  EXPECT_EQ((*manager)["stageId"], 1);

  ASSERT_TRUE(std::filesystem::exists(shot));
  std::ifstream png(shot, std::ios::binary);
  char magic[8] = {};
  png.read(magic, 8);
  // A PNG file starts with one byte that is not text, followed by these three letters, so the
  // comparison skips the first. The buffer starts as zeros, so a file that is too short fails
  // here.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST(BoardScriptTest, UnknownCommandsAnswerWithAnErrorAndThePlayGoesOn) {
  testing_support::TempDir data;
  auto run = RunHeadless("jump\ntap Nowhere/At/All\nframes 2\n", {"--data-dir", data.path().string()});
  // This script has no quit: running out of lines ends the game normally too, even after two
  // refused commands.
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.answers.size(), 3u);
  EXPECT_FALSE(run.answers[0]["ok"].get<bool>());
  EXPECT_FALSE(run.answers[1]["ok"].get<bool>());
  EXPECT_NE(run.answers[1]["error"].get<std::string>().find("Nowhere/At/All"), std::string::npos);
  EXPECT_TRUE(run.answers[2]["ok"].get<bool>());
}

TEST(BoardScriptTest, AnUnknownStageStopsTheGameWithAMessage) {
  testing_support::TempDir data;
  auto run = RunHeadless("wait 3\n", {"--stage", "77", "--data-dir", data.path().string()});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.stderrText.find("77"), std::string::npos) << run.stderrText;
}

}  // namespace
