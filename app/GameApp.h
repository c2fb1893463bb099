#pragma once

#include <optional>

#include "Options.h"

// Loads the tables, logs in and deals the starting stage in the main scene.
// Throws what the game's own start-up throws (a malformed table resource, an unknown stage).
void BootGame(std::optional<int> stage);

// The whole program after the command line has been read; returns the exit status.
int RunGame(const Options& options, const std::filesystem::path& executable);
