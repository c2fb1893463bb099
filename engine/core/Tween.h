#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class SceneObject;

// OutBack overshoots a little before it settles, for things that arrive.
enum class Ease { Linear, OutQuad, InOutQuad, OutCubic, OutBack };

float ApplyEase(Ease ease, float t);

// One running animation. Completion runs only if the target still lives.
class Tween : public Object {
 public:
  Tween& OnComplete(std::function<void()> action) {
    onComplete_ = std::move(action);
    return *this;
  }
  Tween& SetEase(Ease ease) {
    ease_ = ease;
    return *this;
  }
  // Waits this long (scaled time) before the first step; the start value is read then.
  Tween& SetDelay(float seconds) {
    delaySeconds_ = seconds > 0 ? seconds : 0;
    return *this;
  }
  bool finished() const { return finished_; }
  void Kill() { finished_ = true; }

 private:
  friend class Tweens;
  Handle<SceneObject> target_;
  // Reads the start value at the first step (none: `from_` was given); writes each value.
  std::function<float(SceneObject&)> read_;
  std::function<void(SceneObject&, float)> write_;
  float from_ = 0, to_ = 0;
  float durationSeconds_ = 0, elapsed_ = 0, delaySeconds_ = 0;
  bool started_ = false;
  bool finished_ = false;
  Ease ease_ = Ease::OutQuad;
  std::function<void()> onComplete_;
};

// What the animations hand back: a handle to the tween that reads as finished once the tween is gone,
// so keeping it past the tween's end is harmless (every call then does nothing).
class TweenRef {
 public:
  TweenRef() = default;
  explicit TweenRef(Tween* tween) : tween_(tween) {}
  TweenRef& OnComplete(std::function<void()> action) {
    if (Tween* t = tween_.get()) t->OnComplete(std::move(action));
    return *this;
  }
  TweenRef& SetEase(Ease ease) {
    if (Tween* t = tween_.get()) t->SetEase(ease);
    return *this;
  }
  TweenRef& SetDelay(float seconds) {
    if (Tween* t = tween_.get()) t->SetDelay(seconds);
    return *this;
  }
  void Kill() {
    if (Tween* t = tween_.get()) t->Kill();
  }
  bool finished() const {
    const Tween* t = tween_.get();
    return !t || t->finished();
  }

 private:
  Handle<Tween> tween_;
};

// Advances every tween once per frame on scaled time.
class Tweens {
 public:
  // Animates the object's horizontal scale from its value at the first step to `to`.
  TweenRef ScaleX(SceneObject& target, float to, float durationSeconds);
  // Animates any value that belongs to `target` (its scale, its position, the alpha of one of
  // its images...) from `from` to `to`, handing each step's value to `apply`. It stops
  // without completing when the target is destroyed, so `apply` may rely on the target's
  // components that live as long as it does.
  TweenRef Value(SceneObject& target, float from, float to, float durationSeconds,
                 std::function<void(SceneObject&, float)> apply);
  // Stops every tween of `target` at once, completing none.
  void KillAll(const SceneObject& target);
  void Step(float deltaSeconds);
  int activeCount() const;
  void Clear() { tweens_.clear(); }

 private:
  std::vector<std::unique_ptr<Tween>> tweens_;
};

}  // namespace engine
