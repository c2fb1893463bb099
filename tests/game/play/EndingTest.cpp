/*
 * Brings stages to their end and checks what the game does next: the review request, the recorded
 * progress, the interstitial rule and the state of the timer. ClearedUpTo sets the earlier
 * progress and has to come before Boot, since the outcome of a clear depends on it. The timer
 * tests call the cards and the manager directly instead of tapping.
 */
#include <vector>

#include <gtest/gtest.h>

#include "data/DataManager.h"
#include "frame/MainSceneScript.h"
#include "play/GameManager.h"
#include "screens/GameClearPanelScript.h"
#include "screens/IngamePanelScript.h"
#include "services/GameLinks.h"
#include "support/BoardPlay.h"
#include "support/GameFixture.h"
#include "support/StageLimits.h"

namespace {

class EndingTest : public testing_support::GameFixture {
 protected:
  GameManager& gm() { return *GameManager::i(); }
  void ClearBoard() { testing_support::ClearBoard(*engine_); }
};

TEST_F(EndingTest, TheFirstClearOfStageNineAfterEightAsksForAReview) {
  ClearedUpTo(8);
  Boot(9);
  ClearBoard();
  Wait(0.75f + 0.5f);
  auto& popup = *MainSceneScript::i()->defaultPopupScript;
  ASSERT_TRUE(popup.object().activeSelf());
  EXPECT_EQ(popup.uiMessage->text,
            "Your special moments—would you share them with us? Leave a review and let us know!");
  popup.DoOnClickConfirm();
  ASSERT_EQ(engine_->application().openedUrls().size(), 1u);
  EXPECT_EQ(engine_->application().openedUrls()[0], GameLinks::kStorePage);
}

TEST_F(EndingTest, ReplayingStageNineAsksNothing) {
  ClearedUpTo(10);
  Boot(9);
  ClearBoard();
  // Longer than the 1.25 seconds after which the first clear shows its popup, so a late one would
  // be caught too.
  Wait(2);
  EXPECT_FALSE(MainSceneScript::i()->defaultPopupScript->object().activeSelf());
}

TEST_F(EndingTest, ARecordedClearKeepsItsScoreAndTheIllustrationOnce) {
  ClearedUpTo(3);
  Boot(2);
  ClearBoard();
  Wait(1);
  UserData& progress = *DataManager::i()->userData();
  EXPECT_EQ(progress.GetStageClearData(2), 1);
  // Compares the whole list, so a second entry for the same illustration would fail as well.
  EXPECT_EQ(progress.illustDataSet, (std::vector<std::int32_t>{102}));
  EXPECT_TRUE(MainSceneScript::i()->ingamePanelScript->gameClearPanelScript->object().activeSelf());
}

TEST_F(EndingTest, InterstitialsFollowTheStageRule) {
  struct Case {
    int stage;
    bool shows;
  };
  for (Case c : {Case{1, false}, Case{9, false}, Case{10, false}, Case{11, true}, Case{12, true}, Case{13, false},
                 Case{14, true}, Case{28, false}, Case{30, true}, Case{31, true}, Case{40, true}}) {
    // A static rule, asked without booting any stage.
    EXPECT_EQ(GameManager::ShowsInterstitialAfter(c.stage), c.shows) << "stage " << c.stage;
  }
}

TEST_F(EndingTest, RetryDealsTheSameStageAgainAndExitStopsTheTimer) {
  Boot(1);
  Wait(4);
  // The wait above outlasts the preview; this first card is what starts the clock.
  gm().cardList[0]->DoOnClickCard();
  EXPECT_EQ(gm().state, GAMESTATE::RUNNING);
  Wait(1);
  gm().Retry();
  EXPECT_EQ(gm().state, GAMESTATE::WAIT);
  EXPECT_FLOAT_EQ(gm().startTime, 0);
  EXPECT_EQ(gm().uiTimer->text, std::to_string(testing_support::StageTimeLimit(1)) + ".00");
  gm().Exit();
  EXPECT_EQ(gm().runningTaskCount(), 0);
}

TEST_F(EndingTest, ASecondSelectionAfterWaitReplacesTheTimerInsteadOfDoublingIt) {
  Boot(1);
  Wait(4);
  gm().cardList[0]->DoOnClickCard();
  // Forces the state back while a timer exists, so the next selection starts the clock a second
  // time. Two timers running side by side would bring startTime near 2 after one second, far
  // outside the 0.05 allowed.
  gm().SetState(GAMESTATE::WAIT);
  Wait(0.6f);
  gm().cardList[2]->DoOnClickCard();
  Wait(1);
  EXPECT_NEAR(gm().startTime, 1, 0.05) << "one timer adds one frame time per frame";
}

}  // namespace
