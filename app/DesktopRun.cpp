/*
 * Ties a desktop run to its surroundings: it picks the folders, routes the log, reports what is in
 * use and carries the window's geometry from one run to the next. RunGame opens the log scope
 * first, has ConfigureWindow fill the config before the window is made, and calls RememberWindow
 * after play. Trouble with the log file or the geometry only causes a warning, while a missing
 * data folder goes back to the caller as an error.
 */
#include "DesktopRun.h"

#include "RunLog.h"
#include "WindowState.h"
#include "engine/core/Log.h"
#include "engine/sdl/SdlWindowPlatform.h"

namespace fs = std::filesystem;

// The option parser checks --scale against its own pair of limits; if they drift from the
// engine's, the build stops here.
static_assert(kMinScale == engine::kMinWindowScale && kMaxScale == engine::kMaxWindowScale,
              "--scale takes the scales a window can have");

RunFolders FindRunFolders(const Options& options, const userfolders::Getenv& env, std::string* error) {
  RunFolders folders;
  folders.state = userfolders::StateFolder(env);
  // `pictures` stays empty on this path, which stands for Pictures inside the data folder. `state`
  // is already set, so the log keeps its usual place.
  if (!options.dataDir.empty()) {
    folders.data = options.dataDir;
    return folders;
  }
  folders.data = userfolders::DataFolder(env);
  folders.pictures = userfolders::PicturesFolder(env);
  if (folders.data.empty())
    *error =
        "no folder for the game's data: HOME is unset and the password database names no home folder; "
        "set XDG_DATA_HOME or pass --data-dir DIR";
  return folders;
}

RunLogScope::RunLogScope(const fs::path& stateDir, bool verbose) {
  engine::SetLogVerbose(verbose);
  std::string error;
  file_ = OpenRunLog(stateDir, &error);
  if (file_)
    engine::SetLogFile(file_.get());
  else
    engine::LogWarning("no log file: " + error);
}

// The log is detached from the file before file_ closes it, because members are destroyed only
// after this body has run.
RunLogScope::~RunLogScope() {
  engine::FlushLog();
  engine::SetLogFile(-1);
}

void ReportStartup(const fs::path& assets, const RunFolders& folders, engine::Platform& platform, bool headless) {
  engine::LogDetail("veyrin " VEYRIN_VERSION);
  engine::LogDetail("assets: " + assets.string());
  engine::LogDetail("data: " + folders.data.string());
  engine::LogDetail("pictures: " + (folders.pictures.empty() ? folders.data / "Pictures" : folders.pictures).string());
  if (!folders.state.empty()) engine::LogDetail("log: " + (folders.state / kRunLogName).string());
  if (headless) {
    engine::LogDetail("video driver: none (headless), renderer: software");
    engine::LogDetail("sound device: none (headless)");
    return;
  }
  // This cast relies on the headless return above: MakePlatform builds an SdlWindowPlatform in the
  // other case.
  auto& window = static_cast<engine::SdlWindowPlatform&>(platform);
  const std::string& why = window.rendererReason();
  engine::LogDetail("video driver: " + window.videoDriverName() + ", renderer: " + window.rendererName() +
                    (why.empty() ? "" : " (" + why + ")"));
  const std::string sound = window.audioDeviceName();
  engine::LogDetail("sound device: " + (sound.empty() ? std::string("none") : sound));
}

void ConfigureWindow(engine::SdlWindowConfig& config, const Options& options, const fs::path& dataDir,
                     const fs::path& assets) {
  config.iconFile = assets / kWindowIconAsset;
  config.fullscreen = options.fullscreen;
  switch (options.renderer) {
    case Options::Renderer::Auto: config.renderer = engine::SdlWindowConfig::Renderer::Auto; break;
    case Options::Renderer::Software: config.renderer = engine::SdlWindowConfig::Renderer::Software; break;
    case Options::Renderer::OpenGl: config.renderer = engine::SdlWindowConfig::Renderer::OpenGl; break;
  }
  // A --screen size is given in pixels, so the display's scale must not change it.
  config.followDpi = !options.screen;
  config.scale = options.scale;
  // The size asked for on the command line wins over the one remembered: --screen's with its
  // place too, --scale's at the place remembered.
  if (options.screen || dataDir.empty()) return;
  std::string error;
  config.remembered = LoadWindowState(dataDir, &error);
  if (!error.empty()) engine::LogWarning(error + "; the window opens at its default place");
}

void RememberWindow(const engine::SdlWindowPlatform& window, const fs::path& dataDir) {
  if (dataDir.empty()) return;
  std::string error;
  if (!SaveWindowState(dataDir, window.geometry(), &error))
    engine::LogWarning("the window's place is not kept: " + error);
}
