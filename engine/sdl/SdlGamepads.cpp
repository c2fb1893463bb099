/*
 * Turns SDL controller events into the engine's InputEvents. Handle opens and drops pads as
 * devices come and go, and hands buttons and left-stick motion to the navigation of the pad they
 * came from; Tick gives each pad its turn for what depends on time alone. Pads are keyed by SDL's
 * instance id, since a device index can shift when another pad is pulled out.
 */
#include "engine/sdl/SdlGamepads.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "engine/sdl/SdlHandles.h"

namespace engine {

namespace {
std::optional<PadButton> ToPadButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::Confirm;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::Cancel;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::Right;
    default: return std::nullopt;
  }
}

// Sint16 reaches one further down than up: -32768 / 32767 falls just below -1, and the clamp
// brings it back to -1.
float AxisValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.f, -1.f, 1.f); }
}  // namespace

SdlGamepads::SdlGamepads() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    LogWarning("no gamepads: " + sdl::LastError());
    return;
  }
  subsystem_ = true;
}

SdlGamepads::~SdlGamepads() {
  // Closes the controllers while the subsystem still runs; left to the map's own destruction, they
  // would be closed after it quit.
  pads_.clear();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepads::Open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // A known id is a pad already open; opening it again would replace its controller handle.
  if (id < 0 || pads_.count(id)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    LogWarning("cannot open the gamepad: " + sdl::LastError());
    return;
  }
  pads_[id].controller.reset(controller);
}

bool SdlGamepads::Handle(const SDL_Event& e, double nowSeconds, std::vector<InputEvent>& out) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (subsystem_) Open(e.cdevice.which);
      return true;
    // Here `which` is the instance id, the map's key; in the added event it is a device index.
    case SDL_CONTROLLERDEVICEREMOVED: pads_.erase(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto pad = pads_.find(e.cbutton.which);
      const std::optional<PadButton> button = ToPadButton(e.cbutton.button);
      if (pad == pads_.end() || !button) return true;
      if (e.type == SDL_CONTROLLERBUTTONDOWN)
        pad->second.navigation.Press(*button, nowSeconds, out);
      else
        pad->second.navigation.Release(*button, nowSeconds, out);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto pad = pads_.find(e.caxis.which);
      if (pad == pads_.end()) return true;
      Pad& p = pad->second;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        p.x = AxisValue(e.caxis.value);
      else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        p.y = AxisValue(e.caxis.value);
      else
        return true;
      // Each event carries one axis, so the other comes from the value kept in the pad.
      p.navigation.MoveStick(p.x, p.y, nowSeconds, out);
      return true;
    }
    default: return false;
  }
}

void SdlGamepads::Tick(double nowSeconds, std::vector<InputEvent>& out) {
  for (auto& [id, pad] : pads_) pad.navigation.Tick(nowSeconds, out);
}

}  // namespace engine
