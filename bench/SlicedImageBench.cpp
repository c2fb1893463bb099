/*
 * Times drawing one fixed set of UI images per frame, once for each draw mode. Sprites are loaded
 * before the timed loop, so decoding files stays out of the measurement.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/ResourceStore.h"
#include "engine/core/ui/Widgets.h"
#include "engine/headless/HeadlessPlatform.h"

namespace {

// The settings card and its seven buttons, from the built assets, on the software canvas:
// sliced (nine draws an image) against stretched (one).
void BM_SettingsCardImages(benchmark::State& state, engine::ImageDrawMode mode) {
  const std::filesystem::path assets = VEYRIN_BENCH_ASSET_DIR;
  engine::HeadlessPlatform platform(assets);
  engine::ResourceStore store(assets);
  // The store borrows the platform's codec by pointer, so it is set before the first load, and the
  // platform is declared first to outlive the store.
  store.SetCodec(&platform.codec());
  engine::Image panel, button;
  panel.sprite = store.LoadSprite("Images/UI/panel");
  button.sprite = store.LoadSprite("Images/UI/rounded_rect");
  if (!panel.sprite || !button.sprite) {
    state.SkipWithError(store.lastError().c_str());
    return;
  }
  panel.drawMode = button.drawMode = mode;
  button.color = {0.3f, 0.4f, 0.8f, 1};
  // Position, then size: the first spans x 380 to 580, inside the panel's 60 to 660; the last ends
  // at y 104, above the panel's top at 170.
  const engine::RectF buttons[] = {{380, 345, 200, 80}, {380, 455, 200, 80},  {120, 590, 480, 84}, {120, 690, 480, 84},
                                   {120, 790, 480, 84}, {210, 930, 300, 100}, {20, 20, 84, 84}};
  for (auto _ : state) {
    engine::Canvas& canvas = platform.BeginFrame();
    // Drawn before the buttons, which overlap it.
    panel.Draw(canvas, {60, 170, 600, 900});
    for (const engine::RectF& rect : buttons) button.Draw(canvas, rect);
    platform.EndFrame();
  }
}

BENCHMARK_CAPTURE(BM_SettingsCardImages, sliced, engine::ImageDrawMode::Sliced)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SettingsCardImages, stretched, engine::ImageDrawMode::Stretched)->Unit(benchmark::kMicrosecond);

}  // namespace
