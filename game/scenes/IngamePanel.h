#pragma once

#include "engine/core/SceneObject.h"

class IngamePanelScript;

// The in-game panel "Ingame" under `canvas`: the board with its item bar and pause button, and
// the pause, game-over and clear panels over it.
IngamePanelScript& BuildIngamePanel(engine::SceneObject& canvas);
