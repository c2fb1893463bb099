#pragma once

#include <optional>

#include "Options.h"

// Registers the game's shaders and opens the first scene; with `stage`, that stage is dealt once the main scene has
// started.
void BootGame(std::optional<int> stage);

// The whole program after the command line has been read; returns the exit status.
int RunGame(const Options& options, const std::filesystem::path& executable);
