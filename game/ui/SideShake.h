#pragma once

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"

namespace gameui {

// A short sideways shake of a component's object that ends where the object stood before it
// (a locked entry answering a tap). A tap during a shake starts it again from the place kept,
// so that shakes never add up. The tasks run on the owner's task runner.
class SideShake {
 public:
  SideShake(float seconds, float amplitude) : seconds_(seconds), amplitude_(amplitude) {}

  void Start(engine::Component& owner);
  // Stops a shake under way, the object back in its place.
  void End(engine::Component& owner);
  // The owner was hidden, which stops its tasks: the object goes back to its place.
  void Hidden(engine::Component& owner);
  bool shaking() const { return shaking_; }

 private:
  engine::FrameTask Run(engine::Component& owner);

  float seconds_;
  float amplitude_;
  engine::TaskRunner::TaskId task_ = 0;
  bool shaking_ = false;
  float restX_ = 0;
};

}  // namespace gameui
