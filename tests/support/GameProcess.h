#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

// The built game running headless on a script read from a pipe, so a test can play it one
// command at a time and decide the next move from the last answer.
class GameProcess {
 public:
  explicit GameProcess(const std::vector<std::string>& args);
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // Sends one command and returns its answer (a JSON object with "ok"); on a closed game,
  // {"ok":false,"error":"game ended"}.
  nlohmann::ordered_json Send(const std::string& command);
  // Closes the script and returns the exit status; stderr is then in `errors()`.
  int Finish();
  const std::string& errors() const { return errors_; }

 private:
  pid_t pid_ = -1;
  FILE* toGame_ = nullptr;
  FILE* fromGame_ = nullptr;
  std::string errFile_;
  std::string errors_;
  int status_ = -1;
};

// Whether the object at `path` is shown (active in the hierarchy), by the game's own dump.
bool IsShown(GameProcess& game, const std::string& path);
// The text of the label at `path`, or "<no label at `path`>" when there is none.
std::string LabelText(GameProcess& game, const std::string& path);
// Waits (up to 10 s of game time) for the title screen and taps it, as a player starts the
// game; true when the tap hit the start control (or a part of it).
bool TapTitle(GameProcess& game);

}  // namespace testing_support
