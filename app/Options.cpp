/*
 * Turns the command line into an Options value and finds the program's own file and its assets.
 * ParseOptions walks the arguments once, taking values through a small lambda and numbers through
 * ParseNumber, and checks combinations of options only after the walk. It stops at the first fault
 * with a message and no result. FindAssetDir tries the folders AssetDirCandidates derives from the
 * executable's path, and RunGame turns to it only when --assets was not given.
 */
#include "Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace {
// Accepts a number only when it fills the whole text, and leaves `out` alone on failure. "12"
// gives 12, while "12px", " 12", "+12" and an empty text are refused; so is "-1" for an unsigned
// type, and a value too large for T.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  T value{};
  auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last || first == last) return false;
  // from_chars reads "inf" and "nan" as valid floating-point numbers, so they are turned away
  // here.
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

// The limits and defaults in this text are typed out by hand, as they are in the error messages
// below; a change to the constants that ParseOptions checks has to be made here as well.
std::string HelpText() {
  return "usage: veyrin [OPTION]...\n"
         "       veyrin --check-data [--assets DIR]\n"
         "A card-matching game: turn two cards at a time and clear the board before the time runs out.\n"
         "\n"
         "  --fullscreen          start in full screen (F11 or Alt+Enter switches at any time)\n"
         "  --renderer software   draw in software, never through OpenGL (for a broken graphics driver)\n"
         "  --renderer opengl     draw through OpenGL even where it draws in software (default: auto,\n"
         "                        which takes the software renderer where OpenGL is a software one)\n"
         "  --screen WxH          the window's size in pixels at start (the headless screen's with --headless)\n"
         "  --scale F             the window's scale at start, from 0.5 to 4 (default: the display's)\n"
         "  --stage N             start from stage N\n"
         "  --culture NAME        the language and region, such as en-US or ko-KR (default: from the locale)\n"
         "  --assets DIR          the asset folder (default: assets/ or ../share/veyrin/assets by the binary)\n"
         "  --data-dir DIR        progress, settings and pictures (default: $XDG_DATA_HOME/veyrin)\n"
         "  --seed N              seed the random numbers, so deals and shuffles repeat exactly\n"
         "  --headless            run without a window or sound, in frames of a fixed time (needs --script)\n"
         "  --dt S                the headless frame time, from 0.001 to 1 seconds (default: 1/60)\n"
         "  --script FILE|-       play from a script of commands, one per line (- reads standard input)\n"
         "  --ads SETTINGS        the local ads: fill=F,latency=S,consent=region|on|off,reward=S\n"
         "  --analytics-fail      make the analytics service fail to start\n"
         "  --check-data          check the table data and the images it names, then exit\n"
         "  --verbose             print the version, folders, video driver, renderer and sound device at start\n"
         "  --version             print the version and exit\n"
         "  --help, -h            print this help and exit\n";
}

std::string VersionText() { return std::string("veyrin ") + VEYRIN_VERSION + "\n"; }

