/*
 * Boots the game on a headless platform with a seeded engine, registering the scenes before the
 * boot, then steps 600 frames of 1/60 s, ten seconds of game time.
 */
#include "BenchBoard.h"

#include "GameApp.h"
#include "scenes/GameScenes.h"

namespace bench_board {

namespace {
engine::EngineConfig SeededConfig() {
  engine::EngineConfig config;
  config.assetDir = VEYRIN_BENCH_ASSET_DIR;
  config.seeded = true;
  return config;
}
}  // namespace

ThirtyCardBoard::ThirtyCardBoard() : platform(VEYRIN_BENCH_ASSET_DIR), engine(SeededConfig(), &platform) {
  RegisterGameScenes(engine.scenes());
  BootGame(5);
  for (int i = 0; i < 600; ++i) engine.Step(1.f / 60.f);  // past the preview
}

}  // namespace bench_board
