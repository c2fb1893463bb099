/*
 * Checks what the clear panel shows once a stage has been played to its end: the time left, the
 * notice of a new gallery picture and the picture's arrival. ClearAndShowPanel clears the dealt
 * board and returns with the panel a few frames into its animation, so a test that wants the
 * settled state has to run more frames. The reduced-motion test sets its preference before it
 * boots the stage.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "data/PlayerSettings.h"
#include "frame/MainSceneScript.h"
#include "play/GameManager.h"
#include "screens/GameClearPanelScript.h"
#include "screens/IngamePanelScript.h"
#include "support/BoardPlay.h"
#include "support/GameFixture.h"

namespace {

class ClearPanelTest : public testing_support::GameFixture {
 protected:
  GameClearPanelScript& panel() {
    return *engine_->scenes().FindPath("Canvas/Ingame/GameClear")->GetComponent<GameClearPanelScript>();
  }
  // Plays the dealt stage to its end and waits for the clear panel.
  void ClearAndShowPanel() {
    testing_support::ClearBoard(*engine_);
    Wait(0.8f);
    ASSERT_TRUE(panel().object().activeInHierarchy());
  }
  float PictureScale() { return panel().uiIllust->object().transform().localScale.x; }
};

TEST(ClearPanelText, TheTimeLeftReadsInTenthsAndNeverBelowZero) {
  struct Case {
    float seconds;
    const char* text;
  };
  const Case cases[] = {
      {23.46f, "23.4 s to spare"}, {0.04f, "0.0 s to spare"}, {-0.5f, "0.0 s to spare"}, {60, "60.0 s to spare"}};
  // Tenths are cut, not rounded, so 23.46 reads 23.4, and a negative time is held at 0.0.
  for (const Case& c : cases) EXPECT_EQ(GameClearPanelScript::TimeLeftText(c.seconds), c.text) << c.seconds;
}

TEST_F(ClearPanelTest, AFirstClearAnnouncesTheNewPictureWhichArrivesWithAFlourish) {
  Boot(1);
  ClearAndShowPanel();
  GameManager& gm = *GameManager::i();
  EXPECT_EQ(panel().uiTimeLeft->text, GameClearPanelScript::TimeLeftText(gm.time - gm.startTime));
  EXPECT_TRUE(panel().goNewInGallery->activeSelf()) << "the first clear adds the picture to the gallery";
  // Shown a few frames ago: the picture is still on its way in.
  EXPECT_LT(PictureScale(), 1.f);
  // The peak has to be gathered frame by frame, since the overshoot is gone by the time the scale
  // settles at 1; 70 frames are about 1.17 s.
  float largest = 0;
  for (int i = 0; i < 70; ++i) {
    Frames(1);
    largest = std::max(largest, PictureScale());
  }
  EXPECT_GT(largest, 1.f) << "expected the arrival to overshoot a little";
  EXPECT_FLOAT_EQ(PictureScale(), 1.f) << "and then to settle";
  EXPECT_FLOAT_EQ(panel().goNewInGallery->transform().localScale.x, 1.f);

  panel().DoOnClickRetry();
  ClearAndShowPanel();
  EXPECT_FALSE(panel().goNewInGallery->activeSelf()) << "a picture already in the gallery is not new";
}

TEST_F(ClearPanelTest, WithReducedMotionThePictureIsSimplyThere) {
  StartEngine();
  engine_->prefs().SetInt(PlayerSettings::kReduceMotionKey, 1);
  Boot(1);
  ClearAndShowPanel();
  EXPECT_FLOAT_EQ(PictureScale(), 1.f);
}

}  // namespace
