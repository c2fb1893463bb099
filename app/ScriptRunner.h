#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Engine.h"

// Plays the game from a script: one command per line, one JSON answer per line.
//   frames N | wait S | tap PATH | tap-at X Y | key NAME | scroll DY | focus off|on | minimize
//   restore | dump [PATH] | screenshot FILE | prefs | prefs-set KEY VALUE | quit
// A tap, key, scroll or window event is delivered in the input step of one frame, which it runs.
// A scroll turns the wheel at the last tap (the screen's centre before any).
// Frames run whether or not the game is suspended; the answers' `time` is the game's.
// Every line gets an answer that is valid JSON whatever bytes it held, and no line ends the game
// but `quit`: a command that fails, or throws, answers {"ok":false,...} and the script goes on.
// Only a fault of the game itself while a frame runs or is drawn stops it, with status 1.
class ScriptRunner {
 public:
  // One `frames` or `wait` runs at most this many frames, and a `wait` at most this much frame
  // time, so a mistyped number cannot hang a script (an hour of play at 60 frames a second is
  // 216,000 frames).
  static constexpr long long kMaxFrames = 1'000'000;
  static constexpr double kMaxWaitSeconds = 3600;
  // Longer lines are answered with an error unread; what is kept of a line is bounded.
  static constexpr std::size_t kMaxLineBytes = 64 * 1024;

  ScriptRunner(engine::Engine& engine, float frameSeconds, std::ostream& out);

  // Runs until `quit`, the end of input, or a fault of the game. Returns the exit status.
  int Run(std::istream& in);
  // One command; sets `stop` when the game must end, and `failed` when it ended by a fault.
  nlohmann::ordered_json Execute(const std::string& line, bool& stop, bool& failed);
  // Whether another tab of the page plays on this progress and this one shows the notice
  // (the browser build's); the dump answers it as "elsewhere", false when none is set.
  void SetElsewhereQuery(std::function<bool()> elsewhere) { elsewhere_ = std::move(elsewhere); }
  // Where there is no /proc (the browser), what `memory` answers, with "ok" and at least
  // rssKb and peakKb.
  void SetMemoryReader(std::function<nlohmann::ordered_json()> reader) { memoryReader_ = std::move(reader); }
  // Where the screen can be changed (the headless one): `screen` gives it a new size in
  // pixels and `insets` new safe-area insets; without it both commands answer an error.
  struct ScreenControl {
    std::function<void(engine::Vec2)> resize;
    std::function<void(engine::Insets)> insets;
  };
  void SetScreenControl(ScreenControl control) { screenControl_ = std::move(control); }

 private:
  void StepFrame();
  nlohmann::ordered_json Tap(engine::Vec2 point);
  nlohmann::ordered_json FocusedPath() const;

  engine::Engine& engine_;
  float frameSeconds_;
  std::ostream& out_;
  std::function<nlohmann::ordered_json()> memoryReader_;
  engine::Vec2 pointer_{engine::kDesignWidth / 2, engine::kDesignHeight / 2};
  std::function<bool()> elsewhere_;
  ScreenControl screenControl_;
};
