/*
 * Checks the look of the keyboard focus ring at two levels. The first test feeds palette colours
 * straight to the ring colour picker and needs no running game. The fixture tests boot the game to
 * the lobby, inject focus events and read back the ring the UI system reports, judging its
 * contrast, its corners and its timing. They rely on the engine that the base fixture starts, and
 * each injected event is followed by a stepped frame so that its effect can be read.
 */
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "GameApp.h"
#include "data/PlayerSettings.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"
#include "frame/MainSceneScript.h"
#include "support/GameFixture.h"
#include "ui/FocusStyle.h"
#include "ui/Palette.h"

namespace {

std::string PathOf(const engine::SceneObject& object) {
  std::string path = object.name();
  // Each ancestor's name goes in front, so the result reads from the root down, as in
  // "Canvas/Start".
  for (const engine::SceneObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

TEST(GameFocusRing, OneColourStandsOutOnEveryButtonAndBackgroundTheScreensUse) {
  using namespace gameui;
  const engine::FocusRingStyle style = FocusRing();
  const engine::Color buttons[] = {kAccent,       kCalm,  kSwitchOn,  kSwitchOff,
                                   kItemUsedFace, kPanel, kCardFrame, kGalleryFrame};
  // The last entry lays the scrim at 60% over the night colour first, since contrast is judged
  // against the colour that results.
  const engine::Color backgrounds[] = {kPanel, kNight, kBoardBackground, engine::Over(WithAlpha(kScrim, 0.6f), kNight)};
  for (const engine::Color button : buttons)
    for (const engine::Color back : backgrounds) {
      const engine::RingColors ring = engine::PickRingColors(button, back, style.colors);
      EXPECT_FALSE(ring.twoTone()) << "expected one ring colour for button (" << button.r << ", " << button.g << ", "
                                   << button.b << ") on (" << back.r << ", " << back.g << ", " << back.b << ")";
    }
}

class GameFocusRingTest : public testing_support::GameFixture {
 protected:
  void BootToLobby() {
    // Progress has to be stored before the boot: with stage 1 cleared the main scene opens on the
    // lobby instead of dealing a first run's stage.
    ClearedUpTo(1);
    BootThroughTitle();
  }
  void Key(engine::InputEvent e) {
    engine_->ui().Inject(e);
    Frames(1);
  }
  // Tabs once round every button of the screen and checks the settled ring on each.
  void CheckEveryRing(const char* screen) {
    std::set<const engine::Button*> seen;
    std::ostringstream faults;
    // The cap of 40 tabs ends the loop even if focus never returns to a button already seen.
    for (int i = 0; i < 40; ++i) {
      Key(engine::InputEvent(engine::InputKind::FocusNext));
      // Together with the frame inside Key this makes eleven frames, past the nine the ring takes
      // to appear, so the colours are read at full strength.
      Frames(10);
      const engine::Button* button = engine_->ui().focus().focused();
      ASSERT_NE(button, nullptr) << screen << ": expected a focused button";
      // The first repeated button means the round is complete.
      if (!seen.insert(button).second) break;
      const auto ring = engine_->ui().focus().CurrentRing();
      ASSERT_TRUE(ring.has_value()) << screen << ": expected the ring on " << PathOf(button->object());
      // A translucent ring is blended over what lies under it before measuring; the outer colour
      // is held against the background, the inner one against the button.
      const float behind = engine::ContrastRatio(engine::Over(ring->colors.outer, ring->behind), ring->behind);
      const float element = engine::ContrastRatio(engine::Over(ring->colors.inner, ring->element), ring->element);
      if (behind < 3 || element < 3)
        faults << "\n  " << PathOf(button->object()) << ": " << behind << ":1 behind, " << element << ":1 on it";
      const engine::RectF r = button->object().WorldRect();
      // Elements 700 or more wide may stay square.
      if (button->cornerRadius <= 0 && r.w < 700)
        faults << "\n  " << PathOf(button->object()) << ": square, expected its shape's corner radius";
    }
    EXPECT_GT(seen.size(), 2u) << screen << ": expected the tabs to go round several buttons";
    EXPECT_TRUE(faults.str().empty()) << screen << ": rings below 3:1 or without corners:" << faults.str();
  }
};

TEST_F(GameFocusRingTest, EveryButtonOfTheLobbyTheSettingsAndTheGalleryGetsAClearRoundedRing) {
  BootToLobby();
  CheckEveryRing("the lobby");
  MainSceneScript::i()->EnablePanel("Setting");
  Frames(30);
  CheckEveryRing("the settings");
  MainSceneScript::i()->EnablePanel("Gallery");
  Frames(30);
  CheckEveryRing("the gallery");
}

TEST_F(GameFocusRingTest, TheRingSettlesInNineFramesAndAtOnceUnderReduceMotion) {
  BootToLobby();
  ASSERT_NEAR(engine_->ui().focusRingStyle().appearSeconds, 9 * kFrame, 1e-6) << "expected 0.15 s, 9 frames";
  int frames = 0;
  Key(engine::InputEvent(engine::InputKind::FocusNext));
  // Counting starts at 1 because Key has already run the ring's first frame; eight more steps give
  // 9. A ring that never settles stops at 30 and fails the check below.
  for (frames = 1; frames < 30 && engine_->ui().focus().CurrentRing()->colors.outer.a < 1; ++frames) Frames(1);
  EXPECT_EQ(frames, 9) << "expected the ring settled on the ninth frame, got the " << frames << "th";

  PlayerSettings::SetReduceMotion(true);
  Key(engine::InputEvent(engine::InputKind::FocusNext));
  EXPECT_FLOAT_EQ(engine_->ui().focus().CurrentRing()->colors.outer.a, 1)
      << "expected the ring in full on its first frame once motion is reduced";
}

}  // namespace
