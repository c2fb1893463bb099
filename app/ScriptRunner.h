#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

// Plays the game from a script: one command per line, one JSON answer per line.
//   frames N | wait S | tap PATH | tap-at X Y | key back | focus off|on | minimize | restore
//   dump [PATH] | screenshot FILE | prefs | prefs-set KEY VALUE | quit
// A tap, key or window event is delivered in the input step of one frame, which it runs.
// Frames run whether or not the game is suspended; the answers' `time` is the game's.
class ScriptRunner {
 public:
  ScriptRunner(engine::Engine& engine, float frameSeconds, std::ostream& out);

  // Runs until `quit`, the end of input, or an error that stops the game. Returns the exit status.
  int Run(std::istream& in);
  // One command; sets `stop` when the game must end, and `failed` when it ended by an error.
  nlohmann::ordered_json Execute(const std::string& line, bool& stop, bool& failed);

 private:
  void StepFrame();
  nlohmann::ordered_json Tap(engine::Vec2 point);

  engine::Engine& engine_;
  float frameSeconds_;
  std::ostream& out_;
};
