#include <benchmark/benchmark.h>

#include <string>

#include "engine/headless/HeadlessPlatform.h"

namespace {

// A description of `state.range(0)` characters laid out and rendered in the lobby's box, a new
// text each time: a box full of text and a hundred thousand characters should cost about the same.
void BM_DrawLongTextInItsBox(benchmark::State& state) {
  engine::HeadlessPlatform platform(VEYRIN_BENCH_ASSET_DIR);
  std::string words;
  while (words.size() < static_cast<std::size_t>(state.range(0)))
    words += "The keeper climbs the stairs at dusk and lights the lamp. ";
  words.resize(static_cast<std::size_t>(state.range(0)));
  const engine::TextStyle style{24, engine::Color::White(), engine::TextAlign::Left};
  int n = 0;
  for (auto _ : state) {
    const std::string text = std::to_string(n++) + words;
    engine::Canvas& canvas = platform.BeginFrame();
    canvas.DrawText(text, {36, 104, 648, 70}, style);
    platform.EndFrame();
  }
}
BENCHMARK(BM_DrawLongTextInItsBox)->Arg(60)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
