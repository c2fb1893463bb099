// The game in a browser page: the engine over the web platform, stepped once per animation
// frame, with the script protocol of --script reachable from the page as veyrin.run(line).
#include <emscripten/emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Boot.h"
#include "ScriptRunner.h"
#include "data/DataCheck.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/services/Services.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/Analytics.h"
#include "engine/web/WebComfort.h"
#include "engine/web/WebGallery.h"
#include "engine/web/WebPackages.h"
#include "engine/web/WebPlatform.h"
#include "engine/web/WebStorage.h"
#include "engine/web/WebTabs.h"
#include "scenes/GameScenes.h"

extern "C" {
char* veyrin_web_language();
void veyrin_web_ready();
void veyrin_web_leave();
void veyrin_web_memory(double* out);
}

namespace {

// The page's assets (packed into the .data file) and the preferences' home in its memory.
constexpr const char* kAssetDir = "/assets";
constexpr const char* kDataDir = "/data";

// They live as long as the page: the browser ends the program, not main.
struct Game {
  std::unique_ptr<engine::WebPlatform> platform;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<ScriptRunner> script;
  double lastTime = 0;
  bool stopped = false;
};
Game* game = nullptr;

std::string BrowserCulture() {
  char* raw = veyrin_web_language();
  std::string name = raw ? raw : "";
  std::free(raw);
  for (char& c : name)
    if (c == '-') c = '_';
  return engine::Application::CultureFromLocaleName(name);
}

// The game's quit (the lobby's "leave?" answered yes) ends it and leaves the page.
void LeaveIfQuit() {
  if (game->stopped || !game->engine->application().quitRequested()) return;
  game->stopped = true;
  emscripten_cancel_main_loop();
  if (!game->engine->prefs().Flush()) engine::LogWarning(game->engine->prefs().lastError());
  veyrin_web_leave();
}

// `memory` in the page: rssKb is the WebAssembly memory's size (HEAP8.length; it only grows)
// plus the JavaScript heap in use where the browser tells it (performance.memory), peakKb the
// same with the most of that heap seen; wasmKb and jsHeapKb apart (jsHeapKb null where not
// told), and heapTopKb the top of the allocator's heap inside the WebAssembly memory, what
// the game has actually taken of it.
nlohmann::ordered_json PageMemory() {
  double figures[3] = {0, -1, -1};
  veyrin_web_memory(figures);
  const auto wasm = static_cast<long long>(figures[0]), js = static_cast<long long>(figures[1]),
             jsPeak = static_cast<long long>(figures[2]);
  const auto top = static_cast<long long>(reinterpret_cast<std::uintptr_t>(sbrk(0)) / 1024);
  nlohmann::ordered_json answer = {{"ok", true},
                                   {"rssKb", wasm + std::max(js, 0LL)},
                                   {"peakKb", wasm + std::max(jsPeak, 0LL)},
                                   {"wasmKb", wasm},
                                   {"heapTopKb", top}};
  answer["jsHeapKb"] = js >= 0 ? nlohmann::ordered_json(js) : nlohmann::ordered_json(nullptr);
  return answer;
}

void Frame() {
  if (game->stopped) return;
  const double now = emscripten_get_now() / 1000.0;
  // A frame after a long pause (the page in the background) counts as one frame, not the pause.
  const float seconds = game->lastTime == 0 ? 1.f / 60 : static_cast<float>(std::min(now - game->lastTime, 0.1));
  game->lastTime = now;
  try {
    game->engine->Step(seconds);
  } catch (const std::exception& e) {
    engine::LogError(std::string("stopped: ") + e.what());
    game->stopped = true;
    emscripten_cancel_main_loop();
  }
  LeaveIfQuit();
}

}  // namespace

// One line of the script protocol (see ScriptRunner.h); the answer's JSON, malloc'd for the page.
extern "C" EMSCRIPTEN_KEEPALIVE char* veyrin_run(const char* line) {
  std::string answer;
  if (!game || !game->script) {
    answer = R"({"ok":false,"error":"the game has not started"})";
  } else {
    bool stop = false, failed = false;
    answer = game->script->Execute(line ? line : "", stop, failed)
                 .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (failed) {
      game->stopped = true;
      emscripten_cancel_main_loop();
    }
    LeaveIfQuit();
  }
  char* out = static_cast<char*>(std::malloc(answer.size() + 1));
  std::memcpy(out, answer.c_str(), answer.size() + 1);
  return out;
}

