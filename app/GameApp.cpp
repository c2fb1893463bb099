#include "GameApp.h"

#include <iostream>
#include <memory>
#include <sstream>
#include <tuple>

#include "DataFolderLock.h"
#include "DesktopRun.h"
#include "ScriptRunner.h"
#include "WindowState.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"
#include "engine/core/Scene.h"
#include "engine/core/services/Services.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/sdl/SdlLocale.h"
#include "engine/sdl/SdlWindowPlatform.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/Analytics.h"
#include "engine/services/LocalServices.h"
#include "engine/services/StaleFiles.h"
#include "play/GameManager.h"
#include "scenes/GameScenes.h"

namespace {
int Report(const std::string& what) {
  std::cerr << "veyrin: " << what << std::endl;
  engine::LogToFile(engine::LogLevel::Error, what);
  return 1;
}

std::unique_ptr<engine::Platform> MakePlatform(const Options& options, const std::filesystem::path& assets,
                                               const std::filesystem::path& dataDir) {
  if (options.headless) {
    engine::Vec2 screen{engine::kDesignWidth, engine::kDesignHeight};
    if (options.screen)
      screen = {static_cast<float>(options.screen->first), static_cast<float>(options.screen->second)};
    return std::make_unique<engine::HeadlessPlatform>(assets, screen);
  }
  engine::SdlWindowConfig config;
  config.title = "Veyrin";
  config.assetDir = assets;
  if (options.screen) std::tie(config.width, config.height) = *options.screen;
  ConfigureWindow(config, options, dataDir, assets);
  return std::make_unique<engine::SdlWindowPlatform>(config);
}
}  // namespace

int RunGame(const Options& options, const std::filesystem::path& executable) {
  // Read whole before anything starts, and only from a regular file: a folder, a FIFO or a
  // device named by mistake is a usage error, never a hang. "-" is the stream to read from.
  std::istringstream scriptFile;
  if (options.script && *options.script != "-") {
    std::string text;
    if (auto fault = engine::ReadRegularFile(*options.script, text)) {
      std::cerr << "veyrin: cannot read the script " << *options.script << ": " << *fault << std::endl;
      return 2;
    }
    scriptFile.str(std::move(text));
  }

  std::string folderError, assetError;
  const userfolders::Getenv env = userfolders::SystemEnvironment();
  // First, so what finding the folders has to say is in the log too.
  const RunLogScope log(userfolders::StateFolder(env), options.verbose);
  const RunFolders folders = FindRunFolders(options, env, &folderError);
  const std::filesystem::path assets =
      options.assetDir.empty() ? FindAssetDir(executable, &assetError) : options.assetDir;
  if (assets.empty()) return Report(assetError);
  std::error_code ec;
  if (!std::filesystem::is_directory(assets, ec))
    return Report("the asset folder " + assets.string() + " does not exist; build the game or pass --assets DIR");
  if (folders.data.empty()) return Report(folderError);

  std::unique_ptr<engine::Platform> platform;
  try {
    platform = MakePlatform(options, assets, folders.data);
  } catch (const engine::NoDisplayError&) {
    // Not a fault of the game but of where it was started; the usage-error status says so.
    std::cerr << "veyrin: no display: set DISPLAY, or run with --headless" << std::endl;
    return 2;
  } catch (const std::exception& e) {
    return Report(std::string("cannot set up the display: ") + e.what());
  }

  // Before anything reads or writes the data folder: a second game on it would overwrite the
  // first one's preferences. Held until the game ends, after the engine has saved.
  const std::filesystem::path& dataDir = folders.data;
  DataFolderLock lock;
  std::string lockError;
  switch (lock.Acquire(dataDir, &lockError)) {
    case DataFolderLock::Outcome::Held: break;
    case DataFolderLock::Outcome::InUse:
      std::cerr << "veyrin: " << AlreadyRunningMessage(dataDir) << std::endl;
      return 2;
    case DataFolderLock::Outcome::Failed: return Report(lockError);
  }
  // No other run writes these folders now: what a crashed one left half-written goes.
  engine::RemoveLeftovers({dataDir,
                           {engine::kPrefsFileName, kWindowStateFile},
                           {engine::LocalDeviceGallery::PlaceOfAlbum(dataDir, "Veyrin", folders.pictures)}});

  engine::EngineConfig config;
  config.assetDir = assets;
  config.dataDir = dataDir;
  config.seeded = options.seed.has_value();
  config.seed = options.seed.value_or(0);
  config.version = VEYRIN_VERSION;
  config.productName = "Veyrin";
  // --culture first, then the player's preferred languages.
  config.culture =
      options.culture.empty() ? engine::PreferredCulture() : engine::Application::CanonicalCulture(options.culture);
  ReportStartup(assets, folders, *platform, options.headless);
  // A script must see the same frames on every machine, a save's toast among them.
  engine::UseLocalServices({.picturesFolder = folders.pictures, .galleryLockstep = options.script.has_value()});
  engine::Engine engine(config, platform.get());
  if (options.ads) {
    std::string why;
    auto settings = engine::ParseAdNetworkSettings(*options.ads, &why);
    if (!settings) return Report("--ads: " + why);
    engine::InstallAdNetwork(std::make_unique<engine::LocalAdNetwork>(*settings));
  }
  if (options.analyticsFails)
    engine::InstallAnalytics(std::make_unique<engine::LocalAnalytics>(engine::DefaultAnalyticsSettings(true)));
  std::string prefsError;
  if (!engine.prefs().Load(&prefsError)) engine::LogWarning(prefsError);
  RegisterGameScenes(engine.scenes());

  try {
    BootGame(options.stage);
  } catch (const std::exception& e) {
    return Report(std::string("cannot start: ") + e.what());
  }

  if (options.script) {
    ScriptRunner runner(engine, options.frameSeconds, std::cout);
    if (options.headless) {
      auto* headless = static_cast<engine::HeadlessPlatform*>(platform.get());
      runner.SetScreenControl({[headless](engine::Vec2 size) { headless->SetScreenSize(size); },
                               [headless](engine::Insets insets) { headless->SetSafeAreaInsets(insets); }});
    }
    std::istream& in = *options.script == "-" ? std::cin : scriptFile;
    const int status = runner.Run(in);
    // A scripted window is a window too: what the script left is kept, as after play.
    if (!options.headless) RememberWindow(static_cast<engine::SdlWindowPlatform&>(*platform), dataDir);
    return status;
  }
  if (options.headless) return Report("--headless needs --script to know what to play");

  auto* window = static_cast<engine::SdlWindowPlatform*>(platform.get());
  int status = 0;
  window->Run(
      [&](float realSeconds) {
        try {
          engine.Step(realSeconds);
        } catch (const std::exception& e) {
          status = Report(std::string("stopped: ") + e.what());
          return false;
        }
        return !engine.application().quitRequested();
      },
      engine.time().targetFrameRate(),
      // Half a second without a change in the picture.
      [&] { return engine.stillStreak() >= 30; }, [&] { return engine.newSceneUnshown(); });
  RememberWindow(*window, dataDir);
  return status;
}
