/*
 * Plays the game from the title screen onward through GameProcess, sending it text commands and
 * reading the JSON answers, with the exit status and error output checked at the end. Each test
 * builds its command line with Args, which points the game at the fixture's own data directory, so
 * two runs in one test share what is stored there. A command that taps or presses a key is
 * followed by a wait before the screen is looked at, because the scene needs game time to change.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/GameProcess.h"
#include "support/RunGame.h"
#include "support/TestEngine.h"

namespace {

using testing_support::ComponentOf;
using testing_support::GameProcess;
using testing_support::IsShown;
using testing_support::LabelText;

// False also when the command fails or the object has no AudioSource: source is then null and the
// last line stops there. The answer is kept in a local since source may point into its tree.
bool MusicPlays(GameProcess& game, const std::string& clip) {
  auto answer = game.Send("dump SoundManager/BGM");
  const auto* source = answer.value("ok", false) ? ComponentOf(answer["tree"], "AudioSource") : nullptr;
  return source && (*source)["isPlaying"] == true && (*source)["clip"] == clip;
}

class TitleScreenTest : public ::testing::Test {
 protected:
  // Extra options go after the common ones, and the fixed seed keeps runs repeatable.
  std::vector<std::string> Args(std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--seed", "3", "--data-dir", data_.path().string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  // One directory per test, as gtest builds a new fixture for each; runs inside a test see each
  // other's files.
  testing_support::TempDir data_;
};

TEST_F(TitleScreenTest, AFirstRunTapsFromTheTitleIntoStageOneAndALaterRunIntoTheLobby) {
  {
    // The inner scope ends this process before prefs.json is written for the next one.
    GameProcess game(Args());
    game.Send("wait 0.5");
    EXPECT_TRUE(IsShown(game, "Canvas/Start/Prompt"));
    EXPECT_EQ(LabelText(game, "Canvas/Start/Prompt"), "Tap to start");
    EXPECT_EQ(LabelText(game, "Canvas/Logo"), "Veyrin");
    // Searching backwards from position 0 can match only at the start, so 0 means the text begins
    // with "v".
    EXPECT_EQ(LabelText(game, "Canvas/Version").rfind("v", 0), 0u);
    EXPECT_TRUE(MusicPlays(game, "Bgm")) << "the title plays its music";
    EXPECT_EQ(game.Send("prefs")["prefs"].value("user-data", ""), "") << "nothing is read or written before the tap";
    // Anywhere on the screen starts, not only the prompt.
    EXPECT_EQ(game.Send("tap-at 600 200")["hit"], "Canvas/Start/Area");
    game.Send("wait 1");
    EXPECT_TRUE(IsShown(game, "Canvas/Ingame")) << "a first run goes straight into stage 1";
    EXPECT_TRUE(MusicPlays(game, "Bgm"));
    game.Send("quit");
    EXPECT_EQ(game.Finish(), 0) << game.errors();
  }
  // The value of user-data is itself JSON kept as a string, hence the escaped quotes. The stream
  // is a temporary, so the file is closed before the second run starts.
  std::ofstream(data_.path() / "prefs.json") << R"({"user-data":"{\"clearStageDataSet\":{\"1\":1}}"})"
                                             << "\n";
  GameProcess again(Args());
  again.Send("wait 0.5");
  ASSERT_TRUE(again.Send("key enter").value("ok", false)) << "Enter starts as a tap does";
  again.Send("wait 1");
  EXPECT_TRUE(IsShown(again, "Canvas/Main")) << "with a stage cleared, the lobby comes up";
  EXPECT_FALSE(IsShown(again, "Canvas/Ingame"));
  again.Send("quit");
  EXPECT_EQ(again.Finish(), 0) << again.errors();
}

TEST_F(TitleScreenTest, StageOptionGoesThroughTheTitleAndNamesTheStagesWhenItHasNone) {
  {
    GameProcess game(Args({"--stage", "3"}));
    game.Send("wait 1");
    EXPECT_TRUE(IsShown(game, "Canvas/Ingame"));
    EXPECT_TRUE(MusicPlays(game, "Bgm")) << "the title's music started on the way";
    game.Send("quit");
    EXPECT_EQ(game.Finish(), 0) << game.errors();
  }
  // No quit is sent: the game has to end by itself with status 1.
  GameProcess missing(Args({"--stage", "99"}));
  missing.Send("wait 1");
  EXPECT_EQ(missing.Finish(), 1);
  EXPECT_NE(missing.errors().find("스테이지 데이터를 찾을 수 없습니다. => 99"), std::string::npos) << missing.errors();
  EXPECT_NE(missing.errors().find("there is no stage 99; the stages are 1-40"), std::string::npos) << missing.errors();
}

TEST_F(TitleScreenTest, OnAScreenOfAnotherRatioThePictureFillsItAndATapBesideTheDesignStarts) {
  GameProcess game(Args({"--screen", "1536x2048"}));
  game.Send("wait 0.5");
  auto shot = game.Send("screenshot " + (data_.path() / "tablet.png").string());
  // 1536:2048 is 0.75, and 1280 * 0.75 = 960, which is 240 more than the design's 720.
  EXPECT_EQ(shot["size"], nlohmann::ordered_json::parse("[960,1280]"))
      << "the screen shows 120 design pixels each side";
  auto background = game.Send("dump Canvas/Background")["tree"]["rect"];
  ASSERT_TRUE(background.is_array()) << background.dump();
  EXPECT_LE(background[0].get<float>(), -120) << "the picture reaches the left edge: " << background.dump();
  // The right edge of the visible part is 720 + 120 = 840.
  EXPECT_GE(background[0].get<float>() + background[2].get<float>(), 840) << "and the right one";
  EXPECT_EQ(game.Send("tap-at -60 640")["hit"], "Canvas/Start/Area");
  game.Send("wait 1");
  EXPECT_TRUE(IsShown(game, "Canvas/Ingame"));
  game.Send("quit");
  EXPECT_EQ(game.Finish(), 0) << game.errors();

  GameProcess bad(Args({"--screen", "wide"}));
  EXPECT_EQ(bad.Finish(), 2);
  EXPECT_NE(bad.errors().find("--screen needs WIDTHxHEIGHT"), std::string::npos) << bad.errors();
}

TEST_F(TitleScreenTest, KeyCommandNamesTheKeysItTakes) {
  GameProcess game(Args());
  auto answer = game.Send("key f5");
  // The default of true makes an answer without "ok" fail here; below, the default of false does
  // the same for a key that must work.
  EXPECT_FALSE(answer.value("ok", true));
  for (const char* name :
       {"back", "escape", "enter", "space", "tab", "shift+tab", "left", "right", "up", "down", "pause"})
    EXPECT_NE(answer.value("error", "").find(name), std::string::npos)
        << "expected " << name << " named, got " << answer.dump();
  EXPECT_TRUE(game.Send("key space").value("ok", false));
  game.Send("quit");
  EXPECT_EQ(game.Finish(), 0) << game.errors();
}

}  // namespace
