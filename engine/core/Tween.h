#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class SceneObject;

enum class Ease { Linear, OutQuad };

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
  bool finished() const { return finished_; }
  void Kill() { finished_ = true; }

 private:
  friend class Tweens;
  Handle<SceneObject> target_;
  float from_ = 0, to_ = 0;
  float durationSeconds_ = 0, elapsed_ = 0;
  bool started_ = false;
  bool finished_ = false;
  Ease ease_ = Ease::OutQuad;
  std::function<void()> onComplete_;
};

// What ScaleX hands back: a handle to the tween that reads as finished once the tween is gone,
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
  void Step(float deltaSeconds);
  int activeCount() const;
  void Clear() { tweens_.clear(); }

 private:
  std::vector<std::unique_ptr<Tween>> tweens_;
};

}  // namespace engine
