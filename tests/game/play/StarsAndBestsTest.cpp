/*
 * Checks how a clear is rated and what is remembered of it. The plain tests feed times and score
 * lists to the rating and text functions without an engine. The fixture plays real stages: Play
 * matches pairs on a clock that can be moved forward, the panel helpers go on to the clear or
 * game-over panel, and Retry deals the stage again from the panel that shows. The records outlive
 * a retry, so a scenario is often a chain in which a later result is judged against the earlier
 * ones, and the lobby is read at the end for the stars it shows.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/DataManager.h"
#include "data/PlayerSettings.h"
#include "data/StageBests.h"
#include "data/StageStars.h"
#include "frame/MainSceneScript.h"
#include "play/GameManager.h"
#include "screens/ChapterItemScript.h"
#include "screens/GameClearPanelScript.h"
#include "screens/GameOverPanelScript.h"
#include "screens/IngamePanelScript.h"
#include "screens/MainPanelScript.h"
#include "screens/StageItemScript.h"
#include "support/BoardPlay.h"
#include "support/GameFixture.h"
#include "support/Progress.h"
#include "ui/StarRow.h"

namespace {

using StageStars::StarsFor;
using StageStars::ThresholdsOf;

TEST(StarRating, TimeLeftGivesStarsAtAQuarterAndAHalfOfTheLimitWithoutAListToRead) {
  struct Case {
    float left;
    int stars;
  };
  // With no list the thresholds come from the limit: 20 s gives 5 s for two stars and 10 s for
  // three. Both are inclusive, so exactly 5 s left earns two while 4.99 s earns one.
  const StageStars::Thresholds t = ThresholdsOf({}, 20);
  EXPECT_FALSE(t.fromTable);
  for (const Case c : {Case{0, 1}, Case{4.99f, 1}, Case{5, 2}, Case{9.99f, 2}, Case{10, 3}, Case{19.9f, 3}})
    EXPECT_EQ(StarsFor(t, c.left, false), c.stars) << "expected " << c.stars << " stars with " << c.left << " s left";
}

TEST(StarRating, TheRelaxedTimerEarnsOneStarWhateverIsLeft) {
  for (float left : {0.f, 10.f, 39.f}) EXPECT_EQ(StarsFor(ThresholdsOf({}, 20), left, true), 1) << left;
  // Without the relaxed timer, 30 s left would pass the list's 4 s for three stars; the flag
  // outweighs the list as well as the default.
  EXPECT_EQ(StarsFor(ThresholdsOf({0, 2, 4}, 20), 30, true), 1);
}

TEST(StarRating, AScoresListIsReadAsSecondsLeftOnlyWhereItCanBe) {
  struct Case {
    std::vector<std::int32_t> scores;
    std::int32_t limit;
    // The thresholds for 2 and 3 stars, when the list is read; else the game's own.
    std::optional<std::pair<float, float>> read;
  };
  // The lists accepted here have three values, none negative, in order, with the last below the
  // limit. Equal values pass, as {0, 5, 5} shows, and the first value becomes no threshold: {3, 8,
  // 22} gives 8 and 22.
  const Case cases[] = {
      {{0, 8, 15}, 23, std::pair{8.f, 15.f}},
      {{0, 5, 5}, 23, std::pair{5.f, 5.f}},
      {{3, 8, 22}, 23, std::pair{8.f, 22.f}},
      {{}, 23, std::nullopt},
      {{100, 200, 300}, 23, std::nullopt},  // the shipped list: not seconds
      {{0, 8, 23}, 23, std::nullopt},       // the whole limit is never left
      {{0, 8}, 23, std::nullopt},
      {{0, 4, 8, 12}, 23, std::nullopt},
      {{-1, 4, 8}, 23, std::nullopt},
      {{0, 12, 8}, 23, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.scores));
    const StageStars::Thresholds t = ThresholdsOf(c.scores, c.limit);
    EXPECT_EQ(t.fromTable, c.read.has_value());
    EXPECT_EQ(StageStars::ScoresFault(c.scores, c.limit).has_value(), !c.read && !c.scores.empty())
        << "an empty list is left to the game without a word";
    // An unread list falls back to a quarter and a half of the limit, here 23 / 4 = 5.75 s and 23
    // / 2 = 11.5 s.
    const std::pair<float, float> expected = c.read.value_or(std::pair{23.f / 4, 23.f / 2});
    EXPECT_FLOAT_EQ(t.twoStars, expected.first);
    EXPECT_FLOAT_EQ(t.threeStars, expected.second);
  }
  const StageStars::Thresholds t = ThresholdsOf({0, 8, 15}, 23);
  EXPECT_EQ(StarsFor(t, 7.9f, false), 1);
  EXPECT_EQ(StarsFor(t, 8, false), 2);
  EXPECT_EQ(StarsFor(t, 15, false), 3);
}

TEST(EndingTexts, ThePanelsSayTimesInTenthsAndTheBestThePlayerHasDone) {
  // Times are cut to tenths, not rounded: 999 ms reads as 0.9 s, and 8450 ms further down as 8.4
  // s.
  EXPECT_EQ(StageBests::SecondsText(12345), "12.3 s");
  EXPECT_EQ(StageBests::SecondsText(999), "0.9 s");
  EXPECT_EQ(GameOverPanelScript::PairsText(2, 6), "2 of 6 pairs found");
  StageBests::Record best;
  EXPECT_EQ(GameOverPanelScript::BestText(best, false, 6), "Best: 0 of 6 pairs");
  // Nine recorded pairs against a board of six are capped at six in the text.
  best.pairs = 9;
  EXPECT_EQ(GameOverPanelScript::BestText(best, false, 6), "Best: 6 of 6 pairs") << "a board made smaller";
  EXPECT_EQ(GameOverPanelScript::BestText(best, true, 6), "Best: cleared") << "a clear from before the records";
  best.timeMs = 8450;
  best.stars = 1;
  EXPECT_EQ(GameOverPanelScript::BestText(best, true, 6), "Best: cleared in 8.4 s, 1 star");
  best.stars = 3;
  EXPECT_EQ(GameOverPanelScript::BestText(best, true, 6), "Best: cleared in 8.4 s, 3 stars");
  StageBests::ClearOutcome outcome;
  outcome.timeMs = 8450;
  EXPECT_EQ(GameClearPanelScript::ResultText(outcome), "Cleared in 8.4 s");
  outcome.newBestTime = true;
  EXPECT_EQ(GameClearPanelScript::ResultText(outcome), "Cleared in 8.4 s \u00b7 New best!");
}

class StarsAndBestsTest : public testing_support::GameFixture {
 protected:
  GameManager& gm() { return *GameManager::i(); }
  IngamePanelScript& ingame() { return *MainSceneScript::i()->ingamePanelScript; }
  GameClearPanelScript& clearPanel() { return *ingame().gameClearPanelScript; }
  GameOverPanelScript& overPanel() { return *ingame().gameOverPanelScript; }
  engine::Prefs& prefs() { return engine_->prefs(); }
  static std::string Key(const char* prefix, int stage) { return prefix + std::to_string(stage); }

  // Plays the dealt board, finding its first `pairs` pairs (all when negative); `late` seconds
  // are put on the clock at the first card, as a slower player would spend them.
  void Play(int pairs, float late = 0) {
    testing_support::WaitOutPreview(*engine_);
    const auto board = testing_support::CardPairs(gm());
    ASSERT_FALSE(board.empty());
    const int count = pairs < 0 ? static_cast<int>(board.size()) : pairs;
    for (int i = 0; i < count; ++i) {
      board[static_cast<std::size_t>(i)].first->DoOnClickCard();
      // The first card has started the timer by now and the second click still lies ahead, so the
      // extra seconds count as time spent on the first pair.
      if (i == 0) gm().startTime += late;
      board[static_cast<std::size_t>(i)].second->DoOnClickCard();
      // Passes the 0.5 s after which a pair is checked, so each pair is off the board before the
      // next is clicked.
      Wait(0.55f);
    }
  }
  void ClearShowingPanel(float late = 0) {
    Play(-1, late);
    Wait(0.8f);
    ASSERT_TRUE(clearPanel().object().activeInHierarchy()) << "expected the clear panel";
  }
  // Finds `pairs` pairs and lets the time run out.
  void LoseShowingPanel(int pairs) {
    Play(pairs);
    // With no pairs to find, Play clicks nothing and the timer would stand still, so one card is
    // turned to start it.
    if (pairs == 0) testing_support::CardPairs(gm()).front().first->DoOnClickCard();
    // Puts the clock 0.05 s short of the limit, so the 0.2 s that follow run it out without
    // playing the whole stage time.
    gm().startTime = gm().time - 0.05f;
    Wait(0.2f);
    ASSERT_TRUE(overPanel().object().activeInHierarchy()) << "expected the game-over panel";
  }
  void Retry() {
    clearPanel().object().activeInHierarchy() ? clearPanel().DoOnClickRetry() : overPanel().DoOnClickRetry();
    Frames(2);
  }
  int PanelStars() { return clearPanel().uiStars->shown(); }
  // Null when the main panel is missing or has no item for the stage. Items are matched by stage
  // id, not by their place in the list.
  StageItemScript* LobbyItem(int stage) {
    auto* lobby = dynamic_cast<MainPanelScript*>(MainSceneScript::i()->GetPanel("Main"));
    if (!lobby) return nullptr;
    for (auto& handle : lobby->stageItemList)
      if (StageItemScript* item = handle.get(); item && item->stageId() == stage) return item;
    return nullptr;
  }
};

TEST_F(StarsAndBestsTest, AClearKeepsItsBestTimeAndStarsAndSaysWhenItBeatsThem) {
  Boot(1);
  // The first play adds half of this limit to about 0.55 s for each of six pairs, which leaves
  // less than half and must leave at least a quarter for two stars.
  const float limit = static_cast<float>(gm().stageData->time);
  // A slow first clear: about a third of the limit left.
  ClearShowingPanel(limit * 0.5f);
  const int firstStars = PanelStars();
  EXPECT_EQ(firstStars, 2) << "expected 2 stars with " << gm().time - gm().startTime << " s left of " << limit;
  auto starScale = [&](std::size_t i) {
    return clearPanel().uiStars->object().children()[i]->transform().localScale.x;
  };
  // Two stars are earned here, so index 1 is the second of them, still growing, and index 2 is the
  // unearned one, which does not animate.
  EXPECT_LT(starScale(1), 1.f) << "expected the stars earned still on their way in";
  EXPECT_FLOAT_EQ(starScale(2), 1.f) << "a star not earned is simply there";
  Wait(1);
  EXPECT_FLOAT_EQ(starScale(0), 1.f);
  EXPECT_FLOAT_EQ(starScale(1), 1.f);
  EXPECT_EQ(clearPanel().uiResult->text.find("New best"), std::string::npos)
      << "a first clear beats no record, got " << clearPanel().uiResult->text;
  const std::optional<int> firstTime = StageBests::Read(1).timeMs;
  ASSERT_TRUE(firstTime);
  // The stored time is in whole milliseconds, so it may differ from the clock by up to one.
  EXPECT_NEAR(*firstTime, gm().startTime * 1000, 1);
  EXPECT_EQ(clearPanel().uiResult->text, "Cleared in " + StageBests::SecondsText(*firstTime));
  EXPECT_EQ(clearPanel().uiTimeLeft->text, GameClearPanelScript::TimeLeftText(gm().time - gm().startTime));

  Retry();
  ClearShowingPanel();
  EXPECT_EQ(PanelStars(), 3);
  EXPECT_NE(clearPanel().uiResult->text.find("\u00b7 New best!"), std::string::npos)
      << "expected a new best marked, got " << clearPanel().uiResult->text;
  const int bestTime = StageBests::Read(1).timeMs.value_or(0);
  EXPECT_LT(bestTime, *firstTime);

  Retry();
  // Leaves less than a fifth of the limit, under the quarter needed for two stars. The board must
  // still be cleared before that fifth runs out.
  ClearShowingPanel(limit * 0.8f);
  EXPECT_EQ(PanelStars(), 1);
  EXPECT_EQ(clearPanel().uiResult->text.find("New best"), std::string::npos) << clearPanel().uiResult->text;
  // The best of each value is kept: time and stars come from the second clear and are untouched by
  // this slower one.
  const StageBests::Record kept = StageBests::Read(1);
  EXPECT_EQ(kept.timeMs, bestTime) << "expected the slower clear to leave the best time";
  EXPECT_EQ(kept.stars, 3) << "expected the best stars kept";
  EXPECT_EQ(kept.pairs, 6);
  EXPECT_EQ(prefs().GetString("user-data").find("Best"), std::string::npos) << "the progress's form stays as it is";

  clearPanel().DoOnClickGoToLobby();
  Frames(3);
  StageItemScript* item = LobbyItem(1);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->goStars->activeSelf());
  EXPECT_EQ(item->uiStars->shown(), 3);
  StageItemScript* next = LobbyItem(2);
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->goStars->activeSelf()) << "an uncleared stage shows no stars";
  auto* lobby = dynamic_cast<MainPanelScript*>(MainSceneScript::i()->GetPanel("Main"));
  EXPECT_EQ(lobby->centerScript->uiStars->text, "3 / 15");
}

TEST_F(StarsAndBestsTest, ARelaxedClearCountsWithOneStarAndSaysSo) {
  StartEngine();
  prefs().SetInt(PlayerSettings::kRelaxedTimerKey, 1);
  Boot(1);
  ClearShowingPanel();
  EXPECT_EQ(PanelStars(), 1) << "a clear this quick earns 3 stars without the relaxed timer";
  EXPECT_EQ(clearPanel().uiTimeLeft->text, GameClearPanelScript::kRelaxedNote);
  EXPECT_EQ(StageBests::Read(1).stars, 1);
  EXPECT_TRUE(StageBests::Read(1).timeMs);
  EXPECT_NE(DataManager::i()->userData()->GetStageClearData(1), 0);

  // Turned off between two plays in the same engine, so the second clear has to be rated by the
  // new value and raise the stored stars from 1 to 3.
  prefs().SetInt(PlayerSettings::kRelaxedTimerKey, 0);
  Retry();
  ClearShowingPanel();
  EXPECT_EQ(PanelStars(), 3);
  EXPECT_EQ(StageBests::Read(1).stars, 3) << "expected the stars raised by the clear without the relaxed timer";
}

TEST_F(StarsAndBestsTest, TheGameOverPanelCountsThePairsFoundAndTheBestOfTheStage) {
  Boot(1);
  // The losses find 2, then 1, then 0 pairs, so the later ones must not lower the best.
  LoseShowingPanel(2);
  EXPECT_EQ(overPanel().uiPairs->text, "2 of 6 pairs found");
  EXPECT_EQ(overPanel().uiBest->text, "Best: 2 of 6 pairs");
  Retry();
  LoseShowingPanel(1);
  EXPECT_EQ(overPanel().uiPairs->text, "1 of 6 pairs found");
  EXPECT_EQ(overPanel().uiBest->text, "Best: 2 of 6 pairs") << "expected the better try kept";
  Retry();
  LoseShowingPanel(0);
  EXPECT_EQ(overPanel().uiPairs->text, "0 of 6 pairs found");
  Retry();
  ClearShowingPanel();
  // Built after the clear and before the next loss, so the last check shows that a loss with three
  // pairs neither replaces nor changes the record of a clear.
  const std::string cleared = "Best: cleared in " + StageBests::SecondsText(*StageBests::Read(1).timeMs) + ", 3 stars";
  Retry();
  LoseShowingPanel(3);
  EXPECT_EQ(overPanel().uiPairs->text, "3 of 6 pairs found");
  EXPECT_EQ(overPanel().uiBest->text, cleared);
}

TEST_F(StarsAndBestsTest, TheLongestAnswersFitTheirBoxes) {
  Boot(1);
  StageBests::ClearOutcome slow;
  slow.timeMs = StageBests::kMaxTimeMs;
  slow.newBestTime = true;
  StageBests::Record best;
  best.timeMs = StageBests::kMaxTimeMs;
  best.stars = 3;
  auto* lobby = dynamic_cast<MainPanelScript*>(MainSceneScript::i()->GetPanel("Main"));
  // Texts are measured against each label's box without being put on it, so the panels need not be
  // shown.
  const std::pair<engine::Label*, std::string> cases[] = {
      {overPanel().uiPairs.get(), GameOverPanelScript::PairsText(15, 15)},
      {overPanel().uiBest.get(), GameOverPanelScript::BestText(best, true, 15)},
      {clearPanel().uiResult.get(), GameClearPanelScript::ResultText(slow)},
      {clearPanel().uiTimeLeft.get(), GameClearPanelScript::kRelaxedNote},
      {clearPanel().uiTimeLeft.get(), GameClearPanelScript::TimeLeftText(999.9f)},
      {lobby->centerScript->uiStars.get(), ChapterItemScript::StarsText(30, 30)},
  };
  for (const auto& [label, text] : cases) {
    const engine::TextStyle style{label->fontSize, label->color, label->align, label->bold};
    EXPECT_FALSE(platform_->canvas().TextIsCut(text, label->object().WorldRect(), style))
        << "expected \"" << text << "\" whole in " << label->object().Path();
  }
}

TEST_F(StarsAndBestsTest, HandEditedBestsReadKeyByKeyAndTheProgressIsKept) {
  const std::string progress = testing_support::ProgressClearedUpTo(3);
  // Written before StartEngine, so the preferences are there when the engine starts. dump() turns
  // the progress into a quoted and escaped JSON string. Bad values are mixed with good ones: for
  // stage 2 the stars are readable, for stage 3 the time, and 99999999999 does not fit in 32 bits.
  data_.Write("prefs.json", R"({"user-data": )" + nlohmann::json(progress).dump() +
                                R"(, "BestTimeMs.1": "fast", "BestStars.1": 7, "BestPairs.1": {"x": 1},
                                "BestTimeMs.2": 0, "BestStars.2": 2, "BestPairs.2": 2.5,
                                "BestTimeMs.3": 4200, "BestStars.3": -1, "BestPairs.3": 99999999999})");
  StartEngine();
  const StageBests::Record one = StageBests::Read(1);
  EXPECT_FALSE(one.timeMs);
  EXPECT_EQ(one.stars, 0) << "7 stars is no record";
  EXPECT_EQ(one.pairs, 0);
  const StageBests::Record two = StageBests::Read(2);
  EXPECT_FALSE(two.timeMs) << "a clear of no time is no record";
  EXPECT_EQ(two.stars, 2) << "expected the readable key kept beside the others";
  const StageBests::Record three = StageBests::Read(3);
  EXPECT_EQ(three.timeMs, 4200);
  EXPECT_EQ(three.stars, 0);
  EXPECT_EQ(three.pairs, 0);

  Boot(1);
  ASSERT_EQ(prefs().GetString("user-data"), progress) << "expected the progress read and kept";
  auto* lobby = dynamic_cast<MainPanelScript*>(MainSceneScript::i()->GetPanel("Main"));
  EXPECT_EQ(lobby->centerScript->uiStars->text, "2 / 15") << "only stage 2's stars can be read";
  ClearShowingPanel();
  const StageBests::Record replaced = StageBests::Read(1);
  EXPECT_TRUE(replaced.timeMs) << "expected a real clear to replace what could not be read";
  EXPECT_EQ(replaced.stars, 3);
  EXPECT_EQ(StageBests::Read(2).stars, 2) << "another stage's record is left alone";
  EXPECT_EQ(prefs().GetInt("BestTimeMs.3"), 4200);
  EXPECT_EQ(DataManager::i()->userData()->GetStageClearData(3), 1) << "expected no progress lost";
  clearPanel().DoOnClickGoToLobby();
  Frames(3);
  // Stage 1 now gives 3 stars, stage 2 its 2 and stage 3 none, which makes 5.
  EXPECT_EQ(lobby->centerScript->uiStars->text, "5 / 15");
  StageItemScript* item = LobbyItem(3);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->goStars->activeSelf()) << "a cleared stage without readable stars shows them hollow";
  EXPECT_EQ(item->uiStars->shown(), 0);
}

}  // namespace
