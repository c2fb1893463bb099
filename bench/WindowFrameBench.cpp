#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "Boot.h"
#include "engine/core/Engine.h"
#include "engine/sdl/SdlWindowPlatform.h"
#include "play/CardObject.h"
#include "play/GameManager.h"
#include "scenes/GameScenes.h"

namespace {

// A frame of play on the 30-card board in a real window drawn by SDL's software renderer (SDL's
// dummy video driver keeps the window's surface in memory): two cards that differ are turned
// every half second and turn back, and the timer runs, as BM_FrameDuringPlay does headless.
// It times what the window costs a frame: stepping, drawing what changed and presenting it, and
// counts the pixels presented.
void BM_PlayingFrameInSoftwareWindow(benchmark::State& state) {
  engine::SdlWindowConfig window;
  window.assetDir = VEYRIN_BENCH_ASSET_DIR;
  window.videoDriver = "dummy";
  window.audio = false;
  window.renderer = engine::SdlWindowConfig::Renderer::Software;
  std::unique_ptr<engine::SdlWindowPlatform> platform;
  try {
    platform = std::make_unique<engine::SdlWindowPlatform>(window);
  } catch (const std::runtime_error& e) {
    state.SkipWithError(e.what());
    return;
  }
  engine::EngineConfig config;
  config.assetDir = VEYRIN_BENCH_ASSET_DIR;
  config.seeded = true;
  engine::Engine engine(config, platform.get());
  RegisterGameScenes(engine.scenes());
  BootGame(5);
  for (int i = 0; i < 600; ++i) engine.Step(1.f / 60.f);  // past the preview
  GameManager& gm = *GameManager::i();
  CardObject* first = gm.cardList.at(0).get();
  CardObject* second = nullptr;
  for (auto& card : gm.cardList)
    if (card.get() && card->uiImage.get()->sprite != first->uiImage.get()->sprite) second = card.get();
  long frame = 0;
  const long long presentedBefore = platform->presentedPixels();
  for (auto _ : state) {
    if (frame % 30 == 0) first->DoOnClickCard();
    if (frame % 30 == 6) second->DoOnClickCard();
    // The stage never runs out of time here.
    if (gm.time - gm.startTime < 20) gm.AddTimer();
    engine.Step(1.f / 60.f);
    ++frame;
  }
  // Pixels sent to the screen a frame, against the window's area.
  const engine::Vec2 size = platform->screenSize();
  state.counters["presented_px"] = benchmark::Counter(
      static_cast<double>(platform->presentedPixels() - presentedBefore), benchmark::Counter::kAvgIterations);
  state.counters["window_px"] = static_cast<double>(size.x * size.y);
  state.SetLabel(std::to_string(static_cast<int>(platform->screenSize().x)) + "x" +
                 std::to_string(static_cast<int>(platform->screenSize().y)));
}
BENCHMARK(BM_PlayingFrameInSoftwareWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
