/*
 * Builds the game's focus ring style and installs it on the interface, along with a callback that
 * reads the Reduce motion setting afresh on each call.
 */
#include "ui/FocusStyle.h"

#include "data/PlayerSettings.h"
#include "engine/core/ui/UiSystem.h"
#include "ui/Palette.h"

namespace gameui {

engine::FocusRingStyle FocusRing() {
  engine::FocusRingStyle style;
  style.colors = {kFocusGlow, kFocusCoral, kFocusInk};
  style.gap = 4;
  style.width = 5;
  style.appearSeconds = 0.15f;
  style.appearReach = 10;
  return style;
}

void ApplyFocusRing(engine::UiSystem& ui) {
  ui.SetFocusRingStyle(FocusRing());
  ui.SetReduceMotion([] { return PlayerSettings::ReduceMotion(); });
}

}  // namespace gameui
