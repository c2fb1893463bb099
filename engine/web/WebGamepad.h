#pragma once

#include <array>
#include <map>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/core/ui/GamepadNavigation.h"

namespace engine {

// The browser's gamepads (the Gamepad API's standard layout), read once a frame: the browser
// gives each pad's state, not events, so a press or a release is a change from the last read.
// Each pad is read through its own GamepadNavigation, as the desktop's controllers are: the
// d-pad and the left stick move the focus, A confirms, B is the back key, Start pauses.
class WebGamepads {
 public:
  // Adds what the pads did since the last poll to `out`; `nowSeconds` times the repeats.
  void Poll(double nowSeconds, std::vector<InputEvent>& out);

 private:
  struct Pad {
    GamepadNavigation navigation;
    std::array<bool, 7> pressed{};  // as PadButton
    float x = 0, y = 0;
  };
  std::map<int, Pad> pads_;
};

}  // namespace engine
