/*
 * Turns the command line into an Options value and supplies the folders used when it names none.
 * ParseOptions walks the arguments once, left to right, and gives up at the first bad one with a
 * message in `error`. Numbers go through ParseWhole, the shared body of the ParseNumber overloads.
 * A repeated option overwrites its earlier value, and whether the options fit together is judged
 * after the walk.
 */
#include "Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace {
// Leaves `out` as it was on failure, so callers may preset a default.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  T value{};
  auto [end, ec] = std::from_chars(first, last, value);
  // from_chars is content with a leading number: for "12x" it reads 12 and stops at the x, so the
  // end must be compared as well.
  if (ec != std::errc() || end != last || first == last) return false;
  // from_chars accepts "inf" and "nan" for floating-point types.
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(value)) return false;
  out = value;
  return true;
}
}  // namespace

bool ParseNumber(std::string_view text, int& out) { return ParseWhole(text, out); }
bool ParseNumber(std::string_view text, long long& out) { return ParseWhole(text, out); }
bool ParseNumber(std::string_view text, std::uint64_t& out) { return ParseWhole(text, out); }
bool ParseNumber(std::string_view text, float& out) { return ParseWhole(text, out); }
bool ParseNumber(std::string_view text, double& out) { return ParseWhole(text, out); }

std::string UsageText() {
  return "usage: veyrin [--headless] [--dt S] [--seed N] [--assets DIR] [--data-dir DIR]\n"
         "              [--culture NAME] [--stage N] [--screen WxH] [--ads fill=F,latency=S]\n"
         "              [--analytics-fail] [--script FILE|-]\n"
         "       veyrin --check-data [--assets DIR]\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  Options options;
  std::string playOption;  // the first option that only playing uses
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Sees option names only, since value() below moves `i` past their arguments. Noting the name
    // here makes the order irrelevant: "--seed 5 --check-data" and "--check-data --seed 5" are
    // both refused, naming --seed.
    if (playOption.empty() && arg != "--assets" && arg != "--check-data" && arg != "--help" && arg != "-h")
      playOption = arg;
    // Takes the next argument and advances the loop past it. Whatever stands there is taken, even
    // another option: "--script --headless" names a script file called "--headless". At the end of
    // the list it sets `error` and returns null, so callers just leave.
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        *error = arg + " needs " + what;
        return nullptr;
      }
      return &args[++i];
    };
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--dt") {
      const std::string* v = value("a frame time in seconds");
      if (!v) return std::nullopt;
      float dt = 0;
      // Both bounds are allowed: "0.001" parses to the same float as kMinFrameSeconds and passes.
      if (!ParseNumber(*v, dt) || !(dt >= kMinFrameSeconds && dt <= kMaxFrameSeconds)) {
        *error = "--dt needs a frame time from 0.001 to 1 seconds, got \"" + *v + "\"";
        return std::nullopt;
      }
      options.frameSeconds = dt;
    } else if (arg == "--seed") {
      const std::string* v = value("a number");
      std::uint64_t seed = 0;
      if (!v || !ParseNumber(*v, seed)) {
        // When the value is absent, value() has already written the message, and `v` must not be
        // read.
        if (v) *error = "--seed needs a non-negative integer, got \"" + *v + "\"";
        return std::nullopt;
      }
      options.seed = seed;
    } else if (arg == "--assets") {
      const std::string* v = value("a folder");
      if (!v) return std::nullopt;
      options.assetDir = *v;
    } else if (arg == "--data-dir") {
      const std::string* v = value("a folder");
      if (!v) return std::nullopt;
      options.dataDir = *v;
    } else if (arg == "--culture") {
      const std::string* v = value("a culture name such as en-US");
      if (!v) return std::nullopt;
      options.culture = *v;
    } else if (arg == "--stage") {
      const std::string* v = value("a stage id");
      int stage = 0;
      // Any int passes, negative ones too; whether such a stage exists is not looked up here.
      if (!v || !ParseNumber(*v, stage)) {
        if (v) *error = "--stage needs a stage id, got \"" + *v + "\"";
        return std::nullopt;
      }
      options.stage = stage;
    } else if (arg == "--screen") {
      const std::string* v = value("a size such as 1080x2400");
      if (!v) return std::nullopt;
      const std::size_t x = v->find('x');
      int w = 0, h = 0;
      // Splits at the first x: "1080x2400" gives 1080 and 2400. "10x20x30" leaves "20x30" for the
      // height, and "x500" an empty width; ParseNumber refuses both.
      if (x == std::string::npos || !ParseNumber(v->substr(0, x), w) || !ParseNumber(v->substr(x + 1), h) || w < 90 ||
          h < 90 || w > 8192 || h > 8192) {
        *error = "--screen needs WIDTHxHEIGHT in pixels, each from 90 to 8192, got \"" + *v + "\"";
        return std::nullopt;
      }
      options.screen = std::make_pair(w, h);
    } else if (arg == "--ads") {
      const std::string* v = value("settings such as fill=0.5,latency=1");
      if (!v) return std::nullopt;
      // Kept as text; RunGame parses it, so a mistake in the settings shows up only there.
      options.ads = *v;
    } else if (arg == "--analytics-fail") {
      options.analyticsFails = true;
    } else if (arg == "--check-data") {
      options.checkData = true;
    } else if (arg == "--script") {
      const std::string* v = value("a file or -");
      if (!v) return std::nullopt;
      options.script = *v;
    } else {
      *error = "unknown argument \"" + arg + "\"";
      return std::nullopt;
    }
  }
  // Said rather than ignored: whoever wrote it expected it to matter.
  if (options.checkData && !playOption.empty()) {
    *error = "--check-data reads only --assets, got \"" + playOption + "\"";
    return std::nullopt;
  }
  return options;
}

// For /opt/bin/veyrin this tries /opt/bin/assets, then /opt/share/veyrin/assets. The last resort
// is a path fixed at build time, returned without a look at whether it exists; RunGame checks
// that.
std::filesystem::path DefaultAssetDir(const std::filesystem::path& executable) {
  std::error_code ec;
  auto beside = executable.parent_path() / "assets";
  if (std::filesystem::is_directory(beside, ec)) return beside;
  auto shared = executable.parent_path().parent_path() / "share" / "veyrin" / "assets";
  if (std::filesystem::is_directory(shared, ec)) return shared;
  return VEYRIN_DEFAULT_ASSET_DIR;
}

std::filesystem::path DefaultDataDir() {
  // A variable that is set but empty counts as unset; otherwise the result would be a path
  // relative to the current folder.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "veyrin";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "veyrin";
  // With neither variable set, saved data depends on where the game was started.
  return std::filesystem::current_path() / "veyrin-data";
}
