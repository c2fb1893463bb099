#pragma once

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/headless/HeadlessPlatform.h"

namespace bench_board {

// The game headless on stage 5, the 30-card board, dealt with a fixed seed and stepped past the
// preview, as the frame and screenshot benchmarks measure it.
struct ThirtyCardBoard {
  ThirtyCardBoard();
  ThirtyCardBoard(const ThirtyCardBoard&) = delete;
  ThirtyCardBoard& operator=(const ThirtyCardBoard&) = delete;

  engine::HeadlessPlatform platform;
  engine::Engine engine;
};

}  // namespace bench_board
