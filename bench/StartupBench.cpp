#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "BenchAssets.h"
#include "GameApp.h"
#include "data/BaseTable.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/headless/HeadlessPlatform.h"
#include "scenes/GameScenes.h"
#include "screens/MainPanelScript.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The built assets with a table of `stages` stages in chapters of five, kept beside them (hard
// links need the same file system): every file linked, a background linked for each chapter,
// the stages and chapters repeating the shipped ones, the other tables as shipped.
fs::path GeneratedAssets(int stages) {
  const fs::path shippedDir = VEYRIN_BENCH_ASSET_DIR;
  const fs::path dir = shippedDir.parent_path() / ("bench_assets_" + std::to_string(stages));
  if (fs::is_regular_file(dir / "BaseTable.json")) return dir;
  bench_assets::LinkBuiltAssetsExceptTable(dir);
  std::ifstream in(shippedDir / "BaseTable.json", std::ios::binary);
  Json tables = Json::parse(in)["jsonObject"];
  const Json shippedStages = tables["Stage"], shippedChapters = tables["Chapter"];
  const int shippedChapterCount = static_cast<int>(shippedChapters["id:int"].size());
  constexpr int kPerChapter = 5;
  const int chapters = (stages + kPerChapter - 1) / kPerChapter;

  Json stage = Json::object();
  for (auto& [header, cells] : shippedStages.items()) stage[header] = Json::array();
  for (int i = 1; i <= stages; ++i) {
    const int chapter = (i - 1) / kPerChapter + 1, number = (i - 1) % kPerChapter + 1;
    const int row = ((chapter - 1) % shippedChapterCount) * kPerChapter + number - 1;
    for (auto& [header, cells] : shippedStages.items()) stage[header].push_back(cells[row]);
    auto set = [&](const char* header, int value) { stage[header].back() = std::to_string(value); };
    set("id:int", i);
    set("groupId:int", chapter);
    set("number:int", number);
    set("prevStageId:int", i - 1);
  }
  Json chapter = Json::object();
  for (auto& [header, cells] : shippedChapters.items()) chapter[header] = Json::array();
  for (int c = 1; c <= chapters; ++c) {
    const int row = (c - 1) % shippedChapterCount;
    for (auto& [header, cells] : shippedChapters.items()) chapter[header].push_back(cells[row]);
    chapter["id:int"].back() = std::to_string(c);
    chapter["prevStageId:int"].back() = std::to_string((c - 1) * kPerChapter);
    char name[48];
    std::snprintf(name, sizeof name, "background_%02d.png", c);
    char shipped[48];
    std::snprintf(shipped, sizeof shipped, "background_%02d.png", row + 1);
    if (c > shippedChapterCount)
      bench_assets::Link(shippedDir / "Images/backgrounds" / shipped, dir / "Images/backgrounds" / name);
  }
  tables["Stage"] = std::move(stage);
  tables["Chapter"] = std::move(chapter);
  std::ofstream(dir / "BaseTable.json", std::ios::binary | std::ios::trunc) << Json{{"jsonObject", tables}}.dump();
  return dir;
}

// A headless game of the asset folder, from a cold start (no table loaded yet).
struct Game {
  std::unique_ptr<engine::HeadlessPlatform> platform;
  std::unique_ptr<engine::Engine> engine;

  static constexpr float kFrame = 1.f / 60.f;

  Game(const fs::path& assets, const fs::path& data) {
    platform = std::make_unique<engine::HeadlessPlatform>(assets);
    engine::EngineConfig config;
    config.assetDir = assets;
    config.dataDir = data;
    config.seeded = true;
    config.culture = "en-US";
    engine = std::make_unique<engine::Engine>(config, platform.get());
    engine->prefs().Load();
    RegisterGameScenes(engine->scenes());
    BootGame(std::nullopt);
  }
  ~Game() {
    engine.reset();
    platform.reset();
  }

  bool StepUntil(const char* scene) {
    for (int i = 0; i < 1200; ++i) {
      if (engine::Scene* active = engine->scenes().activeScene(); active && active->name() == scene) return true;
      engine->Step(kFrame);
    }
    return false;
  }
  // Pointer down and up at the object's centre; false when there is none.
  bool Tap(const char* path) {
    engine::SceneObject* target = engine->scenes().FindPath(path);
    if (!target || !target->activeInHierarchy()) return false;
    const engine::Vec2 at = target->WorldRect().Center();
    engine->ui().Inject({engine::InputKind::PointerDown, at});
    engine->ui().Inject({engine::InputKind::PointerUp, at});
    return true;
  }
  // Through the title and its tap to the lobby, two frames after it shows; the fault otherwise.
  std::string ToLobby() {
    if (!StepUntil("TitleScene")) return "the title did not show";
    engine->Step(kFrame);
    if (!Tap("Canvas/Start")) return "the title has no start control";
    if (!StepUntil("MainScene")) return "the lobby did not show";
    engine->Step(kFrame);
    engine->Step(kFrame);
    return {};
  }
};

