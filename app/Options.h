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
  std::optional<std::string> script;  // a file, or "-" for standard input
  std::optional<std::string> ads;     // the local ad network's settings, "fill=F,latency=S"
  bool analyticsFails = false;        // the analytics service's start-up fails
  bool checkData = false;             // checks the table data and its images instead of playing
  bool help = false;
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
std::string UsageText();

// Where assets and saved data live when the command line does not say.
std::filesystem::path DefaultAssetDir(const std::filesystem::path& executable);
std::filesystem::path DefaultDataDir();
