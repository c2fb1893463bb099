#pragma once

#include "engine/core/SceneObject.h"

// The in-game board: the illustration behind it, the stage title, the timer and the card
// layouts, wired into the game manager.
struct BoardParts {
  engine::SceneObject& contents;  // "UIContents": what every deal shows again
  engine::SceneObject& header;    // "UIContents/Header": the stage title, the timer and the progress
};

// Builds the board under `parent` (a full-screen object) and a root "GameManager" object
// in the same scene that refers to it.
BoardParts BuildBoard(engine::SceneObject& parent);
