#pragma once

#include <span>

namespace engine {

// The device's vibration motor as the game sees it.
class IHaptics {
 public:
  virtual ~IHaptics() = default;
  // Whether this device can vibrate at all; a switch for it is shown only where it can.
  virtual bool available() = 0;
  // Vibrates for the first duration, rests for the second, and so on, in milliseconds. A call
  // replaces a pattern still playing; where the device cannot vibrate it does nothing.
  virtual void Vibrate(std::span<const int> pattern) = 0;
};

// Keeps the screen from dimming and locking while the game asks it to.
class IScreenAwake {
 public:
  virtual ~IScreenAwake() = default;
  // The screen is held on from KeepAwake(true) until KeepAwake(false); asking twice for the
  // same is harmless. A device that drops the hold while the game is out of sight takes it
  // again when the game is shown, until it is released.
  virtual void KeepAwake(bool on) = 0;
};

}  // namespace engine
