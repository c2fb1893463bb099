/*
 * Turns d-pad, stick and button changes into interface events appended to the caller's list.
 * Press, Release and MoveStick update what is held and then call Tick, where Held settles on one
 * direction and DirectionRepeat decides whether it makes a step now. The times passed in must come
 * from one clock that does not run backwards, as the repeat compares them with the moment it
 * stored.
 */
#include "engine/core/ui/GamepadNavigation.h"

#include <cmath>

namespace engine {

namespace {
float Along(Direction d, float x, float y) {
  switch (d) {
    case Direction::Up: return -y;
    case Direction::Down: return y;
    case Direction::Left: return -x;
    case Direction::Right: return x;
    case Direction::None: break;
  }
  return 0;
}

bool IsPadDirection(PadButton b) {
  return b == PadButton::Up || b == PadButton::Down || b == PadButton::Left || b == PadButton::Right;
}

Direction ToDirection(PadButton b) {
  switch (b) {
    case PadButton::Up: return Direction::Up;
    case PadButton::Down: return Direction::Down;
    case PadButton::Left: return Direction::Left;
    case PadButton::Right: return Direction::Right;
    default: return Direction::None;
  }
}

// Index into the d-pad's pressed buttons; Up, Down, Left, Right as in Direction.
std::size_t Slot(Direction d) { return static_cast<std::size_t>(d) - 1; }
}  // namespace

Direction StickDirection(float x, float y, Direction held) {
  const float ax = std::fabs(x), ay = std::fabs(y);
  if (held != Direction::None) {
    const bool sideways = held == Direction::Left || held == Direction::Right;
    const float along = Along(held, x, y);
    // The held direction survives down to the lower threshold and wins an exact diagonal. At x
    // 0.35, y 0 a held Right stays, while a stick at rest still reads None; at 0.6, 0.6 a held
    // Down stays, where None would become Right.
    if (along >= GamepadNavigation::kStickRelease && along >= (sideways ? ay : ax)) return held;
  }
  if (std::fmax(ax, ay) < GamepadNavigation::kStickPress) return Direction::None;
  if (ax >= ay) return x > 0 ? Direction::Right : Direction::Left;
  return y > 0 ? Direction::Down : Direction::Up;
}

Direction DirectionRepeat::Update(Direction held, double nowSeconds) {
  // Any change steps at once and restarts the long delay. Letting go returns None, so pushing the
  // same way again counts as a new step.
  if (held != held_) {
    held_ = held;
    nextSeconds_ = nowSeconds + kDelaySeconds;
    return held;
  }
  // Held from 0 s, the first repeat is due at 0.4. A poll at 0.41 steps and sets 0.52, so small
  // delays do not add up; if the next poll comes at 1.0, the one after is due at 1.12.
  if (held == Direction::None || nowSeconds < nextSeconds_) return Direction::None;
  // After a stall (a long frame) one step, not a burst of the missed ones.
  nextSeconds_ =
      nowSeconds - nextSeconds_ > kIntervalSeconds ? nowSeconds + kIntervalSeconds : nextSeconds_ + kIntervalSeconds;
  return held;
}

Direction GamepadNavigation::Held() const {
  // The latest press wins while it is down. None is ruled out first because Slot has no index for
  // it.
  if (lastPad_ != Direction::None && pad_[Slot(lastPad_)]) return lastPad_;
  for (Direction d : {Direction::Up, Direction::Down, Direction::Left, Direction::Right})
    if (pad_[Slot(d)]) return d;
  return stick_;
}

void GamepadNavigation::Tick(double nowSeconds, std::vector<InputEvent>& out) {
  if (Direction step = repeat_.Update(Held(), nowSeconds); step != Direction::None)
    out.push_back(InputEvent::Navigate(step));
}

void GamepadNavigation::Press(PadButton button, double nowSeconds, std::vector<InputEvent>& out) {
  if (IsPadDirection(button)) {
    const Direction d = ToDirection(button);
    pad_[Slot(d)] = true;
    lastPad_ = d;
    // Ticking here lets a press released before the next poll still make its step.
    Tick(nowSeconds, out);
    return;
  }
  if (button == PadButton::Confirm) out.push_back(InputEvent(InputKind::Submit));
  if (button == PadButton::Start) out.push_back(InputEvent(InputKind::Pause));
}

void GamepadNavigation::Release(PadButton button, double nowSeconds, std::vector<InputEvent>& out) {
  if (IsPadDirection(button)) {
    pad_[Slot(ToDirection(button))] = false;
    // If another button or the stick is still held another way, that direction takes over and
    // steps now.
    Tick(nowSeconds, out);
    return;
  }
  if (button == PadButton::Cancel) out.push_back(InputEvent(InputKind::BackKey));
}

void GamepadNavigation::MoveStick(float x, float y, double nowSeconds, std::vector<InputEvent>& out) {
  stick_ = StickDirection(x, y, stick_);
  Tick(nowSeconds, out);
}

}  // namespace engine
