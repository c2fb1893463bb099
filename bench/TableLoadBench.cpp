/*
 * Times how long the game's data tables take to load, either in one pass or table by table, from
 * the shipped resource and from generated ones. The benchmark functions choose a folder and a load
 * function and hand both to RunLoads, which starts an engine on that folder and repeats the load.
 * For the large cases a GeneratedAssets object first writes a synthetic BaseTable.json and must
 * outlive the run, since its destructor deletes the folder.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "data/BaseTable.h"
#include "engine/core/Engine.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// As start-up loads them: one reading of the resource for the seven tables.
void LoadAllTables() { BaseTable::LoadAll(true); }

// Each table reading the resource on its own, for comparison.
void LoadTablesOneByOne() {
  BaseTable::Card::Load(true);
  BaseTable::Chapter::Load(true);
  BaseTable::Gallery::Load(true);
  BaseTable::Illust::Load(true);
  BaseTable::Item::Load(true);
  BaseTable::Shop::Load(true);
  BaseTable::Stage::Load(true);
}

std::unique_ptr<engine::Engine> EngineFor(const fs::path& assets) {
  engine::EngineConfig config;
  config.assetDir = assets;
  return std::make_unique<engine::Engine>(config);
}

// Checks for the resource before starting an engine, so a folder without it is reported as skipped
// instead of being timed.
void RunLoads(benchmark::State& state, const fs::path& assets, void (*load)() = LoadAllTables) {
  if (!fs::is_regular_file(assets / "BaseTable.json")) {
    state.SkipWithError("no BaseTable.json in the asset folder");
    return;
  }
  // Built outside the timed loop, so start-up is not measured. The load functions take no path:
  // the folder reaches them only through this engine's configuration, so it has to live until the
  // loop ends.
  auto engine = EngineFor(assets);
  const auto bytes = fs::file_size(assets / "BaseTable.json");
  for (auto _ : state) {
    load();
    // Uses the loaded data's address so that the optimiser cannot treat the result as unused.
    benchmark::DoNotOptimize(BaseTable::Stage::GetList().data());
  }
  state.counters["stages"] = static_cast<double>(BaseTable::Stage::GetList().size());
  // Counts the file once per iteration whichever load function runs, so the byte rates of the two
  // ways of loading compare directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_LoadAllTables_Shipped(benchmark::State& state) { RunLoads(state, VEYRIN_BENCH_ASSET_DIR); }
BENCHMARK(BM_LoadAllTables_Shipped)->Unit(benchmark::kMicrosecond);

void BM_LoadTablesOneByOne_Shipped(benchmark::State& state) {
  RunLoads(state, VEYRIN_BENCH_ASSET_DIR, LoadTablesOneByOne);
}
BENCHMARK(BM_LoadTablesOneByOne_Shipped)->Unit(benchmark::kMicrosecond);

// Rows count from 1 and cells are whatever cellOf returns, here strings even for numbers:
// Column(3, n) gives ["1","2","3"].
Json Column(int rows, auto cellOf) {
  Json cells = Json::array();
  for (int i = 1; i <= rows; ++i) cells.push_back(cellOf(i));
  return cells;
}

std::string GeneratedResource(int stages) {
  auto n = [](int i) { return std::to_string(i); };
  Json stage;
  stage["id:int"] = Column(stages, n);
  // Five stages to a group: stages 1 to 5 get group 1 and stage 6 gets (6 - 1) / 5 + 1 = 2. The
  // number column restarts with it, as (6 - 1) % 5 + 1 = 1.
  stage["groupId:int"] = Column(stages, [](int i) { return std::to_string((i - 1) / 5 + 1); });
  stage["illustId:int"] = Column(stages, [](int i) { return std::to_string(100 + i); });
  stage["number:int"] = Column(stages, [](int i) { return std::to_string((i - 1) % 5 + 1); });
  stage["level:int"] = Column(stages, [](int i) { return std::to_string(i % 7); });
  // A list is one string cell, not a JSON array: row 2 holds "[200, 400, 600]".
  stage["scores:list<int>"] = Column(stages, [](int i) {
    return "[" + std::to_string(100 * i) + ", " + std::to_string(200 * i) + ", " + std::to_string(300 * i) + "]";
  });
  stage["rewards:list<int>"] = Column(stages, [](int i) { return "[" + std::to_string(i % 3) + ", 10]"; });
  stage["cardGroupId:int"] = Column(stages, [](int i) { return std::to_string(i % 4 + 1); });
  stage["time:int"] = Column(stages, [](int) { return std::string("60"); });
  // The blanks around the digit are part of the cell, so the integer reading is also exercised on
  // padded text.
  stage["lookTime:int"] = Column(stages, [](int) { return std::string(" 3 "); });
  // Chains the stages: stage 1 gets 0 and every later one the id just before its own.
  stage["prevStageId:int"] = Column(stages, [](int i) { return std::to_string(i - 1); });

  const int few = 20;
  // A braced list whose elements are all pairs starting with a string becomes a JSON object, and
  // ordered_json keeps the keys in the order written here.
  Json tables{
      {"Card", {{"id:int", Column(few, n)}, {"group:int", Column(few, n)}, {"filename:string", Column(few, n)}}},
      {"Chapter",
       {{"id:int", Column(3, n)},
        {"description:string", Column(3, n)},
        {"thumbnailname:string", Column(3, n)},
        {"name:string", Column(3, n)},
        {"age:int", Column(3, n)},
        {"comment:string", Column(3, n)},
        {"prevStageId:int", Column(3, n)},
        {"job:string", Column(3, n)}}},
      {"Gallery",
       {{"id:int", Column(few, n)},
        {"group:int", Column(few, n)},
        {"illustId:int", Column(few, n)},
        {"lockDescription:string", Column(few, n)}}},
      {"Illust", {{"id:int", Column(few, n)}, {"filename:string", Column(few, n)}}},
      {"Item",
       {{"id:int", Column(few, n)},
        {"type:int", Column(few, n)},
        {"name:string", Column(few, n)},
        {"description:string", Column(few, n)},
        {"filename:string", Column(few, n)}}},
      {"Shop",
       {{"id:int", Column(few, n)},
        {"type:int", Column(few, n)},
        {"rewards:list<int>", Column(few, [](int i) { return "[" + std::to_string(i) + "]"; })},
        {"price:int", Column(few, n)},
        {"isIap:bool", Column(few, [](int i) { return std::string(i % 2 ? "true" : "false"); })},
        {"googleproductid:string", Column(few, n)},
        {"appleproductid:string", Column(few, n)}}},
      {"Stage", stage},
  };
  return Json{{"jsonObject", tables}}.dump();
}

// A temporary asset folder holding only the generated resource.
class GeneratedAssets {
 public:
  explicit GeneratedAssets(int stages)
      : dir_(fs::temp_directory_path() / ("veyrin_table_bench_" + std::to_string(stages))) {
    fs::create_directories(dir_);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before RunLoads asks for its size.
    std::ofstream(dir_ / "BaseTable.json", std::ios::binary | std::ios::trunc) << GeneratedResource(stages);
  }
  ~GeneratedAssets() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

void BM_LoadAllTables_TenThousandStages(benchmark::State& state) {
  // Written before the timed loop starts, so generating the rows does not count towards the
  // result.
  GeneratedAssets assets(10000);
  RunLoads(state, assets.dir());
}
BENCHMARK(BM_LoadAllTables_TenThousandStages)->Unit(benchmark::kMillisecond);

void BM_LoadAllTables_HundredThousandStages(benchmark::State& state) {
  GeneratedAssets assets(100000);
  RunLoads(state, assets.dir());
}

void BM_LoadTablesOneByOne_HundredThousandStages(benchmark::State& state) {
  GeneratedAssets assets(100000);
  RunLoads(state, assets.dir(), LoadTablesOneByOne);
}
BENCHMARK(BM_LoadTablesOneByOne_HundredThousandStages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAllTables_HundredThousandStages)->Unit(benchmark::kMillisecond);

}  // namespace
