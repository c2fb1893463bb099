#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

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

void ForgetTables() {
  BaseTable::Card::ResetForTests();
  BaseTable::Chapter::ResetForTests();
  BaseTable::Gallery::ResetForTests();
  BaseTable::Illust::ResetForTests();
  BaseTable::Item::ResetForTests();
  BaseTable::Shop::ResetForTests();
  BaseTable::Stage::ResetForTests();
}

void Link(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::remove(to, ec);
  fs::create_hard_link(from, to, ec);
  if (ec) fs::copy_file(from, to);
}

// The built assets with a table of `stages` stages in chapters of five, kept beside them (hard
// links need the same file system): every file linked, a background linked for each chapter,
// the stages and chapters repeating the shipped ones, the other tables as shipped.
fs::path GeneratedAssets(int stages) {
  const fs::path shippedDir = VEYRIN_BENCH_ASSET_DIR;
  const fs::path dir = shippedDir.parent_path() / ("bench_assets_" + std::to_string(stages));
  if (fs::is_regular_file(dir / "BaseTable.json")) return dir;
  for (const auto& entry : fs::recursive_directory_iterator(shippedDir)) {
    const fs::path to = dir / fs::relative(entry.path(), shippedDir);
    if (entry.is_directory())
      fs::create_directories(to);
    else if (entry.path().filename() != "BaseTable.json")
      Link(entry.path(), to);
  }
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
    if (c > shippedChapterCount) Link(shippedDir / "Images/backgrounds" / shipped, dir / "Images/backgrounds" / name);
  }
  tables["Stage"] = std::move(stage);
  tables["Chapter"] = std::move(chapter);
  std::ofstream(dir / "BaseTable.json", std::ios::binary | std::ios::trunc) << Json{{"jsonObject", tables}}.dump();
  return dir;
}

// From a cold start (no table loaded yet) through the title and its tap to the lobby of a
// player who cleared stages 1 to 3, two frames after the lobby shows.
void RunStartup(benchmark::State& state, const fs::path& assets) {
  if (!fs::is_regular_file(assets / "BaseTable.json")) {
    state.SkipWithError("no BaseTable.json in the asset folder");
    return;
  }
  const fs::path data = fs::temp_directory_path() / "veyrin_startup_bench";
  constexpr float kFrame = 1.f / 60.f;
  std::size_t stageItems = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ForgetTables();
    fs::remove_all(data);
    fs::create_directories(data);
    std::ofstream(data / "prefs.json") << R"({"user-data":"{\"clearStageDataSet\":{\"1\":1,\"2\":1,\"3\":1}}"})";
    state.ResumeTiming();

    auto platform = std::make_unique<engine::HeadlessPlatform>(assets);
    engine::EngineConfig config;
    config.assetDir = assets;
    config.dataDir = data;
    config.seeded = true;
    config.culture = "en-US";
    auto engine = std::make_unique<engine::Engine>(config, platform.get());
    engine->prefs().Load();
    RegisterGameScenes(engine->scenes());
    BootGame(std::nullopt);
    auto stepUntil = [&](const char* scene) {
      for (int i = 0; i < 1200; ++i) {
        if (engine::Scene* active = engine->scenes().activeScene(); active && active->name() == scene) return true;
        engine->Step(kFrame);
      }
      return false;
    };
    if (!stepUntil("TitleScene")) {
      state.SkipWithError("the title did not show");
      break;
    }
    engine->Step(kFrame);
    engine::SceneObject* start = engine->scenes().FindPath("Canvas/Start");
    if (!start) {
      state.SkipWithError("the title has no start control");
      break;
    }
    const engine::Vec2 at = start->WorldRect().Center();
    engine->ui().Inject({engine::InputKind::PointerDown, at});
    engine->ui().Inject({engine::InputKind::PointerUp, at});
    if (!stepUntil("MainScene")) {
      state.SkipWithError("the lobby did not show");
      break;
    }
    engine->Step(kFrame);
    engine->Step(kFrame);
    MainPanelScript* lobby = engine->scenes().FindObjectOfType<MainPanelScript>();
    stageItems = lobby ? lobby->stageItemList.size() : 0;

    state.PauseTiming();
    engine.reset();
    platform.reset();
    state.ResumeTiming();
  }
  state.counters["stages"] = static_cast<double>(BaseTable::Stage::GetList().size());
  state.counters["items"] = static_cast<double>(stageItems);
  fs::remove_all(data);
}

void BM_StartupToLobby_Shipped(benchmark::State& state) { RunStartup(state, VEYRIN_BENCH_ASSET_DIR); }
BENCHMARK(BM_StartupToLobby_Shipped)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartupToLobby_HundredThousandStages(benchmark::State& state) { RunStartup(state, GeneratedAssets(100000)); }
BENCHMARK(BM_StartupToLobby_HundredThousandStages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
