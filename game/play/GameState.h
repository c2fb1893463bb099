/*
 * Defines a round's phases and the lookup for their names.
 */
#pragma once

#include <cstdint>

enum class GAMESTATE : std::int32_t { WAIT = 0, RUNNING = 1, END = 2, PAUSE = 3 };

const char* GameStateName(GAMESTATE state);
