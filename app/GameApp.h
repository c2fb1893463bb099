#pragma once

#include <optional>

#include "Boot.h"
#include "Options.h"

// The whole program after the command line has been read; returns the exit status.
int RunGame(const Options& options, const std::filesystem::path& executable);
