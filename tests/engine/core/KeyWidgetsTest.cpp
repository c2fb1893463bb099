/*
 * Drives two helper components for key prompts through real frames: one turns a submit key into a
 * button click, the other fades a label's alpha up and down. Key presses are injected into the UI
 * system and take effect when frames run, so each check follows a Frames call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/ui/KeyWidgets.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"
#include "support/TestEngine.h"

namespace {

using engine::InputKind;

class KeyWidgetsTest : public testing_support::EngineTest {};

TEST_F(KeyWidgetsTest, TheConfirmingKeyClicksTheShownButtonOnceAndNotWhileTheGameIsHeld) {
  engine::SceneObject& start = scene().CreateObject("Start");
  int clicks = 0;
  start.AddComponent<engine::Button>().AddListener([&] { ++clicks; });
  start.AddComponent<engine::SubmitKeyClick>();
  Frames(1);
  engine_->ui().Inject({InputKind::Submit, {}});
  // Runs more frames than the click needs, so a press that repeated would show.
  Frames(3);
  EXPECT_EQ(clicks, 1) << "one press, one click";

  {
    // The hold lasts as long as this object, up to the closing brace. The frame after it shows
    // that the press was dropped and not queued.
    auto hold = engine_->application().HoldGame();
    engine_->ui().Inject({InputKind::Submit, {}});
    Frames(2);
    EXPECT_EQ(clicks, 1) << "a held game does not hear the key";
  }
  Frames(1);
  EXPECT_EQ(clicks, 1) << "nor once it goes on";

  start.SetActive(false);
  engine_->ui().Inject({InputKind::Submit, {}});
  Frames(1);
  EXPECT_EQ(clicks, 1) << "a hidden control is not pressed";
}

TEST_F(KeyWidgetsTest, PulseFadesSmoothlyBetweenItsBoundsInSmallSteps) {
  engine::SceneObject& prompt = scene().CreateObject("Prompt");
  auto& label = prompt.AddComponent<engine::Label>();
  auto& pulse = prompt.AddComponent<engine::AlphaPulse>();
  pulse.minAlpha = 0.5f;
  pulse.periodSeconds = 2;
  EXPECT_FLOAT_EQ(pulse.AlphaAt(0), 1);
  EXPECT_FLOAT_EQ(pulse.AlphaAt(1), 0.5f);
  // A quarter of the 2 s period lies halfway between 1 and 0.5.
  EXPECT_NEAR(pulse.AlphaAt(0.5), 0.75f, 1e-5f);
  EXPECT_FLOAT_EQ(pulse.AlphaAt(2), 1) << "it comes back every period";

  float lowest = 1, highest = 0;
  int changes = 0;
  // Lies outside the alpha range, so the first frame is not counted as a change.
  float last = -1;
  // 120 frames make 2 s, one full period, so both bounds are met.
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    const float a = label.color.a;
    lowest = std::min(lowest, a), highest = std::max(highest, a);
    EXPECT_LT(std::fabs(a * 32 - std::round(a * 32)), 1e-3f) << "alpha in steps of 1/32, got " << a;
    // From 1 down to 0.5 is 16 steps of 1/32, and as many back up, so about 32 changes are
    // expected in 120 frames.
    if (last >= 0 && a != last) ++changes;
    last = a;
  }
  EXPECT_NEAR(lowest, 0.5f, 0.03f);
  EXPECT_NEAR(highest, 1.f, 0.03f);
  EXPECT_LT(changes, 60) << "most frames repeat the last one's alpha, so the picture is often still";
}

}  // namespace