// The page's loader on a later asset package (web/page/packages.js): how much of it has come, and
// that its files are in the asset folder now, each picture checked as the start-up check would.
extern "C" EMSCRIPTEN_KEEPALIVE void veyrin_package_progress(int index, double received) {
  if (!game || !game->engine) return;
  game->engine->resources().packages().SetReceived(index, received > 0 ? static_cast<std::uint64_t>(received) : 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void veyrin_package_arrived(int index) {
  if (!game || !game->engine) return;
  auto& packages = game->engine->resources().packages();
  const engine::AssetPackages::Package* package = packages.package(index);
  if (!package || package->arrived) return;
  packages.MarkArrived(index);
  for (const std::string& fault : DataCheck::CheckArrived(package->files, DataCheck::ForThisGame()))
    engine::LogError("package " + package->name + ": " + fault);
}

// With `held`, the animation frames stop stepping the game, and only the script's frames and
// wait commands do: a test then plays in game time, whatever the machine's load. The page's
// input is still taken, queued until the next of those frames, and each of them draws.
extern "C" EMSCRIPTEN_KEEPALIVE void veyrin_hold(int held) {
  if (!game || game->stopped) return;
  if (held)
    emscripten_pause_main_loop();
  else
    emscripten_resume_main_loop();
}

// A frame drawn now, without a step: the page was resized or turned, and a still screen or a
// held game would otherwise show the old picture stretched until something changes.
extern "C" EMSCRIPTEN_KEEPALIVE void veyrin_redraw() {
  if (!game || game->stopped || !game->engine->application().visible()) return;
  try {
    game->engine->Draw();
  } catch (const std::exception& e) {
    engine::LogError(std::string("stopped: ") + e.what());
    game->stopped = true;
    emscripten_cancel_main_loop();
  }
}

int main() {
  engine::SetLogName("veyrin");
  game = new Game;
  try {
    game->platform = std::make_unique<engine::WebPlatform>();
  } catch (const std::exception& e) {
    std::cerr << "veyrin: cannot set up the page: " << e.what() << std::endl;
    return 1;
  }
  engine::EngineConfig config;
  config.assetDir = kAssetDir;
  config.dataDir = kDataDir;
  config.version = VEYRIN_VERSION;
  config.productName = "Veyrin";
  config.culture = BrowserCulture();
  // The desktop's house ads and analytics (written to the page's memory), the gallery as
  // downloads, and the browser's vibration and screen wake lock.
  engine::SetServiceFactories({
      .ads = [] { return std::unique_ptr<engine::IAdNetwork>(std::make_unique<engine::LocalAdNetwork>()); },
      .analytics =
          [] {
            return std::unique_ptr<engine::IAnalyticsService>(
                std::make_unique<engine::LocalAnalytics>(engine::DefaultAnalyticsSettings()));
          },
      .gallery = [] { return std::unique_ptr<engine::IDeviceGallery>(std::make_unique<engine::WebGallery>()); },
      .haptics = [] { return std::unique_ptr<engine::IHaptics>(std::make_unique<engine::WebHaptics>()); },
      .screenAwake = [] { return std::unique_ptr<engine::IScreenAwake>(std::make_unique<engine::WebScreenAwake>()); },
  });
  const std::filesystem::path prefsFile = std::filesystem::path(kDataDir) / "prefs.json";
  engine::RestorePrefsFromStorage(prefsFile);
  game->engine = std::make_unique<engine::Engine>(config, game->platform.get());
  game->engine->prefs().SetFileWriter(engine::WritePrefsToStorage);
  std::string prefsError;
  if (!game->engine->prefs().Load(&prefsError)) engine::LogWarning(prefsError);
  RegisterGameScenes(game->engine->scenes());
  // Before the start-up check: what the page brings later counts as on its way, not missing.
  engine::RegisterWebPackages(game->engine->resources().packages());
  try {
    BootGame(std::nullopt);
  } catch (const std::exception& e) {
    std::cerr << "veyrin: cannot start: " << e.what() << std::endl;
    return 1;
  }
  game->script = std::make_unique<ScriptRunner>(*game->engine, 1.f / 60, std::cout);
  game->script->SetElsewhereQuery(engine::TabElsewhere);
  // Another tab plays on this progress: this one holds still under the notice.
  engine::ShowElsewhereNoticeIfNeeded();
  game->script->SetMemoryReader(PageMemory);
  veyrin_web_ready();
  // The browser's animation frames drive the engine; main returns into the page's event loop.
  emscripten_set_main_loop(Frame, 0, 0);
  return 0;
}
