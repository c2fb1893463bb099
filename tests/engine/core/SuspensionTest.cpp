/*
 * Runs the engine on a fake platform and checks what stops when the application is suspended,
 * either by a Hold on the game or by a hidden window. A held game stops its frame steps, tasks,
 * delayed calls, tweens and game clock, while overlays and the application's clock go on; a hidden
 * window stops those as well. Probe counts frame steps and records the pause and focus messages,
 * and the fixture builds objects and feeds input through the platform's queue. The later tests
 * cover the order in which overlays and the game receive taps and the back key.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Platform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Tween.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"
#include "support/FakePlatform.h"
#include "support/TestEngine.h"

namespace {

using engine::InputKind;

// Counts what the engine runs on it, and what it is told of the application.
class Probe : public engine::Component {
 public:
  int frames = 0;
  int starts = 0;
  // Kept in the order of arrival, so comparing the whole list also catches repeated messages.
  std::vector<std::string> told;

 protected:
  void OnStart() override { ++starts; }
  void OnFrame() override { ++frames; }
  void OnApplicationPause(bool paused) override { told.push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { told.push_back(focused ? "focus" : "blur"); }
};

class SuspensionTest : public testing_support::EngineTest {
 protected:
  SuspensionTest() : EngineTest({}, &platform_) {}

  engine::Application& app() { return engine_->application(); }
  // Takes a rectangle by its top left corner and places the object by its centre: {0, 1180, 720,
  // 100} gives position (360, 1230) and size 720 x 100. Without an overlay order the object
  // belongs to the game and stops with it.
  engine::SceneObject& Root(const std::string& name, engine::RectF rect, std::optional<int> overlay = std::nullopt) {
    auto& root = engine_->scenes().activeScene()->CreateObject(name);
    if (overlay) root.SetOverlay(*overlay);
    root.transform().localPosition = {rect.x + rect.w / 2, rect.y + rect.h / 2, 0};
    root.transform().size = {rect.w, rect.h};
    return root;
  }
  // A full-screen button that counts its clicks.
  int& Clickable(engine::SceneObject& object) {
    // Each count has its own allocation because the listener and the caller keep a reference to
    // it, and clicks_ may move its elements when it grows.
    clicks_.push_back(std::make_unique<int>(0));
    int& count = *clicks_.back();
    object.AddComponent<engine::Image>();
    object.AddComponent<engine::Button>().AddListener([&count] { ++count; });
    return count;
  }
  // Press and release are queued together, so a single frame handles the whole click.
  void Tap(engine::Vec2 at) {
    platform_.Push({InputKind::PointerDown, at});
    platform_.Push({InputKind::PointerUp, at});
    Frames(1);
  }

  testing_support::FakePlatform platform_;
  std::vector<std::unique_ptr<int>> clicks_;
};

// Counts once before its first wait and once per resumption, so the count stands still exactly
// while the task is not resumed. The loop has no end of its own.
engine::FrameTask CountFrames(int* count) {
  for (;;) {
    ++*count;
    co_await engine::NextFrame{};
  }
}

TEST_F(SuspensionTest, WhileHeldOnlyOverlaysStepAndGameTimeStandsStill) {
  auto& game = Root("Game", {0, 0, 720, 1280}).AddComponent<Probe>();
  auto& overlay = Root("Overlay", {0, 0, 720, 1280}, 200).AddComponent<Probe>();
  int taskFrames = 0, invoked = 0;
  game.StartTask(CountFrames(&taskFrames), "count");
  game.Invoke([&] { ++invoked; }, 0.5f);
  auto& tweened = Root("Tweened", {0, 0, 10, 10});
  // At 1 s the tween is still under way after three frames, so it would visibly move on during the
  // held second if it were stepped.
  engine_->tweens().ScaleX(tweened, 0, 1.f);
  Frames(3);
  const double gameTime = engine_->time().time();
  const long long gameFrames = engine_->time().frameCount();
  const double appTime = engine_->time().appTime();
  const int gameFrameCalls = game.frames, tasksBefore = taskFrames, overlayBefore = overlay.frames;
  const float scaleBefore = tweened.transform().localScale.x;

  // The hold lasts as long as this object owns it. The 60 frames make one second, twice the delay
  // of the call above.
  auto hold = app().HoldGame();
  Frames(60);
  EXPECT_TRUE(app().suspended());
  EXPECT_EQ(game.frames, gameFrameCalls) << "expected no game frame step while held";
  EXPECT_EQ(taskFrames, tasksBefore) << "expected frame tasks to wait";
  EXPECT_EQ(invoked, 0) << "expected a delayed call of 0.5 s not to fall due over 1 s held";
  EXPECT_FLOAT_EQ(tweened.transform().localScale.x, scaleBefore) << "expected tweens to wait";
  EXPECT_EQ(overlay.frames, overlayBefore + 60) << "expected the overlay to step every frame";
  EXPECT_DOUBLE_EQ(engine_->time().time(), gameTime) << "expected game time to stand still";
  EXPECT_EQ(engine_->time().frameCount(), gameFrames);
  EXPECT_FLOAT_EQ(engine_->time().deltaTime(), 0);
  EXPECT_NEAR(engine_->time().appTime() - appTime, 1.0, 1e-4) << "expected the application's clock to run";

  // Letting go does not catch up on the missed second: the next frame adds one step and one
  // frame's time.
  hold.reset();
  Frames(1);
  EXPECT_FALSE(app().suspended());
  EXPECT_EQ(game.frames, gameFrameCalls + 1);
  EXPECT_EQ(taskFrames, tasksBefore + 1);
  EXPECT_NEAR(engine_->time().time() - gameTime, kFrame, 1e-6) << "expected game time to go on from where it stood";
}

TEST_F(SuspensionTest, ComponentsAreToldOnceWhenSuspensionStartsAndEnds) {
  auto& probe = Root("Game", {0, 0, 10, 10}).AddComponent<Probe>();
  // Two holds overlap so that releasing the first leaves the game suspended; no "resume" may be
  // told before the second goes.
  auto first = app().HoldGame();
  auto second = app().HoldGame();
  Frames(3);
  first.reset();
  Frames(3);
  EXPECT_EQ(probe.told, std::vector<std::string>{"pause"}) << "expected one pause while any hold lives";
  second.reset();
  Frames(1);
  // Hiding the window is another cause of suspension, but components hear the same pair of
  // messages.
  platform_.RaiseWindowEvent(InputKind::Hidden);
  Frames(2);
  platform_.RaiseWindowEvent(InputKind::Shown);
  Frames(1);
  EXPECT_EQ(probe.told, (std::vector<std::string>{"pause", "resume", "pause", "resume"}));
}

TEST_F(SuspensionTest, AHoldTakenInAFrameSuspendsTheRestOfThatFrame) {
  auto& probe = Root("Game", {0, 0, 10, 10}).AddComponent<Probe>();
  // Lives outside the listener, since a hold local to it would end with the click and suspend
  // nothing.
  engine::Application::Hold hold;
  auto& button = Root("Show", {0, 0, 720, 1280});
  button.AddComponent<engine::Image>();
  button.AddComponent<engine::Button>().AddListener([&] { hold = app().HoldGame(); });
  Frames(1);
  const int before = probe.frames;
  const double gameTime = engine_->time().time();
  // The point is the centre of the full-screen button. Input is handled before the components
  // step, so the hold taken by the click already keeps the probe from this frame's step and the
  // clock from advancing.
  Tap({360, 640});
  EXPECT_EQ(probe.frames, before) << "expected the frame of the click to be held already";
  EXPECT_DOUBLE_EQ(engine_->time().time(), gameTime);
  EXPECT_EQ(probe.told, std::vector<std::string>{"pause"});
}

TEST_F(SuspensionTest, HiddenWindowStepsNothingNotEvenOverlaysButStillQuits) {
  auto& game = Root("Game", {0, 0, 720, 1280}).AddComponent<Probe>();
  auto& overlay = Root("Overlay", {0, 0, 10, 10}, 200).AddComponent<Probe>();
  int& taps = Clickable(game.object());
  Frames(1);
  const double gameTime = engine_->time().time(), appTime = engine_->time().appTime();
  const int gameBefore = game.frames, overlayBefore = overlay.frames;
  platform_.RaiseWindowEvent(InputKind::Hidden);
  Frames(1);
  // Taps are tried by both ways in: queued at the platform here, and handed directly to the UI
  // system below. Neither may be remembered until the window is shown.
  Tap({360, 640});
  engine_->ui().Inject({InputKind::PointerDown, {360, 640}});
  engine_->ui().Inject({InputKind::PointerUp, {360, 640}});
  Frames(30);
  EXPECT_TRUE(app().suspended());
  EXPECT_EQ(game.frames, gameBefore);
  EXPECT_EQ(overlay.frames, overlayBefore);
  EXPECT_DOUBLE_EQ(engine_->time().time(), gameTime);
  EXPECT_DOUBLE_EQ(engine_->time().appTime(), appTime) << "expected no clock to run while hidden";
  platform_.RaiseWindowEvent(InputKind::Shown);
  Frames(1);
  EXPECT_EQ(taps, 0) << "expected taps made while hidden to be dropped, not delivered after";
  EXPECT_EQ(game.frames, gameBefore + 1);
  // Quit is the one input that must still work when hidden, or a hidden window could not be
  // closed.
  platform_.RaiseWindowEvent(InputKind::Hidden);
  platform_.Push({InputKind::Quit, {}});
  Frames(1);
  EXPECT_TRUE(app().quitRequested()) << "expected closing the hidden window to quit";
}

TEST_F(SuspensionTest, FocusChangesAreToldOnceEachAndDoNotSuspend) {
  auto& probe = Root("Game", {0, 0, 10, 10}).AddComponent<Probe>();
  Frames(1);
  // The loss is raised twice on purpose; the second changes nothing and must not add another
  // "blur".
  platform_.RaiseWindowEvent(InputKind::FocusLost);
  platform_.RaiseWindowEvent(InputKind::FocusLost);
  Frames(2);
  EXPECT_FALSE(app().focused());
  EXPECT_FALSE(app().suspended()) << "expected an unfocused window to keep running";
  const int frames = probe.frames;
  Frames(1);
  EXPECT_EQ(probe.frames, frames + 1);
  platform_.RaiseWindowEvent(InputKind::FocusGained);
  Frames(1);
  EXPECT_EQ(probe.told, (std::vector<std::string>{"blur", "focus"}));
}

TEST_F(SuspensionTest, OverlaysDrawAboveTheScenesByOrderAndTakeTapsFirst) {
  // Created in the reverse of their stacking order: the order, not creation, decides.
  auto& notice = Root("Notice", {0, 0, 720, 200}, engine::OverlayOrder::kNotice);
  auto& fullScreen = Root("FullScreen", {0, 0, 720, 1280}, engine::OverlayOrder::kFullScreen);
  auto& banner = Root("Banner", {0, 1180, 720, 100}, engine::OverlayOrder::kBanner);
  auto& game = Root("Game", {0, 0, 720, 1280});
  int& gameTaps = Clickable(game);
  int& bannerTaps = Clickable(banner);
  int& fullTaps = Clickable(fullScreen);
  // The notice lies on top at (360, 100), but without being a raycast target it is passed over and
  // the full-screen view below it is hit.
  notice.AddComponent<engine::Image>().raycastTarget = false;
  EXPECT_EQ(engine_->ui().HitTest({360, 1230}), &fullScreen) << "expected the full-screen view above the banner";
  EXPECT_EQ(engine_->ui().HitTest({360, 100}), &fullScreen)
      << "expected a notice that takes no taps to let them through";
  // An inactive object takes no hits, which uncovers the banner at y 1230 and the game at y 600,
  // above the banner's top edge of 1180.
  fullScreen.SetActive(false);
  EXPECT_EQ(engine_->ui().HitTest({360, 1230}), &banner);
  EXPECT_EQ(engine_->ui().HitTest({360, 600}), &game);
  fullScreen.SetActive(true);

  auto hold = app().HoldGame();
  // With the full-screen view away, only the game lies under (360, 600), so a tap there that
  // counts nothing was stopped by the hold and not by an overlay.
  fullScreen.SetActive(false);
  Tap({360, 600});
  EXPECT_EQ(gameTaps, 0) << "expected no tap to reach the game while it is held";
  Tap({360, 1230});
  EXPECT_EQ(bannerTaps, 1) << "expected overlays to take taps while the game is held";
  // Shown again, the view takes the tap on the very point where the banner took the one before, so
  // the banner's count stays at 1.
  fullScreen.SetActive(true);
  Tap({360, 1230});
  EXPECT_EQ(fullTaps, 1);
  EXPECT_EQ(bannerTaps, 1);
}

TEST_F(SuspensionTest, APressBegunBeforeAHoldDoesNotClickWhenReleasedAfter) {
  auto& game = Root("Game", {0, 0, 720, 1280});
  int& taps = Clickable(game);
  platform_.Push({InputKind::PointerDown, {360, 640}});
  Frames(1);
  // The game runs both at the press and at the release, and the pointer does not move; the one
  // held frame between them is all that can cancel the click.
  auto hold = app().HoldGame();
  Frames(1);
  hold.reset();
  Frames(1);
  platform_.Push({InputKind::PointerUp, {360, 640}});
  Frames(1);
  EXPECT_EQ(taps, 0) << "expected the press cut by the suspension to click nothing";
}

TEST_F(SuspensionTest, TheBackKeyGoesToTheTopmostOverlayHandlerAndNeverToAHeldGame) {
  std::vector<std::string> heard;
  auto& low = Root("Low", {0, 0, 10, 10}, 100);
  low.AddComponent<engine::BackKeyHandler>().onBack = [&] { heard.push_back("low"); };
  // Returns whether the game would hear the key in this frame. False means that an overlay's
  // handler took it or that the game is held.
  auto back = [&] {
    platform_.Push({InputKind::BackKey, {}});
    Frames(1);
    return engine_->ui().backKeyReleased();
  };
  EXPECT_FALSE(back()) << "expected the overlay's handler to take the key from the game";
  auto& high = Root("High", {0, 0, 10, 10}, 200);
  high.AddComponent<engine::BackKeyHandler>().onBack = [&] { heard.push_back("high"); };
  back();
  // With the upper handler hidden the key falls back to the lower one, which gives the third
  // entry, "low".
  high.SetActive(false);
  back();
  EXPECT_EQ(heard, (std::vector<std::string>{"low", "high", "low"}));
  low.SetActive(false);
  EXPECT_TRUE(back()) << "expected the game to hear the key with no overlay handler shown";
  auto hold = app().HoldGame();
  EXPECT_FALSE(back()) << "expected a held game not to hear the key";
  hold.reset();
  // One frame more after the release would bring out a key press that had been put aside during
  // the hold.
  Frames(1);
  EXPECT_FALSE(engine_->ui().backKeyReleased()) << "expected the key pressed while held not to arrive later";
}

}  // namespace