void WriteProgress(const fs::path& data, int clearedStages) {
  fs::remove_all(data);
  fs::create_directories(data);
  std::string clears;
  for (int i = 1; i <= clearedStages; ++i)
    clears += (i > 1 ? "," : "") + std::string("\\\"") + std::to_string(i) + "\\\":1";
  std::ofstream(data / "prefs.json") << R"({"user-data":"{\"clearStageDataSet\":{)" << clears << R"(}}"})";
}

// From a cold start (no table loaded yet) through the title and its tap to the lobby of a
// player who cleared stages 1 to 3, two frames after the lobby shows.
void RunStartup(benchmark::State& state, const fs::path& assets) {
  if (!fs::is_regular_file(assets / "BaseTable.json")) {
    state.SkipWithError("no BaseTable.json in the asset folder");
    return;
  }
  const fs::path data = fs::temp_directory_path() / "veyrin_startup_bench";
  std::size_t stageItems = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench_assets::ForgetTables();
    WriteProgress(data, 3);
    state.ResumeTiming();

    auto game = std::make_unique<Game>(assets, data);
    if (const std::string fault = game->ToLobby(); !fault.empty()) {
      state.SkipWithError(fault.c_str());
      break;
    }
    MainPanelScript* lobby = game->engine->scenes().FindObjectOfType<MainPanelScript>();
    stageItems = lobby ? lobby->stageItemList.size() : 0;

    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  state.counters["stages"] = static_cast<double>(BaseTable::Stage::GetList().size());
  state.counters["items"] = static_cast<double>(stageItems);
  fs::remove_all(data);
}

double RssMegaBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kb = 0;
      status >> kb;
      return kb / 1024.0;
    }
    status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return 0;
}

// Run each in its own process (--benchmark_filter), so that its RSS is its own.
// The lobby of a player who cleared the first 51 chapters' stages, paged back 50 chapters
// with the left arrow as a player taps it, each page given the frames of its slide. The time
// is the paging's; the counters are the RSS once the lobby shows and after the last page.
void RunPaging(benchmark::State& state, const fs::path& assets) {
  if (!fs::is_regular_file(assets / "BaseTable.json")) {
    state.SkipWithError("no BaseTable.json in the asset folder");
    return;
  }
  constexpr int kPages = 50;
  const fs::path data = fs::temp_directory_path() / "veyrin_paging_bench";
  double firstRss = 0, lastRss = 0;
  int paged = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench_assets::ForgetTables();
    WriteProgress(data, (kPages + 1) * 5);
    auto game = std::make_unique<Game>(assets, data);
    if (const std::string fault = game->ToLobby(); !fault.empty()) {
      state.SkipWithError(fault.c_str());
      break;
    }
    if (state.range(0) >= 0)
      game->engine->resources().SetImageBudgetBytes(static_cast<std::size_t>(state.range(0)) << 20);
    firstRss = RssMegaBytes();
    state.ResumeTiming();

    paged = 0;
    for (int page = 0; page < kPages && game->Tap("Canvas/Main/Chapters/Left/Arrow"); ++page, ++paged)
      for (int frame = 0; frame < 20; ++frame) game->engine->Step(Game::kFrame);

    state.PauseTiming();
    lastRss = RssMegaBytes();
    game.reset();
    state.ResumeTiming();
  }
  state.SetLabel(state.range(0) < 0 ? "default image budget" : std::to_string(state.range(0)) + " MB image budget");
  state.counters["pages"] = paged;
  state.counters["first_rss_MB"] = firstRss;
  state.counters["last_rss_MB"] = lastRss;
  fs::remove_all(data);
}

void BM_StartupToLobby_Shipped(benchmark::State& state) { RunStartup(state, VEYRIN_BENCH_ASSET_DIR); }
BENCHMARK(BM_StartupToLobby_Shipped)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartupToLobby_HundredThousandStages(benchmark::State& state) { RunStartup(state, GeneratedAssets(100000)); }
BENCHMARK(BM_StartupToLobby_HundredThousandStages)->Unit(benchmark::kMillisecond)->UseRealTime();

// The shipped table has eight chapters: the arrow is gone after seven pages.
void BM_LobbyPaging_Shipped(benchmark::State& state) { RunPaging(state, VEYRIN_BENCH_ASSET_DIR); }
BENCHMARK(BM_LobbyPaging_Shipped)->Arg(-1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_LobbyPaging_HundredThousandStages(benchmark::State& state) { RunPaging(state, GeneratedAssets(100000)); }
// -1: the store's default image budget; 0: only the images the screen holds, which shows
// what the paging itself keeps.
BENCHMARK(BM_LobbyPaging_HundredThousandStages)
    ->Arg(-1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
