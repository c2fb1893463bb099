#pragma once

#include <optional>

// Registers the game's shaders and opens the first scene; with `stage`, that stage is dealt once the main scene has
// started. The same on every backend.
void BootGame(std::optional<int> stage);