// Each return of nullopt has set `error`, which must not be null. When an option is repeated, the
// last one wins.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  Options options;
  std::string playOption;  // the first option that only playing uses
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Remembers the first option that --check-data cannot be combined with. It is noted as the
    // walk goes and judged at the end, so "--seed 3 --check-data" and "--check-data --seed 3" are
    // refused alike.
    if (playOption.empty() && arg != "--assets" && arg != "--check-data" && arg != "--help" && arg != "-h" &&
        arg != "--version" && arg != "--verbose")
      playOption = arg;
    // Takes the next argument as this option's value and moves `i` past it, so the loop does not
    // read it as an option: with "--seed 7" at index 0, `i` becomes 1 and the loop goes on at 2.
    // The value is not inspected, so one that starts with a dash, such as the "-" of --script, is
    // taken too.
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
      // Only a flag is set and the walk goes on, so a bad argument further along still fails the
      // parse.
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--dt") {
      const std::string* v = value("a frame time in seconds");
      if (!v) return std::nullopt;
      float dt = 0;
      // Both ends of the range are allowed. The value has to be a plain number: "1/60" is refused
      // because parsing stops at the slash.
      if (!ParseNumber(*v, dt) || !(dt >= kMinFrameSeconds && dt <= kMaxFrameSeconds)) {
        *error = "--dt needs a frame time from 0.001 to 1 seconds, got \"" + *v + "\"";
        return std::nullopt;
      }
      options.frameSeconds = dt;
    } else if (arg == "--seed") {
      const std::string* v = value("a number");
      std::uint64_t seed = 0;
      if (!v || !ParseNumber(*v, seed)) {
        // Without a value the lambda has already written the message, and `v` is null, so it must
        // not be read here.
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
    } else if (arg == "--renderer") {
      const std::string* v = value("a renderer: software, opengl or auto");
      if (!v) return std::nullopt;
      if (*v == "software")
        options.renderer = Options::Renderer::Software;
      else if (*v == "opengl")
        options.renderer = Options::Renderer::OpenGl;
      else if (*v == "auto")
        options.renderer = Options::Renderer::Auto;
      else {
        *error = "--renderer needs software, opengl or auto, got \"" + *v + "\"";
        return std::nullopt;
      }
    } else if (arg == "--culture") {
      const std::string* v = value("a culture name such as en-US");
      if (!v) return std::nullopt;
      options.culture = *v;
    } else if (arg == "--stage") {
      const std::string* v = value("a stage id");
      int stage = 0;
      // Only the form is judged here: any int passes, and whether such a stage exists is not
      // looked up.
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
      // The order of the tests matters: the missing "x" is ruled out before the text is cut, and w
      // and h are compared only once both are parsed. "1080x2400" splits at index 4 into 1080 and
      // 2400; "1080x2400x3" fails because "2400x3" is not a whole number.
      if (x == std::string::npos || !ParseNumber(v->substr(0, x), w) || !ParseNumber(v->substr(x + 1), h) || w < 90 ||
          h < 90 || w > 8192 || h > 8192) {
        *error = "--screen needs WIDTHxHEIGHT in pixels, each from 90 to 8192, got \"" + *v + "\"";
        return std::nullopt;
      }
      options.screen = std::make_pair(w, h);
    } else if (arg == "--scale") {
      const std::string* v = value("a scale such as 1.5");
      if (!v) return std::nullopt;
      float scale = 0;
      if (!ParseNumber(*v, scale) || !(scale >= kMinScale && scale <= kMaxScale)) {
        *error = "--scale needs a number from 0.5 to 4, got \"" + *v + "\"";
        return std::nullopt;
      }
      options.scale = scale;
    } else if (arg == "--ads") {
      const std::string* v = value("settings such as fill=0.5,latency=1");
      if (!v) return std::nullopt;
      // Kept as raw text; RunGame parses it later and reports a fault in it then.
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
      *error = arg.starts_with("-") ? "unknown option \"" + arg + "\"" : "unexpected argument \"" + arg + "\"";
      return std::nullopt;
    }
  }
  if (options.scale && options.screen) {
    *error = "--scale and --screen both set the window's size; give one of them";
    return std::nullopt;
  }
  // Said rather than ignored: whoever wrote it expected it to matter.
  if (options.checkData && !playOption.empty()) {
    *error = "--check-data reads only --assets, got \"" + playOption + "\"";
    return std::nullopt;
  }
  return options;
}

// On Linux the /proc link names the running binary whatever argv[0] says. If it cannot be read,
// argv[0] is made absolute against the current folder, with a null one treated as empty.
std::filesystem::path ExecutablePath(const char* argv0) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && self.is_absolute()) return self;
  return std::filesystem::absolute(argv0 ? argv0 : "", ec);
}

// In order of preference: the folder beside the binary comes before the installed one. For
// /usr/bin/veyrin the first is /usr/bin/assets. The second is normalised as text, so ".." parts
// fold away without a look at the disk.
std::vector<std::filesystem::path> AssetDirCandidates(const std::filesystem::path& executable) {
  const std::filesystem::path folder = executable.parent_path();
  return {folder / "assets", (folder / VEYRIN_INSTALLED_ASSET_DIR).lexically_normal()};
}

std::filesystem::path FindAssetDir(const std::filesystem::path& executable, std::string* error) {
  const std::vector<std::filesystem::path> candidates = AssetDirCandidates(executable);
  std::string looked;
  for (const std::filesystem::path& dir : candidates) {
    // With an error code, a folder that cannot be examined counts as absent instead of throwing,
    // and the search moves on to the next candidate.
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return dir;
    looked += (looked.empty() ? "" : " and ") + dir.string();
  }
  *error = "no asset folder: looked in " + looked + "; reinstall the game, or pass --assets DIR";
  return {};
}
