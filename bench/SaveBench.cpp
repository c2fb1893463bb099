#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "BenchBoard.h"
#include "GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/ResourceStore.h"
#include "engine/core/services/Services.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/services/DeviceGallery.h"
#include "scenes/GameScenes.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A fresh folder under the system's temporary one, removed with its files when it goes.
struct ScratchFolder {
  ScratchFolder() {
    std::string name = (fs::temp_directory_path() / "veyrin-bench-XXXXXX").string();
    if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a scratch folder");
    path = name;
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// Saving an illustration (720 x 1280, as the gallery's button does) into the album, one frame
// stepped at a time until the completion arrives. "call_ms" is how long the save call holds
// the main thread, "longest_step_ms" the longest the main thread is held at once (the call or
// any frame after it: the freeze a player sees), and the benchmark's own time the whole save
// up to its completion.
void BM_GallerySaveIllustration(benchmark::State& state) {
  const fs::path assets = VEYRIN_BENCH_ASSET_DIR;
  ScratchFolder data;
  engine::HeadlessPlatform platform(assets);
  engine::EngineConfig config;
  config.assetDir = assets;
  config.dataDir = data.path;
  config.seeded = true;
  engine::Engine engine(config, &platform);
  engine::InstallDeviceGallery(std::make_unique<engine::LocalDeviceGallery>());
  const auto sprite = engine::Resources().LoadSprite("Images/Illust/illust_101");
  if (!sprite || !sprite->texture) {
    state.SkipWithError("the illustration is missing");
    return;
  }
  double callSeconds = 0, longestSeconds = 0;
  int n = 0;
  for (auto _ : state) {
    bool done = false, saved = false;
    const auto start = Clock::now();
    engine::DeviceGallery().SaveImageToGallery(*sprite->texture, "Veyrin", "shot" + std::to_string(n++),
                                               [&](bool success, const std::string&) {
                                                 done = true;
                                                 saved = success;
                                               });
    const double call = Seconds(Clock::now() - start);
    double longest = call;
    while (!done) {
      const auto frame = Clock::now();
      engine.Step(1.f / 60.f);
      longest = std::max(longest, Seconds(Clock::now() - frame));
    }
    if (!saved) state.SkipWithError("the save failed");
    callSeconds += call;
    longestSeconds += longest;
  }
  state.counters["call_ms"] = benchmark::Counter(callSeconds * 1e3 / static_cast<double>(state.iterations()));
  state.counters["longest_step_ms"] =
      benchmark::Counter(longestSeconds * 1e3 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GallerySaveIllustration)->Unit(benchmark::kMillisecond)->UseRealTime();

// Encoding and writing one frame as the script's `screenshot` does, of the 30-card board (stage
// 5) at the design size; "bytes" is the file's size.
void BM_ScreenshotEncode(benchmark::State& state) {
  ScratchFolder out;
  bench_board::ThirtyCardBoard board;
  engine::Engine& engine = board.engine;
  engine::HeadlessPlatform& platform = board.platform;
  engine.Draw();
  const auto frame = platform.ReadFrame();
  if (!frame) {
    state.SkipWithError("no frame to read");
    return;
  }
  const fs::path file = out.path / "shot.png";
  for (auto _ : state) {
    std::string why;
    if (!platform.codec().WritePng(*frame, file, &why)) state.SkipWithError(why.c_str());
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(file));
}
BENCHMARK(BM_ScreenshotEncode)->Unit(benchmark::kMillisecond);

}  // namespace
