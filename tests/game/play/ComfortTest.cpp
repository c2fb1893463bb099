// The game's calls on the device's vibration and screen during a stage, recorded by fakes.
#include <gtest/gtest.h>

#include "data/PlayerSettings.h"
#include "frame/MainSceneScript.h"
#include "play/GameManager.h"
#include "screens/GameClearPanelScript.h"
#include "screens/GamePausePanelScript.h"
#include "screens/IngamePanelScript.h"
#include "support/BoardPlay.h"
#include "support/GameFixture.h"
#include "support/RecordingComfort.h"

namespace {

using testing_support::ComfortCalls;

constexpr const char* kMatch = "vibrate 30";
constexpr const char* kClear = "vibrate 60,40,120";

class ComfortTest : public testing_support::GameFixture {
 protected:
  // Deals stage 1 with the fakes installed and answers what they record from then on.
  std::shared_ptr<ComfortCalls> Deal(bool vibration = true) {
    StartEngine();
    engine_->prefs().SetInt(PlayerSettings::kVibrationKey, vibration ? 1 : 0);
    auto calls = testing_support::InstallRecordingComfort();
    Boot(1);
    return calls;
  }
  IngamePanelScript& ingame() { return *MainSceneScript::i()->ingamePanelScript; }
  static ComfortCalls Stage(ComfortCalls head, int matches, std::initializer_list<const char*> tail) {
    for (int i = 0; i < matches; ++i) head.push_back(kMatch);
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  }
};

TEST_F(ComfortTest, AStagePlayedPausedResumedAndClearedKeepsTheScreenOnAndVibratesEachPairAndTheClear) {
  auto calls = Deal();
  EXPECT_EQ(*calls, (ComfortCalls{"awake on"})) << "the screen is held from the deal";
  ingame().OnClickPause();
  EXPECT_EQ(calls->back(), "awake off") << "a paused stage lets the screen sleep";
  ingame().gamePausePanelScript->DoOnClickClose();
  EXPECT_EQ(calls->back(), "awake on") << "and holds it again on resuming";
  const int pairs = static_cast<int>(GameManager::i()->cardList.size() / 2);
  testing_support::ClearBoard(*engine_);
  // The last pair's tick comes just before the clear's pulse, which replaces it on a device.
  EXPECT_EQ(*calls, Stage({"awake on", "awake off", "awake on"}, pairs, {"awake off", kClear}));
  Wait(1);
  ingame().gameClearPanelScript->DoOnClickGoToLobby();
  Frames(2);
  EXPECT_EQ(calls->back(), kClear) << "leaving a cleared stage asks nothing more";
}

TEST_F(ComfortTest, LeavingTheBoardReleasesTheScreenAndARetryOrAnEndingAsksAgainOrReleases) {
  auto calls = Deal();
  // The back key's pause, then the pause panel's retry: a new deal holds the screen again.
  ingame().OnClickPause();
  ingame().gamePausePanelScript->DoOnClickRetry();
  // Left while waiting for the first turn, with no pause before.
  IngamePanelScript::GoToLobby();
  EXPECT_EQ(*calls, (ComfortCalls{"awake on", "awake off", "awake on", "awake off"}));
  // Back on a board that runs out of time.
  GameManager& gm = *GameManager::i();
  gm.GameInit();
  gm.GameOver();
  EXPECT_EQ(*calls, (ComfortCalls{"awake on", "awake off", "awake on", "awake off", "awake on", "awake off"}));
}

TEST_F(ComfortTest, WithVibrationSwitchedOffAClearVibratesNothingButStillHoldsTheScreen) {
  auto calls = Deal(false);
  testing_support::ClearBoard(*engine_);
  EXPECT_EQ(*calls, (ComfortCalls{"awake on", "awake off"}));
}

TEST_F(ComfortTest, APairTakenByTheRemoveItemIsNoMatchOfThePlayers) {
  auto calls = Deal();
  testing_support::WaitOutPreview(*engine_);
  GameManager::i()->DeleteRandomCard();
  Wait(1.2f);
  EXPECT_EQ(*calls, (ComfortCalls{"awake on"}));
}

}  // namespace
