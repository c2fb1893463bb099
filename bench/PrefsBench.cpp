#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "engine/core/Prefs.h"

// Reading a preferences file and answering the `prefs` script command, by the number of keys
// the store holds: each should grow in step with the keys (the answer once took a minute for
// 300,000 of them).
namespace {

namespace fs = std::filesystem;

// A file of `keys` integer preferences, written once per size into a scratch folder.
struct PrefsFile {
  explicit PrefsFile(int keys) {
    std::string name = (fs::temp_directory_path() / "veyrin-bench-XXXXXX").string();
    if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a scratch folder");
    folder = name;
    path = folder / "prefs.json";
    std::string text = "{";
    for (int i = 0; i < keys; ++i) text += (i ? ",\"key" : "\"key") + std::to_string(i) + "\":" + std::to_string(i);
    std::ofstream(path, std::ios::binary) << text << "}";
  }
  ~PrefsFile() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  fs::path folder, path;
};

void BM_PrefsLoad(benchmark::State& state) {
  PrefsFile file(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    engine::Prefs prefs(file.path);
    benchmark::DoNotOptimize(prefs.Load());
  }
  state.SetComplexityN(state.range(0));
}

void BM_PrefsAnswer(benchmark::State& state) {
  PrefsFile file(static_cast<int>(state.range(0)));
  engine::Prefs prefs(file.path);
  if (!prefs.Load()) state.SkipWithError("the file did not load");
  for (auto _ : state) {
    const nlohmann::ordered_json answer = {{"ok", true}, {"prefs", prefs.ToJson()}};
    benchmark::DoNotOptimize(answer.dump().size());
  }
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_PrefsLoad)->RangeMultiplier(10)->Range(1000, 300000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_PrefsAnswer)->RangeMultiplier(10)->Range(1000, 300000)->Unit(benchmark::kMillisecond)->Complexity();
