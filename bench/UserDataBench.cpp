#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "data/UserData.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"

// Reading and writing the stored progress, by the number of item entries it holds: each
// should grow in step with the entries (a large progress once took a minute to start).
namespace {

namespace fs = std::filesystem;

std::string StoredProgress(int items) {
  std::string text = R"({"clearStageDataSet":{"1":1,"2":1,"3":1},"itemDataSet":{)";
  for (int i = 1; i <= items; ++i) {
    if (i > 1) text += ',';
    text += '"' + std::to_string(i) + "\":" + std::to_string(i % 7);
  }
  return text + R"(},"shopDataSet":{"1":2},"illustDataSet":[101,102,103]})";
}

void SetCounters(benchmark::State& state, std::size_t bytes) {
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_ReadStoredProgress(benchmark::State& state) {
  const std::string text = StoredProgress(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    UserData data = UserData::Parse(text);
    benchmark::DoNotOptimize(data.itemDataSet.size());
  }
  SetCounters(state, text.size());
}
BENCHMARK(BM_ReadStoredProgress)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_WriteStoredProgress(benchmark::State& state) {
  const UserData data = UserData::Parse(StoredProgress(static_cast<int>(state.range(0))));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = data.ToString();
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  SetCounters(state, bytes);
}
BENCHMARK(BM_WriteStoredProgress)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// A preferences file in a temporary folder, removed afterwards.
class PrefsFile {
 public:
  explicit PrefsFile(const std::string& name) : dir_(fs::temp_directory_path() / name) { fs::create_directories(dir_); }
  ~PrefsFile() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }
  fs::path file() const { return dir_ / "prefs.json"; }

 private:
  fs::path dir_;
};

// What a start pays for the progress: the preferences file read from disk, then the progress
// read from it, as Login does.
void BM_LoadProgressFromPrefsFile(benchmark::State& state) {
  PrefsFile prefs("veyrin_userdata_bench_load_" + std::to_string(state.range(0)));
  const std::string json =
      nlohmann::json{{UserData::kPrefsKey, StoredProgress(static_cast<int>(state.range(0)))}}.dump();
  std::ofstream(prefs.file(), std::ios::binary | std::ios::trunc) << json;
  for (auto _ : state) {
    engine::Prefs store(prefs.file());
    if (!store.Load()) {
      state.SkipWithError("the generated preferences file did not load");
      return;
    }
    UserData data = UserData::Parse(store.GetString(UserData::kPrefsKey));
    benchmark::DoNotOptimize(data.itemDataSet.size());
  }
  SetCounters(state, json.size());
}
BENCHMARK(BM_LoadProgressFromPrefsFile)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// What a clear pays: the progress written out and the preferences file replaced.
void BM_SaveProgressToPrefsFile(benchmark::State& state) {
  PrefsFile prefs("veyrin_userdata_bench_save_" + std::to_string(state.range(0)));
  engine::EngineConfig config;
  config.dataDir = prefs.dir();
  engine::Engine engine(config);
  UserData data = UserData::Parse(StoredProgress(static_cast<int>(state.range(0))));
  for (auto _ : state) data.StageClear(1, 1);
  SetCounters(state, fs::file_size(prefs.file()));
}
BENCHMARK(BM_SaveProgressToPrefsFile)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
