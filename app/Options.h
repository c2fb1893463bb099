#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// Parses argv; on a bad argument returns nothing and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);
std::string UsageText();

// Where assets and saved data live when the command line does not say.
std::filesystem::path DefaultAssetDir(const std::filesystem::path& executable);
std::filesystem::path DefaultDataDir();
