/*
 * Plays stages over the script pipe and checks when the game's time may move: not under a
 * full-screen ad, not while minimised, and not on a paused board. The fixture starts the game
 * directly in a stage with a fixed seed and reads its state from dumps of the object tree. The
 * tests take a reading, let script time pass with "wait" and compare again. Recorded events are
 * read from the data folder once the game has ended.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/GameProcess.h"
#include "support/RecordedEvents.h"
#include "support/RunGame.h"
#include "support/StageLimits.h"
#include "support/TestEngine.h"

namespace {

using nlohmann::ordered_json;
using testing_support::ComponentOf;
using testing_support::GameProcess;
using testing_support::IsShown;
using testing_support::LabelText;

const std::string kLevel1 = "Canvas/Ingame/UIContents/Boards/Level1";
const std::string kTimer = "Canvas/Ingame/UIContents/Header/Timer";

// The game played over the script pipe, as a player would: it stands still under full-screen
// ads and while minimised, and a lost focus pauses the board.
class HoldStillScriptTest : public ::testing::Test {
 protected:
  // The fixed seed repeats the same deal on each run, and the data folder is new for each test, so
  // no saved progress carries over.
  std::vector<std::string> Args(int stage) {
    return {"--seed", "5", "--data-dir", data_.path().string(), "--stage", std::to_string(stage)};
  }
  // Returns a copy, because the pointer leads into the local answer. When the component is missing
  // the result is an empty object, and the comparisons in the tests fail on a missing field
  // instead of following a null pointer.
  static ordered_json Manager(GameProcess& game) {
    auto answer = game.Send("dump GameManager");
    auto* manager = ComponentOf(answer["tree"], "GameManager");
    return manager ? *manager : ordered_json::object();
  }
  // One entry for each child that has a CardObject, in the order of the tree. Comparing two such
  // lists shows whether a particular card turned, which a count of open cards would miss.
  static std::vector<bool> Faces(GameProcess& game) {
    std::vector<bool> faces;
    auto answer = game.Send("dump " + kLevel1);
    for (auto& card : answer["tree"]["children"])
      if (auto* c = ComponentOf(card, "CardObject")) faces.push_back((*c)["faceUp"].get<bool>());
    return faces;
  }
  static int FaceUp(GameProcess& game) {
    int up = 0;
    for (bool face : Faces(game)) up += face;
    return up;
  }
  // Asks for zero frames, so reading the time does not move it.
  static double GameTime(GameProcess& game) { return game.Send("frames 0")["time"].get<double>(); }
  static void Tap(GameProcess& game, const std::string& path) {
    // The path says where to tap and "hit" says what took the tap. They differ when something lies
    // on top, such as an ad.
    auto answer = game.Send("tap " + path);
    EXPECT_EQ(answer.value("hit", ""), path) << "expected to tap " << path << ", got " << answer.dump();
  }
  // Turns one card after the preview and lets the stage's time run out.
  static void Lose(GameProcess& game, double seconds) {
    // Longer than the 3 s preview, so the card can be turned.
    game.Send("wait 4");
    Tap(game, kLevel1 + "/Card01");
    // Half a second past the limit: for a limit of 40 the command is "wait 40.500000".
    game.Send("wait " + std::to_string(seconds + 0.5));
    // A failed ASSERT returns from the function it stands in, so Lose has to return void, and the
    // test goes on after the call.
    ASSERT_TRUE(IsShown(game, "Canvas/Ingame/GameOver")) << "expected the game-over panel";
  }
  std::vector<std::string> EventNames() { return testing_support::RecordedEventNames(data_.path()); }
  static int Count(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }
  // Belongs to the fixture, so it outlives the game each test creates in its body.
  testing_support::TempDir data_;
};

TEST_F(HoldStillScriptTest, RetryAfterALossOnStageElevenKeepsTheNewPreviewForAfterTheAd) {
  GameProcess game(Args(11));
  Lose(game, testing_support::StageTimeLimit(11));
  Tap(game, "Canvas/Ingame/GameOver/Card/Retry");
  auto ad = game.Send("dump AdInterstitial");
  ASSERT_TRUE(ad.value("ok", false)) << "expected an interstitial after stage 11, got " << ad.dump();
  EXPECT_TRUE(ad.value("suspended", false)) << "expected the ad to hold the game";

  // Time and faces are read while the ad is already up, as the state that must not change.
  const double time = GameTime(game);
  const std::vector<bool> faces = Faces(game);
  // Also rules out two empty lists, which would pass the comparison below.
  ASSERT_EQ(faces.size(), 12u);
  // Longer than the preview, so a preview running under the ad would be over before the close.
  game.Send("wait 5");
  EXPECT_DOUBLE_EQ(GameTime(game), time) << "expected game time to stand still under the ad";
  EXPECT_EQ(Faces(game), faces) << "expected no card to turn under the ad";
  auto manager = Manager(game);
  // WAIT, a start time of 0 and the full limit on the label together show that the new stage has
  // not begun.
  EXPECT_EQ(manager["state"], "WAIT");
  EXPECT_EQ(manager["startTime"], 0.0);
  EXPECT_EQ(LabelText(game, kTimer), std::to_string(testing_support::StageTimeLimit(11)) + ".00");

  Tap(game, "AdInterstitial/Card/Close");
  // The three waits add up to 0.3, 2.7 and 3.2 s after the close: the first two lie inside the 3 s
  // preview and the last just past it.
  game.Send("wait 0.3");
  EXPECT_EQ(FaceUp(game), 12) << "expected the preview to start after the close";
  game.Send("wait 2.4");
  EXPECT_EQ(FaceUp(game), 12) << "expected the preview's full 3 s after the close";
  game.Send("wait 0.5");
  EXPECT_EQ(FaceUp(game), 0) << "expected the cards face down 3 s after the close";
  game.Send("quit");
  EXPECT_EQ(game.Finish(), 0) << game.errors();
}

TEST_F(HoldStillScriptTest, TenMoreSecondsBoughtWithThreeLeftKeepTheStageAlive) {
  GameProcess game(Args(1));
  const int limit = testing_support::StageTimeLimit(1);
  game.Send("wait 4");
  Tap(game, kLevel1 + "/Card01");
  // Leaves 3 s on the stage: with a limit of 40 this would wait 37.
  game.Send("wait " + std::to_string(limit - 3));
  Tap(game, "Canvas/Ingame/UIContents/Items/AddTime");
  ASSERT_TRUE(game.Send("dump AdRewarded").value("suspended", false)) << "expected the rewarded ad to hold the game";
  // Past the 3 s that were left and the ad's 5 s countdown.
  game.Send("wait 8");
  EXPECT_FALSE(IsShown(game, "Canvas/Ingame/GameOver")) << "expected no loss under the ad";
  EXPECT_EQ(Manager(game)["state"], "RUNNING");
  Tap(game, "AdRewarded/Card/Close");
  game.Send("frames 1");
  auto manager = Manager(game);
  // "time" is the stage's limit, not the time played, so the bought seconds show up here.
  EXPECT_EQ(manager["time"], limit + 10.0) << "expected the limit raised by 10 s, got " << manager.dump();
  // Despite its name the field grows while the stage runs: after 2 s of play it must read about 2
  // more. The tolerance allows for time moving in whole frames.
  const double started = manager["startTime"].get<double>();
  game.Send("wait 2");
  EXPECT_FALSE(IsShown(game, "Canvas/Ingame/GameOver")) << "expected the stage to go on";
  EXPECT_NEAR(Manager(game)["startTime"].get<double>(), started + 2, 0.05) << "expected the timer to go on";
  game.Send("quit");
  EXPECT_EQ(game.Finish(), 0) << game.errors();
  // Read after the game has ended, so the events of the whole run are in the file.
  auto names = EventNames();
  EXPECT_EQ(Count(names, "stageOver"), 0) << "expected no loss recorded";
  EXPECT_EQ(Count(names, "useItem"), 1) << "expected the item's use recorded";
}

TEST_F(HoldStillScriptTest, LeavingForTheLobbyUnderAnInterstitialKeepsItAboveTheReloadedBanner) {
  GameProcess game(Args(11));
  Lose(game, testing_support::StageTimeLimit(11));
  // Leaving shows the interstitial and reloads the banner under it.
  Tap(game, "Canvas/Ingame/GameOver/Card/Lobby");
  ASSERT_TRUE(game.Send("dump AdInterstitial").value("ok", false)) << "expected an interstitial after stage 11";
  game.Send("wait 1");
  auto banner = game.Send("dump AdBanner");
  ASSERT_TRUE(banner.value("ok", false)) << "expected the banner reloaded, got " << banner.dump();
  const auto& rect = banner["tree"]["rect"];
  // The rect is x, y, width and height, so this is the centre of the banner: x 0 and width 720
  // would give 360.
  const std::string onBanner = std::to_string(rect[0].get<double>() + rect[2].get<double>() / 2) + " " +
                               std::to_string(rect[1].get<double>() + rect[3].get<double>() / 2);
  auto hit = game.Send("tap-at " + onBanner);
  // rfind from position 0 finds the text only at the very start, so a hit on any object inside the
  // ad counts.
  EXPECT_EQ(hit.value("hit", "").rfind("AdInterstitial", 0), 0u)
      << "expected the ad to take the banner's tap, got " << hit.dump();
  auto setting = game.Send("tap Canvas/Main/Header/Setting");
  EXPECT_EQ(setting.value("hit", "").rfind("AdInterstitial", 0), 0u)
      << "expected the ad to take the lobby's tap, got " << setting.dump();
  EXPECT_FALSE(IsShown(game, "Canvas/Setting")) << "expected no lobby button under the ad to work";

  Tap(game, "AdInterstitial/Card/Close");
  // The same point as before now reaches the banner, which shows that the earlier tap was aimed at
  // it and that the ad had covered it.
  hit = game.Send("tap-at " + onBanner);
  EXPECT_EQ(hit.value("hit", "").rfind("AdBanner", 0), 0u)
      << "expected the banner on top after the ad, got " << hit.dump();
  game.Send("quit");
  EXPECT_EQ(game.Finish(), 0) << game.errors();
}

TEST_F(HoldStillScriptTest, ALostFocusPausesTheBoardAndMinimisingStopsEverything) {
  GameProcess game(Args(1));
  game.Send("wait 4");
  Tap(game, kLevel1 + "/Card01");
  game.Send("wait 1");
  auto off = game.Send("focus off");
  // The fallback is true, so an answer without the field fails as well. The checks here choose the
  // fallback that makes a missing field a failure.
  EXPECT_FALSE(off.value("suspended", true)) << "expected an unfocused window to keep running, got " << off.dump();
  EXPECT_TRUE(IsShown(game, "Canvas/Ingame/Pause")) << "expected the lost focus to pause";
  EXPECT_EQ(Manager(game)["state"], "PAUSE");
  EXPECT_FALSE(game.Send("dump").value("focused", true));
  const std::string paused = LabelText(game, kTimer);
  game.Send("wait 3");
  EXPECT_EQ(LabelText(game, kTimer), paused) << "expected the timer still while the focus is away";
  // Getting the focus back leaves the board paused; it takes the Resume button to go on.
  game.Send("focus on");
  game.Send("wait 1");
  EXPECT_EQ(Manager(game)["state"], "PAUSE") << "expected the focus back not to resume";
  Tap(game, "Canvas/Ingame/Pause/Card/Resume");
  game.Send("wait 1");
  const std::string running = LabelText(game, kTimer);
  EXPECT_NE(running, paused) << "expected the timer to go on once resumed";

  // Unlike a lost focus, minimising suspends the whole game and not just the board.
  EXPECT_TRUE(game.Send("minimize").value("suspended", false));
  const double time = GameTime(game);
  // Both ways of letting time pass are accepted while minimised, yet neither moves the game's
  // clock.
  EXPECT_TRUE(game.Send("wait 5").value("ok", false));
  EXPECT_TRUE(game.Send("frames 120").value("ok", false));
  EXPECT_DOUBLE_EQ(GameTime(game), time) << "expected game time still while minimised";
  EXPECT_EQ(LabelText(game, kTimer), running);
  EXPECT_FALSE(game.Send("restore").value("suspended", true));
  game.Send("wait 1");
  // About 1 s and not 6: the 5 s spent minimised are not made up after the restore.
  EXPECT_NEAR(GameTime(game) - time, 1, 0.05) << "expected game time to go on after the restore";
  EXPECT_NE(LabelText(game, kTimer), running);
  game.Send("quit");
  EXPECT_EQ(game.Finish(), 0) << game.errors();
}

}  // namespace
