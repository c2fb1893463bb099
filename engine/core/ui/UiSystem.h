#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Platform.h"
#include "engine/core/Types.h"
#include "engine/core/ui/FocusNavigator.h"

namespace engine {

class Application;
class SceneObject;
class SceneManager;
class Button;
class PointerTrigger;
class ScrollView;

// Pointer and key input over the scene's interface, drawing it, and finding what lies under a point.
class UiSystem {
 public:
  // A wheel's notch scrolls this far, in design pixels.
  static constexpr float kWheelStepPx = 120;

  // Without an application, the game is never held.
  explicit UiSystem(SceneManager& scenes, const Application* application = nullptr)
      : scenes_(scenes), application_(application), focus_(*this) {}
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // Events to handle at the next frame's input step, after the platform's own.
  void Inject(InputEvent event) { injected_.push_back(event); }
  void DiscardInjected() { injected_.clear(); }
  // The input step: handles the platform's events and the injected ones.
  void BeginFrame(std::vector<InputEvent> platformEvents);
  void Handle(const InputEvent& event);

  // True in the frame in which the back key was released.
  bool backKeyReleased() const { return backReleased_; }
  // True in the frame in which the confirming key (Enter, Space) was pressed; a held game
  // does not hear it.
  // It is not raised when it clicked the focused button instead (see FocusNavigator).
  bool submitPressed() const { return submitPressed_; }
  // True in the frame in which the pause button (a gamepad's Start) was pressed; a held game
  // does not hear it.
  bool pausePressed() const { return pausePressed_; }
  bool quitRequested() const { return quit_; }
  FocusNavigator& focus() { return focus_; }
  const FocusNavigator& focus() const { return focus_; }
  // Labels draw their text this much larger where it still fits their box (1: as laid out),
  // for players who asked for larger text.
  float textScale() const { return textScale_; }
  void SetTextScale(float scale) { textScale_ = scale > 1 ? scale : 1; }
  const FocusRingStyle& focusRingStyle() const { return ringStyle_; }
  void SetFocusRingStyle(FocusRingStyle style) { ringStyle_ = std::move(style); }
  // Whether the player asked for less motion: the interface's own animations (the focus
  // ring's) then show their end at once. `source` is asked each time, so it never goes stale.
  bool reduceMotion() const { return reduceMotion_ && reduceMotion_(); }
  void SetReduceMotion(std::function<bool()> source) { reduceMotion_ = std::move(source); }
  // A frame of `seconds` of the application's clock passed (also while the game is held).
  void Advance(float seconds) { focus_.Advance(seconds); }

  // The object whose graphic takes a pointer at `point`: the last drawn one that contains it.
  // While the game is held only overlays are hit.
  SceneObject* HitTest(Vec2 point) const;
  // The same among what is drawn above `object` (after it, and not inside it): what covers
  // the object at `point`, or none.
  SceneObject* HitTestAbove(const SceneObject& object, Vec2 point) const;
  // The same among `view`'s descendants alone, as if nothing clipped them: what a pointer
  // would reach there once the view is scrolled to show the point.
  SceneObject* HitTestInside(const SceneObject& view, Vec2 point) const;
  // The innermost shown scroll view that a pointer at `point` is over.
  ScrollView* ScrollViewAt(Vec2 point) const;
  // The part of design space on screen.
  RectF screenRect() const;
  // Roots in drawing order: the scenes' roots, then the overlays, lowest order first.
  std::vector<const SceneObject*> DrawOrder() const;
  // The roots, then the overlays by their order, then the focus ring.
  void Draw(Canvas& canvas) const;
  // Forgets a press in progress, so its release clicks nothing (the game was suspended).
  void CancelPress();

 private:
  bool gameHeld() const;
  bool DeliverBackToOverlay();

  SceneManager& scenes_;
  const Application* application_;
  std::deque<InputEvent> injected_;
  bool backReleased_ = false;
  bool submitPressed_ = false;
  bool pausePressed_ = false;
  float textScale_ = 1;
  FocusRingStyle ringStyle_;
  std::function<bool()> reduceMotion_;
  bool quit_ = false;
  FocusNavigator focus_;

  engine::Handle<Button> pressedButton_;
  engine::Handle<PointerTrigger> pressedTrigger_;
  engine::Handle<ScrollView> pressedScroll_;
  Vec2 pressPosition_;
  Vec2 lastPosition_;
  bool pressed_ = false;
  bool dragging_ = false;
};

}  // namespace engine
