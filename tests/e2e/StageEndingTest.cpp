/*
 * Plays stage 1 to each of its ends in a live game: cleared, out of time, and left through the
 * pause panel. Each test starts a game on the fixture's data folder, finds matching cards by
 * dumping the board, taps them by path and moves game time on with wait commands. What the player
 * sees is read from dumps, and what was stored or reported comes from the preferences and the
 * recorded events. The waits are tuned to the game's delays, so changing one of those delays means
 * reworking the sums here.
 */
#include <filesystem>
#include <map>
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
using testing_support::FindInTree;
using testing_support::GameProcess;
using testing_support::IsShown;
using testing_support::LabelText;

const std::string kBoards = "Canvas/Ingame/UIContents/Boards/";

class StageEndingTest : public ::testing::Test {
 protected:
  // The fixed seed and the test's own data folder come first, and the extra arguments follow them.
  std::vector<std::string> Args(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--seed", "5", "--data-dir", data_.path().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
  // Card paths of a board grouped by pair id, read from a dump as a player remembers faces.
  static std::map<int, std::vector<std::string>> Pairs(GameProcess& game, const std::string& level) {
    auto answer = game.Send("dump " + kBoards + level);
    std::map<int, std::vector<std::string>> pairs;
    // Children without a CardObject are skipped. The stored paths are full ones, ready to be put
    // after "tap", and the map keeps the ids in ascending order.
    for (auto& card : answer["tree"]["children"])
      if (auto* c = ComponentOf(card, "CardObject")) pairs[(*c)["id"].get<int>()].push_back(card["path"]);
    return pairs;
  }
  // Both callers read the events after Finish, when the game has ended.
  std::vector<ordered_json> AnalyticsLines() { return testing_support::RecordedEvents(data_.path()); }
  // Googletest builds a new fixture for each test, so every test begins on an empty folder, and
  // the folder outlives the game declared in the test body.
  testing_support::TempDir data_;
};

TEST_F(StageEndingTest, AFirstRunGoesStraightIntoStageOneAndItsClearIsSavedReportedAndShown) {
  GameProcess game(Args());
  ASSERT_TRUE(TapTitle(game));
  ASSERT_TRUE(game.Send("wait 5").value("ok", false));
  EXPECT_TRUE(IsShown(game, "Canvas/Ingame")) << "no progress: the first run plays stage 1";
  EXPECT_FALSE(IsShown(game, "Canvas/Main"));
  auto pairs = Pairs(game, "Level1");
  // Six pairs of two make the twelve cards of the board; tapping all of them is what clears the
  // stage.
  ASSERT_EQ(pairs.size(), 6u);
  for (auto& [id, cards] : pairs) {
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_TRUE(game.Send("tap " + cards[0]).value("ok", false));
    EXPECT_TRUE(game.Send("tap " + cards[1]).value("ok", false));
    // Longer than the 0.5 s before a pair is checked, so one pair is settled before the next is
    // tapped.
    game.Send("wait 0.6");
  }
  // The last check ran 0.5 s after the last tap; the clear panel follows 0.75 s after it.
  game.Send("wait 0.5");
  // Counted from the last tap, the panel is due at 0.5 + 0.75 = 1.25 s. The waits have reached 0.6
  // + 0.5 = 1.1 s here, and the next 0.2 s brings them to 1.3 s, just past it.
  EXPECT_FALSE(IsShown(game, "Canvas/Ingame/GameClear"));
  game.Send("wait 0.2");
  EXPECT_TRUE(IsShown(game, "Canvas/Ingame/GameClear"));
  EXPECT_FALSE(IsShown(game, "Canvas/Ingame/UIContents"));
  auto prefs = game.Send("prefs");
  // The value is itself JSON kept as a string, so this compares text: the key order and the lack
  // of spaces count too.
  EXPECT_EQ(prefs["prefs"]["user-data"],
            R"({"clearStageDataSet":{"1":1},"itemDataSet":{},"shopDataSet":{},"illustDataSet":[101]})");
  game.Send("quit");
  EXPECT_EQ(game.Finish(), 0) << game.errors();
  auto lines = AnalyticsLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["event"], "stageClear");
  EXPECT_EQ(lines[0]["parameters"]["stageId"], 1);
  EXPECT_TRUE(lines[0]["parameters"]["time"].is_number_integer());
}

