/*
 * Animates the horizontal scale of scene objects from one shared list. Creating a tween only
 * queues it; the step function advances the entries, runs completion actions in place and erases
 * finished ones after its loop. A killed tween is skipped and erased without running its action.
 */
#include "engine/core/Tween.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

float ApplyEase(Ease ease, float t) {
  t = std::clamp(t, 0.f, 1.f);
  switch (ease) {
    case Ease::Linear: return t;
    // Starts fast and slows towards the end: t = 0.5 gives 0.75.
    case Ease::OutQuad: return t * (2 - t);
  }
  return t;
}

TweenRef Tweens::ScaleX(SceneObject& target, float to, float durationSeconds) {
  auto tween = std::make_unique<Tween>();
  tween->target_ = Handle<SceneObject>(&target);
  tween->to_ = to;
  tween->durationSeconds_ = std::max(0.f, durationSeconds);
  tweens_.push_back(std::move(tween));
  return TweenRef(tweens_.back().get());
}

void Tweens::Step(float deltaSeconds) {
  // Tweens made by a completion step start with the next frame.
  const std::size_t count = tweens_.size();
  // A completion step may also clear every tween.
  for (std::size_t i = 0; i < count && i < tweens_.size(); ++i) {
    Tween& tween = *tweens_[i];
    if (tween.finished_) continue;
    SceneObject* target = tween.target_.get();
    if (!target) {
      tween.finished_ = true;
      continue;
    }
    // The start value is read at the first step, so a scale changed since creation is picked up.
    if (!tween.started_) {
      tween.started_ = true;
      tween.from_ = target->transform().localScale.x;
    }
    tween.elapsed_ += deltaSeconds;
    float t = tween.durationSeconds_ <= 0 ? 1.f : tween.elapsed_ / tween.durationSeconds_;
    if (t >= 1) {
      target->transform().localScale.x = tween.to_;
      tween.finished_ = true;
      if (tween.onComplete_) {
        // Moved into a local because the action may clear the list and destroy this tween; nothing
        // reads the tween after the call.
        auto action = std::move(tween.onComplete_);
        action();
      }
      continue;
    }
    target->transform().localScale.x = tween.from_ + (tween.to_ - tween.from_) * ApplyEase(tween.ease_, t);
  }
  std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->finished_; });
}

int Tweens::activeCount() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->finished_; }));
}

}  // namespace engine
