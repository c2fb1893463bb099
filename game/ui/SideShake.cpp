/*
 * Moves the owner's x along a fading sine from a task. The resting x is read only when no shake is
 * running, so a restart never takes a displaced x for it.
 */
#include "ui/SideShake.h"

#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace gameui {

void SideShake::Start(engine::Component& owner) {
  if (shaking_)
    owner.StopTask(task_);
  else
    restX_ = owner.transform().localPosition.x;
  shaking_ = true;
  task_ = owner.StartTask(Run(owner), "Shake");
}

void SideShake::End(engine::Component& owner) {
  if (!shaking_) return;
  owner.StopTask(task_);
  owner.transform().localPosition.x = restX_;
  shaking_ = false;
}

void SideShake::Hidden(engine::Component& owner) {
  if (!shaking_) return;
  owner.transform().localPosition.x = restX_;
  shaking_ = false;
}

engine::FrameTask SideShake::Run(engine::Component& owner) {
  constexpr float kCycles = 3;
  for (float t = 0; t < seconds_; t += engine::GameTime().deltaTime()) {
    const float phase = t / seconds_;
    // With amplitude 10, a twelfth of the way in gives sin(pi / 2) = 1 and an offset of 10 *
    // 11/12, about 9.2.
    owner.transform().localPosition.x =
        restX_ + amplitude_ * (1 - phase) * std::sin(2 * std::numbers::pi_v<float> * kCycles * phase);
    co_await engine::NextFrame{};
  }
  owner.transform().localPosition.x = restX_;
  shaking_ = false;
}

}  // namespace gameui
