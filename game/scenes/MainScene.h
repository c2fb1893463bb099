#pragma once

#include "engine/core/Scene.h"

// The main scene: the lobby and the other panels, the in-game panel with the board and its
// overlays, the shared popup and toast, and the hub script that wires them.
void BuildMainScene(engine::Scene& scene);
