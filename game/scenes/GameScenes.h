#pragma once

#include "engine/core/Scene.h"

// Registers every scene of the game by name.
void RegisterGameScenes(engine::SceneManager& scenes);
