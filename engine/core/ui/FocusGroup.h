#pragma once

#include "engine/core/Component.h"

namespace engine {

// Marks an object whose buttons keep the keyboard's focus among themselves: an arrow from one
// of them goes to the nearest of them that way (StepInHalfPlane), and leaves the group only
// when none of them lies that way. Buttons in the same row or column come first otherwise.
class FocusGroup : public Component {};

}  // namespace engine
