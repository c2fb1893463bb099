#pragma once

#include <filesystem>
#include <string>

#include "engine/core/SafeFile.h"

// The log of the last run, `<stateDir>/veyrin.log`. Each run starts a new file: it is made
// under a fresh name nobody can have planted (O_EXCL) and renamed over the old log at once, so
// a link planted in the log's place is replaced, never written through. `stateDir` may itself
// be reached through a link (the folders above it are the player's); it must be a real folder.
// The missing folders are made with mode 0700, and the log with 0600.
// Empty, with `error` set, when the log cannot be made; the game then runs without one.
engine::nofollow::UniqueFd OpenRunLog(const std::filesystem::path& stateDir, std::string* error);

inline constexpr const char* kRunLogName = "veyrin.log";
