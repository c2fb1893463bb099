#include "ScriptRunner.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Dump.h"
#include "Options.h"
#include "engine/core/Platform.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"

namespace {
using json = nlohmann::ordered_json;

json Fail(const std::string& why) { return {{"ok", false}, {"error", why}}; }

// Script text quoted in an error, cut short so a huge argument is not sent back whole.
std::string Quoted(const std::string& text) {
  constexpr std::size_t kShown = 120;
  if (text.size() <= kShown) return "\"" + text + "\"";
  return "\"" + text.substr(0, kShown) + "\"... (" + std::to_string(text.size()) + " bytes)";
}

// Invisible blanks at the end of a line are not part of its last argument.
std::string TrimEnd(std::string text) {
  const std::size_t end = text.find_last_not_of(" \t");
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// One line of at most `limit` bytes kept; the rest of a longer line is read and dropped, so a
// line without an end cannot take all memory. False at the end of input.
bool ReadLine(std::istream& in, std::string& line, std::size_t limit, bool& tooLong) {
  line.clear();
  tooLong = false;
  std::streambuf* buffer = in.rdbuf();
  bool any = false;
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      return any;
    }
    any = true;
    if (c == '\n') return true;
    if (line.size() < limit)
      line.push_back(static_cast<char>(c));
    else
      tooLong = true;
  }
}

// A fault of the game itself while it ran a frame or drew one (a broken table, a stage that is
// not there): the game cannot go on from it, unlike from a bad line, and stops with status 1.
struct GameFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

template <class F>
void AsGameFault(F&& run) {
  try {
    run();
  } catch (const std::exception& e) {
    throw GameFault(e.what());
  } catch (...) {
    throw GameFault("an unknown fault");
  }
}

std::string Errno(int error) { return std::strerror(error); }

constexpr const char* kKeyNames = "back, escape, enter, space, tab, shift+tab, left, right, up, down or pause";
// One scroll turns the wheel at most this far, past any list's length.
constexpr float kMaxScrollNotches = 1000;

std::optional<engine::InputEvent> KeyEvent(const std::string& name) {
  using engine::Direction;
  using engine::InputEvent;
  using engine::InputKind;
  if (name == "back" || name == "escape") return InputEvent(InputKind::BackKey);
  if (name == "enter" || name == "space") return InputEvent(InputKind::Submit);
  if (name == "tab") return InputEvent(InputKind::FocusNext);
  if (name == "shift+tab") return InputEvent(InputKind::FocusPrevious);
  if (name == "pause") return InputEvent(InputKind::Pause);
  if (name == "left") return InputEvent::Navigate(Direction::Left);
  if (name == "right") return InputEvent::Navigate(Direction::Right);
  if (name == "up") return InputEvent::Navigate(Direction::Up);
  if (name == "down") return InputEvent::Navigate(Direction::Down);
  return std::nullopt;
}

// Writes the frame to `name` and nothing else, never through a link: the folder must already
// exist and not be a link itself, and a link (or anything but a plain file) at the name is
// refused. The codec writes into a fresh private folder made beside the name (mode 0700, so
// nobody can put a link in its way), and the finished file is renamed over the name, which
// replaces whatever entry is there instead of writing into what it points at. Returns the fault.
std::optional<std::string> WriteScreenshot(engine::ImageCodec& codec, const engine::Bitmap& frame,
                                           const std::string& name) {
  const std::filesystem::path file(name);
  const std::string base = file.filename().string();
  if (base.empty() || base == "." || base == "..") return "screenshot needs a file name, got " + Quoted(name);
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) {
    if (errno == ENOENT) return "screenshot: the folder " + Quoted(folder.string()) + " does not exist";
    return "screenshot: the folder " + Quoted(folder.string()) + " cannot be used: " + Errno(errno);
  }
  if (S_ISLNK(info.st_mode)) return "screenshot: the folder " + Quoted(folder.string()) + " is a link";
  if (!S_ISDIR(info.st_mode)) return "screenshot: " + Quoted(folder.string()) + " is not a folder";
  auto checkName = [&]() -> std::optional<std::string> {
    if (lstat(file.c_str(), &info) != 0) {
      if (errno == ENOENT) return std::nullopt;
      return "screenshot: cannot use " + Quoted(name) + ": " + Errno(errno);
    }
    if (S_ISLNK(info.st_mode)) return "screenshot: " + Quoted(name) + " is a link; it is not written through";
    if (!S_ISREG(info.st_mode)) return "screenshot: " + Quoted(name) + " is not a plain file";
    return std::nullopt;
  };
  if (auto fault = checkName()) return fault;

  std::string scratchName = (folder / ".veyrin-shot-XXXXXX").string();
  if (!mkdtemp(scratchName.data()))
    return "screenshot: cannot write in the folder " + Quoted(folder.string()) + ": " + Errno(errno);
  const std::filesystem::path scratch(scratchName), written = scratch / "shot.png";
  std::optional<std::string> fault;
  std::string why;
  if (!codec.WritePng(frame, written, &why))
    fault = "screenshot: cannot write " + Quoted(name) + ": " + why;
  else if (auto late = checkName())
    fault = late;  // a link put there meanwhile
  else if (std::rename(written.c_str(), file.c_str()) != 0)
    fault = "screenshot: cannot write " + Quoted(name) + ": " + Errno(errno);
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
  return fault;
}
}  // namespace

