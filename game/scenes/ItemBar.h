#pragma once

#include "engine/core/SceneObject.h"

// The row of item buttons between the header and the board, under the in-game contents so
// that every deal shows them again, usable once more.
void BuildItemBar(engine::SceneObject& contents);
