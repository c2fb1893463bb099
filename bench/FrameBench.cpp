/*
 * Times one frame of a running game on the headless platform, with and without drawing. The scenes
 * are registered, the game is booted and its opening is played out before the timed loop, so the
 * setup is not measured.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "GameApp.h"
#include "engine/core/Engine.h"
#include "engine/headless/HeadlessPlatform.h"
#include "play/GameManager.h"
#include "scenes/GameScenes.h"

namespace {

// Stage 5 is dealt on the 30-card layout.
void BM_FrameOf30CardBoard(benchmark::State& state, bool draw) {
  const std::filesystem::path assets = VEYRIN_BENCH_ASSET_DIR;
  engine::HeadlessPlatform platform(assets);
  engine::EngineConfig config;
  config.assetDir = assets;
  config.seeded = true;
  engine::Engine engine(config, &platform);
  RegisterGameScenes(engine.scenes());
  BootGame(5);
  for (int i = 0; i < 600; ++i) engine.Step(1.f / 60.f);  // past the preview
  for (auto _ : state) {
    engine.Step(1.f / 60.f);
    if (draw) engine.Draw();
  }
  // The label carries the number of cards held after the run, which shows when the layout has
  // changed.
  state.SetLabel(std::to_string(GameManager::i()->cardList.size()) + " cards");
}

BENCHMARK_CAPTURE(BM_FrameOf30CardBoard, step_only, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameOf30CardBoard, step_and_software_draw, true)->Unit(benchmark::kMillisecond);

}  // namespace