ScriptRunner::ScriptRunner(engine::Engine& engine, float frameSeconds, std::ostream& out)
    : engine_(engine), frameSeconds_(frameSeconds), out_(out) {}

void ScriptRunner::StepFrame() {
  AsGameFault([&] { engine_.Step(frameSeconds_); });
}

json ScriptRunner::FocusedPath() const {
  const engine::Button* button = engine_.ui().focus().focused();
  return button ? json(button->object().Path()) : json(nullptr);
}

json ScriptRunner::Tap(engine::Vec2 point) {
  pointer_ = point;
  // Named before the frame runs: the tap may destroy what it hit.
  engine::SceneObject* hit = engine_.ui().HitTest(point);
  json hitPath = hit ? json(hit->Path()) : json(nullptr);
  engine_.ui().Inject({engine::InputKind::PointerDown, point});
  engine_.ui().Inject({engine::InputKind::PointerUp, point});
  StepFrame();
  return {{"ok", true}, {"hit", hitPath}, {"at", {point.x, point.y}}};
}

namespace {
// A "KEY: N kB" line of /proc/self/status, in kB.
std::optional<long long> StatusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == key) {
      long long kb = 0;
      if (status >> kb) return kb;
      return std::nullopt;
    }
    status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return std::nullopt;
}
}  // namespace

