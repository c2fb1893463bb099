#pragma once

#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/core/ui/Widgets.h"

// The last seconds of a stage: under `kLowSeconds` left the timer's text and bar turn to the
// alarm colour, and each whole second passed ticks softly and makes the text pulse once.
class TimerAlarm {
 public:
  static constexpr float kLowSeconds = 10;
  static constexpr float kPulseSeconds = 0.3f;
  static constexpr float kPulseGrowth = 0.12f;

  // Back to the calm look, for a new deal (the first call also learns what the calm look is).
  void Reset(engine::Label* label, engine::Slider* bar);
  // One running frame: `remaining` seconds are left and `deltaSeconds` have just passed.
  void Update(float remaining, float deltaSeconds, engine::Label* label, engine::Slider* bar);

  bool low() const { return low_; }

 private:
  void SetLook(bool low, engine::Label* label, engine::Slider* bar);

  bool known_ = false;
  engine::Color labelColor_;
  engine::Color barColor_;
  bool low_ = false;
  int lastWholeSecond_ = -1;
  float pulseLeft_ = 0;
};
