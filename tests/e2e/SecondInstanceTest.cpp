/*
 * Starts pairs of games on one data folder and checks that the second is refused with exit code 2
 * while the first goes on answering, then that games on separate folders run side by side. The
 * live games are driven through Send, whose JSON answers carry an "ok" flag. A game that runs is
 * sent quit before Finish reads its exit code, while a refused one ends by itself. The last test
 * instead hands a short script to a headless run and reads its exit code and error text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/RunGame.h"
#include "support/TestEngine.h"

namespace {

using testing_support::GameProcess;

constexpr const char* kAlreadyRunning = "Veyrin is already running with this data folder";

std::vector<std::string> Args(const testing_support::TempDir& data) {
  return {"--seed", "3", "--data-dir", data.path().string()};
}

TEST(SecondInstanceTest, ASecondGameOnTheSameDataFolderStopsAndTheFirstGoesOn) {
  testing_support::TempDir data;
  {
    GameProcess first(Args(data));
    ASSERT_TRUE(first.Send("frames 1").value("ok", false)) << "the first game runs";
    // Leaves a value in the first game's preferences that the third process reads back after the
    // refusal.
    ASSERT_TRUE(first.Send("prefs-set probe 7").value("ok", false));

    // The first game has answered two commands by now, so it surely holds the folder; started
    // together, either of the two could win.
    GameProcess second(Args(data));
    EXPECT_EQ(second.Finish(), 2) << second.errors();
    EXPECT_NE(second.errors().find(std::string("veyrin: ") + kAlreadyRunning), std::string::npos)
        << "expected the refusal, got: " << second.errors();
    EXPECT_NE(second.errors().find(data.path().string()), std::string::npos) << "the message names the folder";

    EXPECT_TRUE(first.Send("frames 1").value("ok", false)) << "the first game is not disturbed";
    first.Send("quit");
    EXPECT_EQ(first.Finish(), 0) << first.errors();
  }
  // The first game has finished by this point, so this start also shows that its hold on the
  // folder ends with it.
  GameProcess next(Args(data));
  auto prefs = next.Send("prefs");
  ASSERT_TRUE(prefs.value("ok", false)) << "once the first game has ended a new one starts: " << prefs.dump();
  EXPECT_EQ(prefs["prefs"]["probe"], 7) << "the first game's preferences came through whole";
  next.Send("quit");
  EXPECT_EQ(next.Finish(), 0) << next.errors();
}

// The browser's dump says "elsewhere" while another tab plays; a desktop game that runs is the
// only one on its folder, so it always answers false, for the whole tree and for one object.
TEST(SecondInstanceTest, TheDumpSaysTheGameIsNeverElsewhere) {
  testing_support::TempDir data;
  GameProcess first(Args(data));
  ASSERT_TRUE(first.Send("frames 1").value("ok", false));
  GameProcess second(Args(data));
  EXPECT_EQ(second.Finish(), 2) << second.errors();
  for (const char* line : {"dump", "dump Canvas"}) {
    const auto answer = first.Send(line);
    // The answer is const, and operator[] on a const JSON object must not be given a missing key,
    // so the key is checked before it is read.
    ASSERT_TRUE(answer.contains("elsewhere"))
        << "expected \"elsewhere\" in the answer to " << line << ", got " << answer.dump().substr(0, 200);
    EXPECT_EQ(answer["elsewhere"], false) << "expected false for " << line << ", got " << answer["elsewhere"].dump();
  }
  first.Send("quit");
  EXPECT_EQ(first.Finish(), 0) << first.errors();
}

TEST(SecondInstanceTest, AnotherDataFolderIsAnotherGame) {
  // Declared before the games, the folders are destroyed after them, so no folder goes away under
  // a running process.
  testing_support::TempDir one, two;
  GameProcess first(Args(one));
  ASSERT_TRUE(first.Send("frames 1").value("ok", false));
  GameProcess other(Args(two));
  EXPECT_TRUE(other.Send("frames 1").value("ok", false)) << "a game on its own folder runs beside it";
  other.Send("quit");
  EXPECT_EQ(other.Finish(), 0) << other.errors();
  first.Send("quit");
  EXPECT_EQ(first.Finish(), 0) << first.errors();
}

TEST(SecondInstanceTest, ALinkPlantedAsTheLockFileStopsTheGameAndIsNotFollowed) {
  testing_support::TempDir dir;
  dir.Write("outside.txt", "not the game's");
  std::filesystem::create_directories(dir.path() / "data");
  // The target exists and lies outside the data folder, so a game that followed the link could
  // open it. The data folder has to be created first, since the link needs a parent.
  std::filesystem::create_symlink(dir.path() / "outside.txt", dir.path() / "data" / ".lock");
  auto run = testing_support::RunHeadless("frames 1\n", {"--data-dir", (dir.path() / "data").string()});
  EXPECT_EQ(run.exitCode, 1) << run.stderrText;
  EXPECT_NE(run.stderrText.find((dir.path() / "data" / ".lock").string()), std::string::npos) << run.stderrText;
  EXPECT_EQ(run.stderrText.find("not the game's"), std::string::npos) << "a foreign file's contents are never shown";
  std::ifstream in(dir.path() / "outside.txt");
  // Reading the whole file back shows that it was neither emptied nor written to through the link.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not the game's");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "data" / "prefs.json")) << "the game stopped before it saved";
}

}  // namespace