json ScriptRunner::Execute(const std::string& line, bool& stop, bool& failed) {
  std::istringstream in(line);
  std::string command;
  in >> command;
  std::string rest;
  std::getline(in >> std::ws, rest);
  rest = TrimEnd(rest);
  try {
    if (command == "frames") {
      long long n = -1;
      if (!ParseNumber(rest, n) || n < 0) return Fail("frames needs a whole number of frames, got " + Quoted(rest));
      if (n > kMaxFrames)
        return Fail("frames runs at most " + std::to_string(kMaxFrames) + " frames at a time, got " + Quoted(rest));
      for (long long i = 0; i < n && !engine_.application().quitRequested(); ++i) StepFrame();
      return {{"ok", true}, {"time", engine_.time().time()}};
    }
    if (command == "wait") {
      double seconds = -1;
      if (!ParseNumber(rest, seconds) || seconds < 0) return Fail("wait needs seconds, got " + Quoted(rest));
      if (seconds > kMaxWaitSeconds || std::ceil(seconds / frameSeconds_) > static_cast<double>(kMaxFrames))
        return Fail("wait runs at most " + std::to_string(static_cast<long long>(kMaxWaitSeconds)) + " seconds and " +
                    std::to_string(kMaxFrames) + " frames at a time, got " + Quoted(rest));
      // Counts the frames' own time, which passes also while the game is suspended (an ad's
      // countdown can be waited out); the answer's time is the game's.
      long long frames = 0;
      while (static_cast<double>(frames) * frameSeconds_ + 1e-6 < seconds && frames < kMaxFrames &&
             !engine_.application().quitRequested()) {
        StepFrame();
        ++frames;
      }
      return {{"ok", true}, {"frames", frames}, {"time", engine_.time().time()}};
    }
    if (command == "tap") {
      if (rest.empty()) return Fail("tap needs the path of an object");
      engine::SceneObject* object = engine_.scenes().FindPath(rest);
      if (!object) return Fail("no object at " + Quoted(rest));
      if (!object->activeInHierarchy()) return Fail("object " + Quoted(rest) + " is hidden");
      return Tap(object->WorldRect().Center());
    }
    if (command == "tap-at") {
      std::istringstream args(rest);
      std::string xText, yText, extra;
      float x = 0, y = 0;
      if (!(args >> xText >> yText) || (args >> extra) || !ParseNumber(xText, x) || !ParseNumber(yText, y))
        return Fail("tap-at needs X and Y in design coordinates, got " + Quoted(rest));
      return Tap({x, y});
    }
    if (command == "key") {
      const std::optional<engine::InputEvent> key = KeyEvent(rest);
      if (!key) return Fail("key takes " + std::string(kKeyNames) + ", not " + Quoted(rest));
      engine_.ui().Inject(*key);
      StepFrame();
      return {{"ok", true}, {"focus", FocusedPath()}, {"ring", engine_.ui().focus().ringShown()}};
    }
    if (command == "scroll") {
      float notches = 0;
      if (!ParseNumber(rest, notches) || std::fabs(notches) > kMaxScrollNotches)
        return Fail("scroll needs wheel notches from -" + std::to_string(static_cast<int>(kMaxScrollNotches)) + " to " +
                    std::to_string(static_cast<int>(kMaxScrollNotches)) + " (positive shows what lies below), got " +
                    Quoted(rest));
      // Named before the frame runs, as a tap's hit is.
      const engine::ScrollView* view = engine_.ui().ScrollViewAt(pointer_);
      json viewPath = view ? json(view->object().Path()) : json(nullptr);
      engine_.ui().Inject(engine::InputEvent::Scroll(pointer_, {0, notches}));
      StepFrame();
      return {{"ok", true}, {"view", viewPath}, {"at", {pointer_.x, pointer_.y}}};
    }
    if (command == "focus" || command == "minimize" || command == "restore") {
      engine::InputKind kind;
      if (command == "focus" && rest == "off")
        kind = engine::InputKind::FocusLost;
      else if (command == "focus" && rest == "on")
        kind = engine::InputKind::FocusGained;
      else if (command == "focus")
        return Fail("focus needs \"on\" or \"off\"");
      else if (!rest.empty())
        return Fail(command + " takes no arguments");
      else
        kind = command == "minimize" ? engine::InputKind::Hidden : engine::InputKind::Shown;
      engine::Platform* platform = engine_.platform();
      if (!platform) return Fail(command + ": there is no window in this run");
      platform->RaiseWindowEvent(kind);
      StepFrame();
      return {{"ok", true}, {"suspended", engine_.application().suspended()}};
    }
    if (command == "screen") {
      const std::size_t x = rest.find('x');
      float w = 0, h = 0;
      if (x == std::string::npos || !ParseNumber(rest.substr(0, x), w) || !ParseNumber(rest.substr(x + 1), h) ||
          w < 1 || h < 1 || w > 16384 || h > 16384 || w != std::floor(w) || h != std::floor(h))
        return Fail("screen needs WxH in whole pixels from 1 to 16384, got " + Quoted(rest));
      if (!screenControl_.resize) return Fail("screen: this run's screen cannot be resized");
      screenControl_.resize({w, h});
      StepFrame();
      const engine::RectF v = engine_.application().visibleRect();
      return {{"ok", true}, {"visible", {v.x, v.y, v.w, v.h}}};
    }
    if (command == "insets") {
      std::istringstream args(rest);
      std::string text[4], extra;
      float value[4] = {};
      bool good = static_cast<bool>(args >> text[0] >> text[1] >> text[2] >> text[3]) && !(args >> extra);
      for (int i = 0; good && i < 4; ++i) good = ParseNumber(text[i], value[i]) && value[i] >= 0 && value[i] <= 4096;
      if (!good) return Fail("insets needs TOP RIGHT BOTTOM LEFT in screen pixels from 0 to 4096, got " + Quoted(rest));
      if (!screenControl_.insets) return Fail("insets: this run's screen has no settable insets");
      screenControl_.insets({value[0], value[1], value[2], value[3]});
      StepFrame();
      const engine::RectF safe = engine_.application().screenFrame().safe;
      return {{"ok", true}, {"safe", {safe.x, safe.y, safe.w, safe.h}}};
    }
    if (command == "dump") {
      const auto& app = engine_.application();
      const engine::Button* focused = engine_.ui().focus().focused();
      const DumpFocus focus{focused ? &focused->object() : nullptr, engine_.ui().focus().ringShown()};
      // Where the screen shows the scene and the part clear of notches and bars, in design pixels.
      const engine::RectF v = app.visibleRect();
      const engine::RectF safe = app.screenFrame().safe;
      const nlohmann::ordered_json screen = {{"visible", {v.x, v.y, v.w, v.h}},
                                             {"safe", {safe.x, safe.y, safe.w, safe.h}}};
      if (rest.empty())
        return {{"ok", true},
                {"suspended", app.suspended()},
                {"focused", app.focused()},
                {"elsewhere", elsewhere_ && elsewhere_()},
                {"screen", screen},
                {"tree", DumpScenes(engine_.scenes(), focus)}};
      engine::SceneObject* object = engine_.scenes().FindPath(rest);
      if (!object) return Fail("no object at " + Quoted(rest));
      return {{"ok", true},
              {"suspended", app.suspended()},
              {"focused", app.focused()},
              {"elsewhere", elsewhere_ && elsewhere_()},
              {"screen", screen},
              {"tree", DumpObject(*object, focus)}};
    }
    if (command == "screenshot") {
      if (rest.empty()) return Fail("screenshot needs a file name");
      engine::Platform* platform = engine_.platform();
      if (!platform) return Fail("screenshot: nothing draws in this run");
      AsGameFault([&] { engine_.Draw(); });
      auto frame = platform->ReadFrame();
      if (!frame) return Fail("screenshot: the frame could not be read");
      if (auto fault = WriteScreenshot(platform->codec(), *frame, rest)) return Fail(*fault);
      return {{"ok", true}, {"file", rest}, {"size", {frame->width, frame->height}}};
    }
    if (command == "prefs") return {{"ok", true}, {"prefs", engine_.prefs().ToJson()}};
    if (command == "prefs-set") {
      std::istringstream args(rest);
      std::string key;
      args >> key;
      std::string valueText;
      std::getline(args >> std::ws, valueText);
      if (key.empty() || valueText.empty()) return Fail("prefs-set needs KEY and a JSON string or integer");
      json value = json::parse(valueText, nullptr, false);
      // Unsigned first: a number above the signed 64-bit range would wrap when read as one.
      const bool isInt32 = value.is_number_unsigned() ? value.get<unsigned long long>() <= INT32_MAX
                           : value.is_number_integer()
                               ? value.get<long long>() >= INT32_MIN && value.get<long long>() <= INT32_MAX
                               : false;
      bool written = false;
      if (value.is_string())
        written = engine_.prefs().SetString(key, value.get<std::string>());
      else if (isInt32)
        written = engine_.prefs().SetInt(key, value.get<int>());
      else
        return Fail("prefs-set: the value must be a JSON string or a 32-bit integer");
      // The value stays in memory and is written at the next change or at exit.
      if (!written) return Fail(engine_.prefs().lastError());
      return {{"ok", true}};
    }
    if (command == "memory") {
      // For measuring what paging or playing costs in memory, at a known point of a script.
      if (memoryReader_) return memoryReader_();
      const std::optional<long long> rss = StatusKb("VmRSS:"), peak = StatusKb("VmHWM:");
      if (!rss || !peak) return Fail("memory: the process's status cannot be read here");
      return {{"ok", true}, {"rssKb", *rss}, {"peakKb", *peak}};
    }
    if (command == "quit") {
      stop = true;
      return {{"ok", true}};
    }
    if (command.empty()) return Fail("empty command");
    return Fail("unknown command " + Quoted(command));
  } catch (const GameFault& e) {
    stop = true;
    failed = true;
    std::cerr << "veyrin: stopped: " << e.what() << std::endl;
    return Fail(e.what());
  } catch (const std::exception& e) {
    // Whatever the line was, the script goes on; the fault is told in the answer and on stderr.
    std::cerr << "veyrin: " << Quoted(command) << " failed: " << e.what() << std::endl;
    return Fail(command + " failed: " + e.what());
  } catch (...) {
    std::cerr << "veyrin: " << Quoted(command) << " failed" << std::endl;
    return Fail(command + " failed");
  }
}

int ScriptRunner::Run(std::istream& in) {
  std::string line;
  bool tooLong = false;
  while (ReadLine(in, line, kMaxLineBytes, tooLong)) {
    json answer;
    bool stop = false, failed = false;
    if (tooLong) {
      answer = Fail("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
    } else {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t first = line.find_first_not_of(" \t");
      if (first == std::string::npos || line[first] == '#') continue;
      answer = Execute(line, stop, failed);
    }
    // Text from the script may be any bytes; what is not UTF-8 is sent back as U+FFFD.
    out_ << answer.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
    if (failed) return 1;
    if (stop || engine_.application().quitRequested()) return 0;
  }
  return 0;
}
