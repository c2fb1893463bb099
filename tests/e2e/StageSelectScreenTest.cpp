/*
 * Drives the lobby of a game that starts with stages already cleared: paging between chapters,
 * picking a stage, starting it and opening the gallery. The fixture writes the progress into
 * prefs.json before the process starts, and the tests then tap controls by path and read labels
 * and dumps back. The expected numbers rest on five stages to a chapter, so stage 6 opens chapter
 * 2 and eight chapters hold forty stages.
 */
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/GameProcess.h"
#include "support/Progress.h"
#include "support/RunGame.h"
#include "support/TestEngine.h"

namespace {

using testing_support::ComponentOf;
using testing_support::GameProcess;
using testing_support::IsShown;

const std::string kLobby = "Canvas/Main/";

class StageSelectScreenTest : public ::testing::Test {
 protected:
  // Starts the game with stages 1 to `last` already cleared.
  std::vector<std::string> ArgsClearedUpTo(int last) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the caller starts the game. The progress goes in as a string, which makes it JSON
    // text inside a JSON object.
    std::ofstream(data_.path() / "prefs.json")
        << nlohmann::json{{"user-data", testing_support::ProgressClearedUpTo(last)}}.dump() << "\n";
    return {"--seed", "5", "--data-dir", data_.path().string()};
  }
  static std::string Text(GameProcess& game, const std::string& path) { return testing_support::LabelText(game, path); }
  // Returns the path that was really hit. Comparing it with the path asked for shows that nothing
  // else took the tap, and a failed tap returns the whole answer so that the failure message
  // explains itself.
  static std::string Tap(GameProcess& game, const std::string& path) {
    auto answer = game.Send("tap " + path);
    return answer.value("ok", false) ? answer.value("hit", std::string("<hit nothing>")) : answer.dump();
  }
  testing_support::TempDir data_;
};

TEST_F(StageSelectScreenTest, PagingRightAndStartingTheNextStageDealsItsBoard) {
  GameProcess game(ArgsClearedUpTo(5));
  ASSERT_TRUE(TapTitle(game));
  ASSERT_TRUE(game.Send("wait 4").value("ok", false));
  ASSERT_TRUE(IsShown(game, "Canvas/Main")) << "with progress the lobby is shown";
  // The lobby opens on the chapter of the last cleared stage, not of the next one: stage 5 is in
  // chapter 1 although stage 6 is already open.
  EXPECT_EQ(Text(game, kLobby + "Header/Title"), "CHAPTER 1");
  EXPECT_FALSE(IsShown(game, kLobby + "Chapters/Left/Arrow")) << "the first chapter offers no way left";

  EXPECT_EQ(Tap(game, kLobby + "Chapters/Right/Arrow"), kLobby + "Chapters/Right/Arrow");
  // Lets a frame run after the tap before the new page is read.
  game.Send("frames 1");
  EXPECT_EQ(Text(game, kLobby + "Header/Title"), "CHAPTER 2");
  EXPECT_TRUE(IsShown(game, kLobby + "Chapters/Left/Arrow"));
  const std::string stage6 = kLobby + "Stages/StageList/Contents/Stage6";
  ASSERT_TRUE(IsShown(game, stage6));
  EXPECT_FALSE(IsShown(game, stage6 + "/Lock")) << "stage 5 is cleared, so stage 6 is open";
  // Only the stage right after the last cleared one is open, so stage 7 still shows its lock.
  EXPECT_TRUE(IsShown(game, kLobby + "Stages/StageList/Contents/Stage7/Lock"));

  EXPECT_EQ(Tap(game, stage6), stage6);
  game.Send("frames 1");
  auto item = game.Send("dump " + stage6);
  auto* transform = ComponentOf(item["tree"], "Transform");
  ASSERT_TRUE(transform);
  // The scale is a floating-point value, so it is compared within a small tolerance.
  EXPECT_NEAR((*transform)["scale"][0].get<double>(), 1.1, 1e-4) << "the tapped stage is highlighted";

  EXPECT_EQ(Tap(game, kLobby + "Bottom/Start"), kLobby + "Bottom/Start");
  game.Send("wait 1");
  EXPECT_TRUE(IsShown(game, "Canvas/Ingame"));
  EXPECT_FALSE(IsShown(game, "Canvas/Main"));
  // With five stages to a chapter, stage 6 is 5 + 1, which the header shows as chapter 2, number
  // 1.
  EXPECT_EQ(Text(game, "Canvas/Ingame/UIContents/Header/Stage"), "CHAPTER 2-1") << "stage 6 is the first of chapter 2";
  auto board = game.Send("dump Canvas/Ingame/UIContents/Boards/Level1");
  // Counts only children that are active and carry a CardObject, so hidden cards and other
  // children do not add to the twelve.
  int cards = 0;
  for (auto& card : board["tree"]["children"])
    if (card["activeSelf"].get<bool>() && ComponentOf(card, "CardObject")) ++cards;
  EXPECT_EQ(cards, 12) << "stage 6 deals the 3 x 4 board";
  game.Send("quit");
  EXPECT_EQ(game.Finish(), 0) << game.errors();
}

