/*
 * Creates tweens and moves them forward by the time Step is given. ScaleX and Value add to one
 * shared list; Step waits out each delay, settles the start value, writes eased values to the
 * target and runs the completion action on arrival. KillAll only sets the finished flag, and Step
 * erases flagged tweens after its loop, so a callback that kills tweens does not shift the indices
 * in use.
 */
#include "engine/core/Tween.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

float ApplyEase(Ease ease, float t) {
  t = std::clamp(t, 0.f, 1.f);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::OutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
    // Halfway, u is -0.5 and the result about 1.09, past the target; at t = 1 it is 1.
    case Ease::OutBack: {
      constexpr float c1 = 1.70158f, c3 = c1 + 1;
      const float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

TweenRef Tweens::ScaleX(SceneObject& target, float to, float durationSeconds) {
  auto tween = std::make_unique<Tween>();
  tween->target_ = Handle<SceneObject>(&target);
  tween->read_ = [](SceneObject& object) { return object.transform().localScale.x; };
  tween->write_ = [](SceneObject& object, float value) { object.transform().localScale.x = value; };
  tween->to_ = to;
  tween->durationSeconds_ = std::max(0.f, durationSeconds);
  tweens_.push_back(std::move(tween));
  return TweenRef(tweens_.back().get());
}

TweenRef Tweens::Value(SceneObject& target, float from, float to, float durationSeconds,
                       std::function<void(SceneObject&, float)> apply) {
  auto tween = std::make_unique<Tween>();
  tween->target_ = Handle<SceneObject>(&target);
  tween->write_ = std::move(apply);
  tween->from_ = from;
  tween->to_ = to;
  tween->durationSeconds_ = std::max(0.f, durationSeconds);
  tweens_.push_back(std::move(tween));
  return TweenRef(tweens_.back().get());
}

void Tweens::KillAll(const SceneObject& target) {
  for (auto& tween : tweens_)
    if (tween->target_.get() == &target) tween->finished_ = true;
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
    float step = deltaSeconds;
    if (tween.delaySeconds_ > 0) {
      const float wait = std::min(tween.delaySeconds_, step);
      tween.delaySeconds_ -= wait;
      // Time left over from the delay is played at once: with 0.05 s to wait and a step of 0.08 s,
      // the animation gets 0.03 s.
      step -= wait;
      if (tween.delaySeconds_ > 0) continue;
    }
    if (!tween.started_) {
      tween.started_ = true;
      if (tween.read_) tween.from_ = tween.read_(*target);
    }
    tween.elapsed_ += step;
    // A zero duration arrives on its first step instead of dividing by zero.
    float t = tween.durationSeconds_ <= 0 ? 1.f : tween.elapsed_ / tween.durationSeconds_;
    if (t >= 1) {
      if (tween.write_) tween.write_(*target, tween.to_);
      tween.finished_ = true;
      if (tween.onComplete_) {
        // The action may call Clear and destroy this tween, so it runs from a local, and nothing
        // after the call may touch `tween`.
        auto action = std::move(tween.onComplete_);
        action();
      }
      continue;
    }
    if (tween.write_) tween.write_(*target, tween.from_ + (tween.to_ - tween.from_) * ApplyEase(tween.ease_, t));
  }
  std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->finished_; });
}

int Tweens::activeCount() const {
  // Killed tweens stay listed until Step erases them, hence the check.
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->finished_; }));
}

}  // namespace engine