TEST_F(StageEndingTest, RunningOutOfTimeEndsTheStageAndAPendingMatchNeverRuns) {
  GameProcess game(Args({"--stage", "1"}));
  game.Send("wait 5");
  auto pairs = Pairs(game, "Level1");
  // The map is ordered, so this is the pair with the lowest id.
  const auto& pair = pairs.begin()->second;
  const int limit = testing_support::StageTimeLimit(1);
  game.Send("tap " + pair[0]);  // starts the timer
  // Leaves 0.2 s on the timer. With a limit of 40 the command reads "wait 39.800000".
  game.Send("wait " + std::to_string(limit - 0.2));
  game.Send("tap " + pair[1]);  // its check would run 0.5 s later, after the time is up
  // Passes both moments: the time runs out 0.2 s in, and the match check would have come at 0.5 s.
  game.Send("wait 1");
  EXPECT_EQ(LabelText(game, "Canvas/Ingame/UIContents/Header/Timer"), "0.00s");
  EXPECT_TRUE(IsShown(game, "Canvas/Ingame/GameOver"));
  auto card = game.Send("dump " + pair[1]);
  EXPECT_TRUE(card["tree"]["activeSelf"].get<bool>()) << "the pending match must not remove its cards";
  auto over = game.Send("dump SoundManager/SFXContents/sfx-over");
  // The effect's object is looked up by path, and finding it under SFXContents is taken as the
  // sign that the sound was played.
  ASSERT_TRUE(over.value("ok", false)) << "the loss effect was never played";
  game.Send("quit");
  EXPECT_EQ(game.Finish(), 0) << game.errors();
  auto lines = AnalyticsLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["event"], "stageOver");
  EXPECT_EQ(lines[0]["parameters"]["stageId"], 1);
  // A loss reports the whole limit as its time.
  EXPECT_EQ(lines[0]["parameters"]["time"], limit);
}

TEST_F(StageEndingTest, TheBackKeyPausesThenAsksBeforeLeaving) {
  GameProcess game(Args({"--stage", "1"}));
  game.Send("wait 5");
  game.Send("key back");
  EXPECT_TRUE(IsShown(game, "Canvas/Ingame/Pause")) << "while playing, back pauses";
  game.Send("key back");
  EXPECT_FALSE(IsShown(game, "Canvas/Ingame/Pause")) << "back closes the pause panel";
  // This time the stage is left through the panel's own button, which leads to the lobby, where
  // back has a different meaning.
  game.Send("tap Canvas/Ingame/UIContents/Header/Pause");
  game.Send("tap Canvas/Ingame/Pause/Card/Lobby");
  EXPECT_TRUE(IsShown(game, "Canvas/Main")) << "the lobby comes back";
  game.Send("key back");
  EXPECT_TRUE(IsShown(game, "Canvas/Popup")) << "with no back action, back asks before leaving";
  EXPECT_EQ(LabelText(game, "Canvas/Popup/Card/Message"),
            "If you leave now, these exciting moments might fade away. Are you sure you want to go?");
  game.Send("tap Canvas/Popup/Card/Cancel");
  EXPECT_FALSE(IsShown(game, "Canvas/Popup"));
  EXPECT_TRUE(IsShown(game, "Canvas/Main")) << "cancelling only closes the popup";
  game.Send("key back");
  auto confirm = game.Send("tap Canvas/Popup/Card/Confirm");
  EXPECT_TRUE(confirm.value("ok", false));
  // The tap on Confirm is still answered, and only the command after it learns that the game has
  // ended. No quit is sent, so the exit code of 0 comes from the popup's own way out.
  EXPECT_EQ(game.Send("frames 1")["error"], "game ended") << "confirming quits";
  EXPECT_EQ(game.Finish(), 0) << game.errors();
}

}  // namespace
