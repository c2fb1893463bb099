#pragma once

#include <vector>

#include "engine/core/SceneObject.h"

// The in-game board: the illustration behind it, the stage title, the timer and the card
// layouts, wired into the game manager.
struct BoardLayout {
  int columns;
  int rows;
};

// Layouts by stage level (level 1 is the first).
const std::vector<BoardLayout>& BoardLayouts();

// Builds the board under `parent` (a full-screen object) and a root "GameManager" object
// in the same scene that refers to it.
void BuildBoard(engine::SceneObject& parent);
