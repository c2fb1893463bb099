#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The bounds of the headless frame time. Below a millisecond a second of script time costs
// thousands of frames (at 1e-30 s, `wait 1` would not end); above a second one step jumps past
// whole animations and timers, which no real frame does.
constexpr float kMinFrameSeconds = 0.001f;
constexpr float kMaxFrameSeconds = 1.f;

// The bounds of --scale: those of a window's scale (engine::kMinWindowScale, kMaxWindowScale).
constexpr float kMinScale = 0.5f;
constexpr float kMaxScale = 4.f;

// Command line of the game.
struct Options {
  bool headless = false;
  float frameSeconds = 1.f / 60.f;  // fixed frame time of the headless backend
  std::optional<std::uint64_t> seed;
  std::filesystem::path assetDir;
  std::filesystem::path dataDir;
  std::string culture;
  std::optional<int> stage;
  // The screen's size in pixels: the window's at start, or the headless screen's.
  std::optional<std::pair<int, int>> screen;
  // The window's scale at start, from kMinScale to kMaxScale, instead of the display's.
  std::optional<float> scale;
  std::optional<std::string> script;  // a file, or "-" for standard input
  std::optional<std::string> ads;     // the local ad network's settings, "fill=F,latency=S"
  bool analyticsFails = false;        // the analytics service's start-up fails
  bool checkData = false;             // checks the table data and its images instead of playing
  bool fullscreen = false;            // starts in full screen
  // Auto draws with OpenGL unless it is a software rasteriser, then with SDL's software renderer;
  // Software never touches OpenGL; OpenGl keeps OpenGL whatever draws it.
  enum class Renderer { Auto, Software, OpenGl };
  Renderer renderer = Renderer::Auto;
  bool verbose = false;  // says at start which folders, drivers and devices it uses
  bool help = false;
  bool version = false;
};

// Reads all of `text` as a number: no spaces, no '+', no trailing text, no minus for an
// unsigned type, nothing out of the type's range, and for fractions nothing but finite numbers
// (no NaN or infinity). The command line and the script protocol read their numbers with it.
bool ParseNumber(std::string_view text, int& out);
bool ParseNumber(std::string_view text, long long& out);
bool ParseNumber(std::string_view text, std::uint64_t& out);
bool ParseNumber(std::string_view text, float& out);
bool ParseNumber(std::string_view text, double& out);

// Parses argv; on a bad argument returns nothing and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);
// What --help prints: the synopsis, then every option on a line of its own.
std::string HelpText();
// What --version prints: "veyrin 0.1.0".
std::string VersionText();
// Follows an error in the command line.
inline constexpr const char* kSeeHelp = "see veyrin --help";

// The running program's own file (from /proc/self/exe), or `argv0` where that cannot be read:
// argv[0] names the binary only when it was started by a path.
std::filesystem::path ExecutablePath(const char* argv0);
// Where the assets are looked for when the command line does not say, in order: assets/ beside
// the binary (a build folder), then the installed share folder relative to the binary's folder.
// No absolute folder of the build is kept in the binary, so a copy of it finds neither.
std::vector<std::filesystem::path> AssetDirCandidates(const std::filesystem::path& executable);
// The first candidate that is a folder; empty, with `error` naming every place looked in, when
// there is none.
std::filesystem::path FindAssetDir(const std::filesystem::path& executable, std::string* error);
