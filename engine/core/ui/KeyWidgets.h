#pragma once

#include "engine/core/Component.h"

namespace engine {

// Clicks the Button on its object when the confirming key (Enter, Space) is pressed while the
// object is shown: the keyboard's way to press a screen's one obvious control.
class SubmitKeyClick : public Component {
 protected:
  void OnFrame() override;
};

// Fades the Graphic on its object in and out, between `minAlpha` and `maxAlpha` once every
// `periodSeconds` of game time, on a smooth (cosine) curve. The alpha moves in small steps,
// so that most frames draw what the last one did and a still screen stays cheap.
class AlphaPulse : public Component {
 public:
  float minAlpha = 0.35f;
  float maxAlpha = 1;
  float periodSeconds = 2;
  // How many alpha levels full opacity is cut into; fewer levels, fewer redrawn frames.
  int steps = 32;

  // The alpha `seconds` into the pulse, before it is stepped.
  float AlphaAt(double seconds) const;

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  double startTime_ = 0;
};

}  // namespace engine
