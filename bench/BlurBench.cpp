/*
 * Times the building of a blur chain from a 720 by 1280 bitmap, opaque at two level counts and
 * translucent with the chain's default arguments. The source texture is made before the timed
 * loop, so only the chain's construction and the access to its last level are measured.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "engine/core/Blur.h"

namespace {

// A stage-sized illustration with smooth gradients and fine detail. Opaque blocks take a faster
// path than translucent ones, so both kinds are measured.
engine::Bitmap Illustration(int w, int h, bool opaque) {
  engine::Bitmap bitmap(w, h);
  std::uint32_t noise = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Unsigned overflow wraps, so every run makes the same pixels and timings stay comparable.
      noise = noise * 1664525u + 1013904223u;
      std::uint8_t* p = bitmap.At(x, y);
      p[0] = static_cast<std::uint8_t>(x * 255 / w);
      p[1] = static_cast<std::uint8_t>(y * 255 / h);
      p[2] = static_cast<std::uint8_t>(noise >> 24);
      // noise >> 25 is 0 to 127, so the translucent alpha runs from 128 to 255.
      p[3] = opaque ? 255 : static_cast<std::uint8_t>(128 + (noise >> 25));
    }
  }
  return bitmap;
}

void BM_BlurChainStage(benchmark::State& state) {
  auto source = std::make_shared<const engine::Texture>(Illustration(720, 1280, true), "stage");
  const int levels = static_cast<int>(state.range(0));
  for (auto _ : state) {
    engine::BlurChain chain(source, levels);
    benchmark::DoNotOptimize(chain.level(levels).pixels()->pixels.data());
  }
  // Items are source pixels, 921600 an iteration, so the reported rate is pixels per second.
  state.SetItemsProcessed(state.iterations() * 720 * 1280);
}
BENCHMARK(BM_BlurChainStage)->Arg(3)->Arg(engine::kDefaultBlurLevels)->Unit(benchmark::kMillisecond);

void BM_BlurChainTranslucentStage(benchmark::State& state) {
  auto source = std::make_shared<const engine::Texture>(Illustration(720, 1280, false), "stage");
  for (auto _ : state) {
    engine::BlurChain chain(source);
    benchmark::DoNotOptimize(chain.level(chain.maxLevel()).pixels()->pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 720 * 1280);
}
BENCHMARK(BM_BlurChainTranslucentStage)->Unit(benchmark::kMillisecond);

}  // namespace
