/*
 * Drives the low-time warning from the remaining seconds passed in on each update, changing
 * colours only when the low state flips. Reset comes before Update, as it stores the calm colours
 * without which SetLook does nothing.
 */
#include "play/TimerAlarm.h"

#include <algorithm>
#include <cmath>

#include "data/PlayerSettings.h"
#include "sound/SoundManager.h"
#include "ui/Palette.h"

void TimerAlarm::Reset(engine::Label* label, engine::Slider* bar) {
  if (!known_ && label && bar) {
    labelColor_ = label->color;
    barColor_ = bar->color;
    known_ = true;
  }
  low_ = true;  // so that the calm look is set again whatever was shown
  SetLook(false, label, bar);
  lastWholeSecond_ = -1;
  pulseLeft_ = 0;
  if (label) label->object().transform().localScale = {1, 1, 1};
}

void TimerAlarm::SetLook(bool low, engine::Label* label, engine::Slider* bar) {
  if (low == low_ || !known_) return;
  low_ = low;
  if (label) label->color = low ? gameui::kTimerAlarm : labelColor_;
  if (bar) bar->color = low ? gameui::kTimerAlarm : barColor_;
}

void TimerAlarm::Update(float remaining, float deltaSeconds, engine::Label* label, engine::Slider* bar) {
  const bool low = remaining > 0 && remaining < kLowSeconds;
  SetLook(low, label, bar);
  if (!low) {
    // No whole second equals -1, so if the time rises to 10 or more and then falls again, the
    // re-entry ticks at once.
    lastWholeSecond_ = -1;
    pulseLeft_ = 0;
    if (label) label->object().transform().localScale = {1, 1, 1};
    return;
  }
  // Rounded up, 9.4 and 9.1 both give 10, and the next tick comes at 9.0.
  const int whole = static_cast<int>(std::ceil(remaining));
  if (whole != lastWholeSecond_) {
    // Entering the alarm counts as the first tick, so every second left is heard once.
    lastWholeSecond_ = whole;
    SoundManager::i()->PlaySFX("sfx-tick", SoundLayer::UI, 1, false);
    if (!PlayerSettings::ReduceMotion()) pulseLeft_ = kPulseSeconds;
  }
  pulseLeft_ = std::max(0.f, pulseLeft_ - deltaSeconds);
  // With 0.15 of the 0.3 seconds left, the scale is 1.06.
  const float scale = 1 + kPulseGrowth * (pulseLeft_ / kPulseSeconds);
  if (label) label->object().transform().localScale = {scale, scale, 1};
}
