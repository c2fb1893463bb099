#pragma once

#include <array>
#include <vector>

#include "engine/core/Platform.h"

namespace engine {

// A direction with a stick's edge: held one way, a stick reads as that direction from
// kPress of its travel on, and keeps it down to kRelease, so that it does not flicker at the
// edge. A push mostly sideways is sideways. Axes from -1 to 1, y down.
Direction StickDirection(float x, float y, Direction held);

// One step when a direction is pushed, then, while it is held, one more after kDelaySeconds
// and one every kIntervalSeconds after that. Fed with the time, never reading a clock.
class DirectionRepeat {
 public:
  static constexpr double kDelaySeconds = 0.4;
  static constexpr double kIntervalSeconds = 0.12;

  // The direction held at `nowSeconds` (None: let go); returns the step to take, or None.
  Direction Update(Direction held, double nowSeconds);

 private:
  Direction held_ = Direction::None;
  double nextSeconds_ = 0;
};

enum class PadButton { Confirm, Cancel, Start, Up, Down, Left, Right };

// One gamepad's buttons and left stick as interface input: the d-pad and the stick move the
// focus (the d-pad wins while pressed), Confirm (A) is the confirming key, Cancel (B) the
// back key when let go (as Escape is), Start the pause button.
class GamepadNavigation {
 public:
  static constexpr float kStickPress = 0.5f;
  static constexpr float kStickRelease = 0.3f;

  void Press(PadButton button, double nowSeconds, std::vector<InputEvent>& out);
  void Release(PadButton button, double nowSeconds, std::vector<InputEvent>& out);
  // The left stick's position, each axis from -1 to 1, y down.
  void MoveStick(float x, float y, double nowSeconds, std::vector<InputEvent>& out);
  // Called on every poll, so a held direction repeats without events of its own.
  void Tick(double nowSeconds, std::vector<InputEvent>& out);

 private:
  Direction Held() const;

  std::array<bool, 4> pad_{};  // Up, Down, Left, Right
  Direction lastPad_ = Direction::None;
  Direction stick_ = Direction::None;
  DirectionRepeat repeat_;
};

}  // namespace engine
