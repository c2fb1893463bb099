#include <benchmark/benchmark.h>

#include <filesystem>

#include "GameApp.h"
#include "engine/core/Engine.h"
#include "engine/headless/HeadlessPlatform.h"
#include "play/CardObject.h"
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
  state.SetLabel(std::to_string(GameManager::i()->cardList.size()) + " cards");
}

BENCHMARK_CAPTURE(BM_FrameOf30CardBoard, step_only, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameOf30CardBoard, step_and_software_draw, true)->Unit(benchmark::kMillisecond);

// A frame of play on the 30-card board, drawn: two cards that differ are turned every half
// second and turn back, the timer runs, and the background shows between two blur levels as it
// does once some pairs are found.
void BM_FrameDuringPlay(benchmark::State& state) {
  const std::filesystem::path assets = VEYRIN_BENCH_ASSET_DIR;
  engine::HeadlessPlatform platform(assets);
  engine::EngineConfig config;
  config.assetDir = assets;
  config.seeded = true;
  engine::Engine engine(config, &platform);
  RegisterGameScenes(engine.scenes());
  BootGame(5);
  for (int i = 0; i < 600; ++i) engine.Step(1.f / 60.f);  // past the preview
  GameManager& gm = *GameManager::i();
  gm.uiBackground->material->SetFloat("_GaussianBlurFade", 0.6f);
  CardObject* first = gm.cardList.at(0).get();
  CardObject* second = nullptr;
  for (auto& card : gm.cardList)
    if (card.get() && card->uiImage.get()->sprite != first->uiImage.get()->sprite) second = card.get();
  long frame = 0;
  for (auto _ : state) {
    if (frame % 30 == 0) first->DoOnClickCard();
    if (frame % 30 == 6) second->DoOnClickCard();
    // The stage never runs out of time here.
    if (gm.time - gm.startTime < 20) gm.AddTimer();
    engine.Step(1.f / 60.f);
    engine.Draw();
    ++frame;
  }
}
BENCHMARK(BM_FrameDuringPlay)->Unit(benchmark::kMillisecond);

}  // namespace
