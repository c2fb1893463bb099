#pragma once

#include "engine/core/ui/FocusRing.h"

namespace engine {
class UiSystem;
}

namespace gameui {

// The focus ring in the game's colours, settling in over a few frames unless the player
// reduced motion.
engine::FocusRingStyle FocusRing();
// Hands the ring's style and the player's Reduce motion setting to the interface; done at
// start-up.
void ApplyFocusRing(engine::UiSystem& ui);

}  // namespace gameui
