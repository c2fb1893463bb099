#include <cstdio>
#include <filesystem>
#include <fstream>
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
#include "frame/MainSceneScript.h"
#include "play/GameManager.h"
#include "scenes/GameScenes.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
constexpr float kFrame = 1.f / 60.f;

// The built assets with a gallery of `entries` records, each its own illustration: a file name
// of its own for the picture, its silhouette and their thumbnails, hard links to the shipped
// ones in turn, so that no two entries share a decoded image (as in a real, large gallery).
fs::path GalleryAssets(int entries) {
  const fs::path shippedDir = VEYRIN_BENCH_ASSET_DIR;
  const fs::path dir = shippedDir.parent_path() / ("bench_gallery_" + std::to_string(entries));
  if (fs::is_regular_file(dir / "BaseTable.json")) return dir;
  bench_assets::LinkBuiltAssetsExceptTable(dir);
  std::ifstream in(shippedDir / "BaseTable.json", std::ios::binary);
  Json tables = Json::parse(in)["jsonObject"];
  const Json shippedNames = tables["Illust"]["filename:string"];
  Json& illust = tables["Illust"];
  Json gallery = Json::object();
  for (auto& [header, cells] : tables["Gallery"].items()) gallery[header] = Json::array();
  for (int i = 0; i < entries; ++i) {
    const std::string shipped = shippedNames[static_cast<std::size_t>(i) % shippedNames.size()].get<std::string>();
    char name[32];
    std::snprintf(name, sizeof name, "illust_many_%05d", i);
    for (const char* suffix : {".png", "_lock.png"})
      bench_assets::Link(shippedDir / "Images/Illust" / (shipped + suffix),
                         dir / "Images/Illust" / (std::string(name) + suffix));
    for (const char* suffix : {".png", "_lock.png"})
      bench_assets::Link(shippedDir / "Images/Thumbnail" / ("thumbnail_" + shipped + suffix),
                         dir / "Images/Thumbnail" / ("thumbnail_" + std::string(name) + suffix));
    const int id = 100000 + i;
    illust["id:int"].push_back(std::to_string(id));
    illust["filename:string"].push_back(name);
    gallery["id:int"].push_back(std::to_string(i + 1));
    gallery["group:int"].push_back("1");
    gallery["illustId:int"].push_back(std::to_string(id));
    gallery["lockDescription:string"].push_back("Clear a stage to unlock");
  }
  tables["Gallery"] = std::move(gallery);
  std::ofstream(dir / "BaseTable.json", std::ios::binary | std::ios::trunc) << Json{{"jsonObject", tables}}.dump();
  return dir;
}

// The game standing in the lobby over a gallery of `entries`, every other entry unlocked.
class Lobby {
 public:
  explicit Lobby(int entries) : assets_(GalleryAssets(entries)) {
    bench_assets::ForgetTables();
    data_ = fs::temp_directory_path() / "veyrin_gallery_bench";
    fs::remove_all(data_);
    fs::create_directories(data_);
    Json unlocked = Json::array();
    for (int i = 0; i < entries; i += 2) unlocked.push_back(100000 + i);
    const Json progress{{"clearStageDataSet", {{"1", 1}}}, {"illustDataSet", unlocked}};
    std::ofstream(data_ / "prefs.json") << Json{{"user-data", progress.dump()}}.dump();
    platform_ = std::make_unique<engine::HeadlessPlatform>(assets_);
    engine::EngineConfig config;
    config.assetDir = assets_;
    config.dataDir = data_;
    config.seeded = true;
    config.culture = "en-US";
    engine_ = std::make_unique<engine::Engine>(config, platform_.get());
    engine_->prefs().Load();
    RegisterGameScenes(engine_->scenes());
    BootGame(1);
    for (int i = 0; i < 600 && !dealt(); ++i) engine_->Step(kFrame);
    if (!dealt()) return;
    GameManager::i()->Exit();
    hub()->DisablePanel("Ingame");
    Frame();
  }
  ~Lobby() {
    engine_.reset();
    platform_.reset();
    fs::remove_all(data_);
  }
  bool ready() const { return hub() != nullptr && dealt(); }
  MainSceneScript* hub() const { return engine_ ? MainSceneScript::i() : nullptr; }
  engine::Engine& engine() { return *engine_; }
  // One frame as the window would show it: the step, then the drawing.
  void Frame() {
    engine_->Step(kFrame);
    engine_->Draw();
  }

 private:
  bool dealt() const {
    GameManager* gm = engine_->scenes().FindObjectOfType<GameManager>();
    return gm && !gm->cardList.empty();
  }
  fs::path assets_, data_;
  std::unique_ptr<engine::HeadlessPlatform> platform_;
  std::unique_ptr<engine::Engine> engine_;
};

// From the lobby's gallery button to the first frame of the gallery drawn.
void BM_GalleryOpen(benchmark::State& state) {
  Lobby lobby(static_cast<int>(state.range(0)));
  if (!lobby.ready()) {
    state.SkipWithError("the lobby did not show");
    return;
  }
  for (auto _ : state) {
    lobby.hub()->EnablePanel("Gallery");
    lobby.Frame();
    state.PauseTiming();
    lobby.hub()->DisablePanel("Gallery");
    lobby.Frame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GalleryOpen)->Arg(20)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of the open gallery while the wheel turns a notch: ten notches down the list, then
// ten back up (within the shortest list's reach), so that every frame moves the list and new
// entries keep coming into view.
void BM_GalleryScrollFrame(benchmark::State& state) {
  Lobby lobby(static_cast<int>(state.range(0)));
  if (!lobby.ready()) {
    state.SkipWithError("the lobby did not show");
    return;
  }
  lobby.hub()->EnablePanel("Gallery");
  lobby.Frame();
  engine::SceneObject* view = lobby.engine().scenes().FindPath("Canvas/Gallery/Scroll");
  if (!view) {
    state.SkipWithError("the gallery has no scroll view");
    return;
  }
  const engine::Vec2 at = view->WorldRect().Center();
  int frame = 0;
  for (auto _ : state) {
    const float notch = (frame++ / 10) % 2 == 0 ? 1.f : -1.f;
    lobby.engine().ui().Inject(engine::InputEvent::Scroll(at, {0, notch}));
    lobby.Frame();
  }
}
BENCHMARK(BM_GalleryScrollFrame)->Arg(20)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
