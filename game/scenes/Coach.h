#pragma once

#include "engine/core/SceneObject.h"

class CoachScript;

// The coach's layer "Coach" over the in-game board under `root` (the in-game panel), placing
// its bubble by the item bar "Items" under `contents` and the header's "Stage" and "Pause".
CoachScript& BuildCoach(engine::SceneObject& root, engine::SceneObject& contents, engine::SceneObject& header);
