#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/core/ui/GamepadNavigation.h"

namespace engine {

// The game controllers SDL knows, opened as they are plugged in (those present at start
// arrive as plugged in too) and closed as they are pulled out, each read through its own
// GamepadNavigation. Without the controller subsystem there are simply no gamepads.
class SdlGamepads {
 public:
  SdlGamepads();
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // Takes a controller's event, adding what it means to `out`; false for any other event.
  bool Handle(const SDL_Event& e, double nowSeconds, std::vector<InputEvent>& out);
  // The repeats of held directions; once per poll.
  void Tick(double nowSeconds, std::vector<InputEvent>& out);

 private:
  struct ControllerCloser {
    void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
  };
  struct Pad {
    std::unique_ptr<SDL_GameController, ControllerCloser> controller;
    GamepadNavigation navigation;
    float x = 0, y = 0;
  };
  void Open(int deviceIndex);

  bool subsystem_ = false;
  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace engine
