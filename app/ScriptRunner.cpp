#include "ScriptRunner.h"

#include <cmath>
#include <iostream>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "Dump.h"
#include "engine/core/Platform.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/UiSystem.h"

namespace {
using json = nlohmann::ordered_json;

json Fail(const std::string& why) { return {{"ok", false}, {"error", why}}; }

// Bounds a wait whose frames take (almost) no time.
constexpr long long kMaxWaitFrames = 10'000'000;
}  // namespace

ScriptRunner::ScriptRunner(engine::Engine& engine, float frameSeconds, std::ostream& out)
    : engine_(engine), frameSeconds_(frameSeconds), out_(out) {}

void ScriptRunner::StepFrame() { engine_.Step(frameSeconds_); }

json ScriptRunner::Tap(engine::Vec2 point) {
  // Named before the frame runs: the tap may destroy what it hit.
  engine::SceneObject* hit = engine_.ui().HitTest(point);
  json hitPath = hit ? json(hit->Path()) : json(nullptr);
  engine_.ui().Inject({engine::InputKind::PointerDown, point});
  engine_.ui().Inject({engine::InputKind::PointerUp, point});
  StepFrame();
  return {{"ok", true}, {"hit", hitPath}, {"at", {point.x, point.y}}};
}

json ScriptRunner::Execute(const std::string& line, bool& stop, bool& failed) {
  std::istringstream in(line);
  std::string command;
  in >> command;
  std::string rest;
  std::getline(in >> std::ws, rest);
  try {
    if (command == "frames") {
      long long n = -1;
      if (!(std::istringstream(rest) >> n) || n < 0) return Fail("frames needs a count of frames");
      for (long long i = 0; i < n && !engine_.application().quitRequested(); ++i) StepFrame();
      return {{"ok", true}, {"time", engine_.time().time()}};
    }
    if (command == "wait") {
      double seconds = -1;
      if (!(std::istringstream(rest) >> seconds) || seconds < 0) return Fail("wait needs seconds");
      // Counts the frames' own time, which passes also while the game is suspended (an ad's
      // countdown can be waited out); the answer's time is the game's.
      long long frames = 0;
      while (static_cast<double>(frames) * frameSeconds_ + 1e-6 < seconds && frames < kMaxWaitFrames &&
             !engine_.application().quitRequested()) {
        StepFrame();
        ++frames;
      }
      return {{"ok", true}, {"frames", frames}, {"time", engine_.time().time()}};
    }
    if (command == "tap") {
      if (rest.empty()) return Fail("tap needs the path of an object");
      engine::SceneObject* object = engine_.scenes().FindPath(rest);
      if (!object) return Fail("no object at \"" + rest + "\"");
      if (!object->activeInHierarchy()) return Fail("object \"" + rest + "\" is hidden");
      return Tap(object->WorldRect().Center());
    }
    if (command == "tap-at") {
      float x = 0, y = 0;
      if (!(std::istringstream(rest) >> x >> y)) return Fail("tap-at needs X and Y in design coordinates");
      return Tap({x, y});
    }
    if (command == "key") {
      engine::InputKind kind;
      if (rest == "back")
        kind = engine::InputKind::BackKey;
      else if (rest == "enter" || rest == "space")
        kind = engine::InputKind::Submit;
      else
        return Fail("key takes back, enter or space, not \"" + rest + "\"");
      engine_.ui().Inject({kind, {}});
      StepFrame();
      return {{"ok", true}};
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
    if (command == "dump") {
      const auto& app = engine_.application();
      if (rest.empty())
        return {{"ok", true},
                {"suspended", app.suspended()},
                {"focused", app.focused()},
                {"tree", DumpScenes(engine_.scenes())}};
      engine::SceneObject* object = engine_.scenes().FindPath(rest);
      if (!object) return Fail("no object at \"" + rest + "\"");
      return {{"ok", true}, {"suspended", app.suspended()}, {"focused", app.focused()}, {"tree", DumpObject(*object)}};
    }
    if (command == "screenshot") {
      if (rest.empty()) return Fail("screenshot needs a file name");
      engine::Platform* platform = engine_.platform();
      if (!platform) return Fail("screenshot: nothing draws in this run");
      engine_.Draw();
      auto frame = platform->ReadFrame();
      if (!frame) return Fail("screenshot: the frame could not be read");
      std::string why;
      if (!platform->codec().WritePng(*frame, rest, &why)) return Fail("screenshot: " + why);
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
      if (value.is_string())
        engine_.prefs().SetString(key, value.get<std::string>());
      else if (value.is_number_integer() && value.get<long long>() >= INT32_MIN && value.get<long long>() <= INT32_MAX)
        engine_.prefs().SetInt(key, value.get<int>());
      else
        return Fail("prefs-set: the value must be a JSON string or a 32-bit integer");
      return {{"ok", true}};
    }
    if (command == "quit") {
      stop = true;
      return {{"ok", true}};
    }
    if (command.empty()) return Fail("empty command");
    return Fail("unknown command \"" + command + "\"");
  } catch (const std::exception& e) {
    stop = true;
    failed = true;
    std::cerr << "veyrin: stopped: " << e.what() << std::endl;
    return Fail(e.what());
  }
}

int ScriptRunner::Run(std::istream& in) {
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#') continue;
    bool stop = false, failed = false;
    out_ << Execute(line, stop, failed).dump() << std::endl;
    if (failed) return 1;
    if (stop || engine_.application().quitRequested()) return 0;
  }
  return 0;
}
