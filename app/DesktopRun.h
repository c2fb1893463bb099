#pragma once

#include <filesystem>
#include <string>

#include "Options.h"
#include "UserFolders.h"
#include "engine/core/SafeFile.h"

namespace engine {
class Platform;
class SdlWindowPlatform;
struct SdlWindowConfig;
}  // namespace engine

// The folders of one run. Without --data-dir they follow the XDG rules; with it, everything the
// game writes but its log stays in that folder, saved pictures too (under Pictures/).
struct RunFolders {
  std::filesystem::path data;
  std::filesystem::path pictures;  // empty: `<data>/Pictures`
  std::filesystem::path state;     // the log's; empty when there is no home folder
};
// Empty `data`, with `error` set, when neither --data-dir, XDG_DATA_HOME, HOME nor the password
// database says where the data goes: the current folder is never taken for it.
RunFolders FindRunFolders(const Options& options, const userfolders::Getenv& env, std::string* error);

// While it lives, the log goes to the run's log file (see OpenRunLog) as well, and details go
// to stderr too when `verbose`. When it goes, the log is flushed and the file closed.
class RunLogScope {
 public:
  RunLogScope(const std::filesystem::path& stateDir, bool verbose);
  ~RunLogScope();
  RunLogScope(const RunLogScope&) = delete;
  RunLogScope& operator=(const RunLogScope&) = delete;

 private:
  engine::nofollow::UniqueFd file_;
};

// Says what this run uses: the version, the folders, the video driver, the renderer and the
// sound device (details: on stderr with --verbose, and always in the log file).
void ReportStartup(const std::filesystem::path& assets, const RunFolders& folders, engine::Platform& platform,
                   bool headless);

// The window as the player left it (from the data folder), full screen when asked, the icon
// from the assets, and a default size that follows the display's scale unless --screen or
// --scale says.
void ConfigureWindow(engine::SdlWindowConfig& config, const Options& options, const std::filesystem::path& dataDir,
                     const std::filesystem::path& assets);
// Keeps the window's place, size and full screen for the next run.
void RememberWindow(const engine::SdlWindowPlatform& window, const std::filesystem::path& dataDir);

// The window icon among the assets.
inline constexpr const char* kWindowIconAsset = "Icons/veyrin-256.png";
