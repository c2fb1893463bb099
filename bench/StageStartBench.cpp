#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "GameApp.h"
#include "engine/core/DrawList.h"
#include "engine/core/Engine.h"
#include "engine/core/ui/Widgets.h"
#include "engine/headless/HeadlessPlatform.h"
#include "play/GameManager.h"
#include "scenes/GameScenes.h"

namespace {

// A headless game booted into `stage` and stepped until the stage's board exists, not yet drawn.
struct BootedStage {
  explicit BootedStage(int stage) : platform(VEYRIN_BENCH_ASSET_DIR), engine(Config(), &platform) {
    RegisterGameScenes(engine.scenes());
    BootGame(stage);
    for (int i = 0; i < 600 && !Ready(); ++i) engine.Step(1.f / 60.f);
  }
  static engine::EngineConfig Config() {
    engine::EngineConfig config;
    config.assetDir = VEYRIN_BENCH_ASSET_DIR;
    config.seeded = true;
    return config;
  }
  // Looked for, not asked of GameManager::i(), which would make an empty one before the board.
  bool Ready() {
    GameManager* gm = engine.scenes().FindObjectOfType<GameManager>();
    return gm && gm->uiBackground.get() && gm->uiBackground->sprite && gm->stageData;
  }
  engine::HeadlessPlatform platform;
  engine::Engine engine;
};

// The first frame a stage is on screen: one step and the software drawing of the board, its
// background blurred for the first time.
void BM_FirstFrameOfStage(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto booted = std::make_unique<BootedStage>(1);
    state.ResumeTiming();
    booted->engine.Step(1.f / 60.f);
    booted->engine.Draw();
    state.PauseTiming();
    booted.reset();
    state.ResumeTiming();
  }
}
// A fixed count: each iteration boots a whole game untimed.
BENCHMARK(BM_FirstFrameOfStage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

// The background's part of it: its first blurred draw, recorded as the engine records a frame
// and replayed onto the headless window's software canvas, where the pixels are written.
void BM_FirstBlurredBackgroundDraw(benchmark::State& state) {
  for (auto _ : state) {
    auto booted = std::make_unique<BootedStage>(1);
    engine::Image& background = *GameManager::i()->uiBackground;
    engine::DrawList list;
    engine::Canvas& canvas = booted->platform.BeginFrame();
    const auto start = std::chrono::steady_clock::now();
    background.Draw(list, {0, 0, engine::kDesignWidth, engine::kDesignHeight});
    list.Replay(canvas);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    booted->platform.EndFrame();
    list.Reset();
  }
}
BENCHMARK(BM_FirstBlurredBackgroundDraw)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

}  // namespace
