#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Platform.h"
#include "engine/core/Types.h"

namespace engine {

class SceneObject;
class SceneManager;
class Button;
class PointerTrigger;
class ScrollView;

// Pointer and key input over the scene's interface, drawing it, and finding what lies under a point.
class UiSystem {
 public:
  explicit UiSystem(SceneManager& scenes) : scenes_(scenes) {}

  // Events to handle at the next frame's input step, after the platform's own.
  void Inject(InputEvent event) { injected_.push_back(event); }
  // The input step: handles the platform's events and the injected ones.
  void BeginFrame(std::vector<InputEvent> platformEvents);
  void Handle(const InputEvent& event);

  // True in the frame in which the back key was released.
  bool backKeyReleased() const { return backReleased_; }
  bool quitRequested() const { return quit_; }

  // The object whose graphic takes a pointer at `point`: the last drawn one that contains it.
  SceneObject* HitTest(Vec2 point) const;
  void Draw(Canvas& canvas) const;

 private:
  SceneManager& scenes_;
  std::deque<InputEvent> injected_;
  bool backReleased_ = false;
  bool quit_ = false;

  engine::Handle<Button> pressedButton_;
  engine::Handle<PointerTrigger> pressedTrigger_;
  engine::Handle<ScrollView> pressedScroll_;
  Vec2 pressPosition_;
  Vec2 lastPosition_;
  bool pressed_ = false;
  bool dragging_ = false;
};

}  // namespace engine