// The shipped chapters all page into view, each under its own header, and the gallery
// counts a picture for every stage.
TEST_F(StageSelectScreenTest, EveryChapterPagesIntoViewAndTheGalleryCountsEveryPicture) {
  constexpr int kChapters = 8;
  // 8 * 5 - 1 = 39, so only the last stage of the last chapter is left to clear and the lobby
  // opens on chapter 8.
  GameProcess game(ArgsClearedUpTo(kChapters * 5 - 1));
  ASSERT_TRUE(TapTitle(game));
  ASSERT_TRUE(game.Send("wait 4").value("ok", false));
  ASSERT_TRUE(IsShown(game, "Canvas/Main")) << game.errors();
  EXPECT_EQ(Text(game, kLobby + "Header/Title"), "CHAPTER 8") << "the lobby opens on the furthest stage's chapter";
  EXPECT_FALSE(IsShown(game, kLobby + "Chapters/Right/Arrow")) << "the last chapter offers no way right";
  // Begins with chapter 8, already on screen; the loop below adds chapters 7 down to 1, which
  // makes eight names.
  std::vector<std::string> names{Text(game, kLobby + "Chapters/Center/Name")};
  for (int chapter = kChapters - 1; chapter >= 1; --chapter) {
    EXPECT_EQ(Tap(game, kLobby + "Chapters/Left/Arrow"), kLobby + "Chapters/Left/Arrow");
    game.Send("frames 1");
    EXPECT_EQ(Text(game, kLobby + "Header/Title"), "CHAPTER " + std::to_string(chapter));
    names.push_back(Text(game, kLobby + "Chapters/Center/Name"));
    // The first stage of a chapter: chapter 7 gives 7 * 5 - 4 = 31 and chapter 1 gives 1.
    const std::string first = kLobby + "Stages/StageList/Contents/Stage" + std::to_string(chapter * 5 - 4);
    EXPECT_TRUE(IsShown(game, first)) << "chapter " << chapter << " lists its own stages";
  }
  EXPECT_FALSE(IsShown(game, kLobby + "Chapters/Left/Arrow")) << "the first chapter offers no way left";
  // Compares each pair of names once. Chapters that are not neighbours are covered too, so a name
  // that comes back later is found.
  for (std::size_t i = 0; i < names.size(); ++i)
    for (std::size_t j = i + 1; j < names.size(); ++j)
      EXPECT_NE(names[i], names[j]) << "every chapter has its own character";

  EXPECT_EQ(Tap(game, kLobby + "Bottom/Gallery"), kLobby + "Bottom/Gallery");
  game.Send("wait 1");
  // The total is one picture for each of the 8 * 5 stages. The count before the slash is 0 even
  // with 39 stages cleared.
  EXPECT_EQ(Text(game, "Canvas/Gallery/Header/Count/Text"), "0/40");
  game.Send("quit");
  EXPECT_EQ(game.Finish(), 0) << game.errors();
}

}  // namespace
