/*
 * Checks the way from a gamepad to interface events: StickDirection reads a stick position as a
 * direction, DirectionRepeat turns a held direction into timed steps, and GamepadNavigation takes
 * buttons, stick and ticks and appends InputEvents to a list. Times are passed in as seconds, so
 * no test waits on a clock. Name and Words turn the results into text, which keeps a failed
 * comparison readable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ui/GamepadNavigation.h"

namespace {

using engine::Direction;
using engine::GamepadNavigation;
using engine::InputEvent;
using engine::InputKind;
using engine::PadButton;

std::string Name(Direction d) {
  // Without a default label, compilers that warn about unhandled enum values can point out a
  // direction added later.
  switch (d) {
    case Direction::Up: return "up";
    case Direction::Down: return "down";
    case Direction::Left: return "left";
    case Direction::Right: return "right";
    case Direction::None: break;
  }
  return "none";
}

// The events as words, to compare whole sequences.
std::string Words(const std::vector<InputEvent>& events) {
  // Stays empty when there are no events, which is how the steps below write that nothing was
  // sent.
  std::string out;
  for (const InputEvent& e : events) {
    if (!out.empty()) out += " ";
    switch (e.kind) {
      case InputKind::Navigate: out += Name(e.direction); break;
      case InputKind::Submit: out += "submit"; break;
      case InputKind::BackKey: out += "back"; break;
      case InputKind::Pause: out += "pause"; break;
      // A kind not listed above shows up as a word with its number and breaks the comparison,
      // instead of being dropped.
      default: out += "kind" + std::to_string(static_cast<int>(e.kind)); break;
    }
  }
  return out;
}

TEST(GamepadNavigationTest, TheStickReadsAsADirectionPastItsDeadZoneAndHoldsItDownToTheRelease) {
  struct Case {
    float x, y;
    // The direction held so far lowers the bar: from rest x 0.45 is no push, while x 0.4 keeps
    // Right held, so a stick near the edge does not flicker.
    Direction held, expected;
  };
  // y grows downwards, so -0.7 is Up. The longer axis decides: -0.6 across against 0.55 down gives
  // Left.
  const Case cases[] = {
      {0.2f, 0.1f, Direction::None, Direction::None},  // in the dead zone
      {0.45f, 0, Direction::None, Direction::None},    // short of a push
      {0.6f, 0.1f, Direction::None, Direction::Right},
      {-0.6f, 0.55f, Direction::None, Direction::Left},  // mostly sideways
      {0.1f, -0.7f, Direction::None, Direction::Up},
      {0, 0.9f, Direction::None, Direction::Down},
      {0.4f, 0, Direction::Right, Direction::Right},     // eased back, still held
      {0.25f, 0, Direction::Right, Direction::None},     // let go
      {-0.4f, 0, Direction::Right, Direction::None},     // the other way but short of a push
      {0.35f, 0.8f, Direction::Right, Direction::Down},  // turned further down than sideways
  };
  for (const Case& c : cases)
    EXPECT_EQ(Name(engine::StickDirection(c.x, c.y, c.held)), Name(c.expected))
        << "stick at (" << c.x << ", " << c.y << ") held " << Name(c.held);
}

TEST(GamepadNavigationTest, AHeldDirectionStepsOnceThenRepeatsAfterADelay) {
  engine::DirectionRepeat repeat;
  std::vector<int> stepFrames;
  // Repeats count on from the time a step was due, not from the frame that noticed it: the one due
  // at 31.2 is seen in frame 32, yet the next is due at 38.4 and seen in 39. Counting from frame
  // 32 would give 39.2 and so frame 40.
  for (int frame = 0; frame < 60; ++frame)
    if (repeat.Update(Direction::Right, frame / 60.0) == Direction::Right) stepFrames.push_back(frame);
  // At 0 s, at 0.4 s, then every 0.12 s: frames 24, 31.2, 38.4, 45.6 and 52.8, rounded up.
  EXPECT_EQ(stepFrames, (std::vector<int>{0, 24, 32, 39, 46, 53}));

  EXPECT_EQ(repeat.Update(Direction::None, 1.0), Direction::None);
  EXPECT_EQ(repeat.Update(Direction::Right, 1.02), Direction::Right) << "a new push steps at once";
  EXPECT_EQ(repeat.Update(Direction::Down, 1.05), Direction::Down) << "and so does a turn";
  // Only 0.25 s after the turn at 1.05, short of the 0.4 s delay.
  EXPECT_EQ(repeat.Update(Direction::Down, 1.30), Direction::None) << "whose repeat waits its own delay";
  // A long stall gives one step, not all the missed ones.
  EXPECT_EQ(repeat.Update(Direction::Down, 9.0), Direction::Down);
  // After the stall the 0.12 s run from 9.0. The old schedule, 1.45 plus steps of 0.12, would have
  // had a step due at 9.01 and fired here.
  EXPECT_EQ(repeat.Update(Direction::Down, 9.05), Direction::None);
  EXPECT_EQ(repeat.Update(Direction::Down, 9.12), Direction::Down);
}

TEST(GamepadNavigationTest, ButtonsAndTheStickBecomeTheInterfacesInput) {
  // One pad lives through all the steps, so each builds on what the earlier ones left held, and
  // their order and times matter.
  GamepadNavigation pad;
  struct Step {
    const char* what;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*act)(GamepadNavigation&, std::vector<InputEvent>&);
    const char* expected;
  };
  // Confirm acts on the press and Cancel on the release. Up, pressed at 1, repeats at 1.4. The
  // d-pad goes before the stick, and when a direction is let go, the one still held underneath
  // steps at once, as up does at 1.6 and right at 1.7.
  const Step steps[] = {
      {"A down", [](GamepadNavigation& p, std::vector<InputEvent>& out) { p.Press(PadButton::Confirm, 0, out); },
       "submit"},
      {"A up", [](GamepadNavigation& p, std::vector<InputEvent>& out) { p.Release(PadButton::Confirm, 0, out); }, ""},
      {"B down", [](GamepadNavigation& p, std::vector<InputEvent>& out) { p.Press(PadButton::Cancel, 0, out); }, ""},
      {"B up, as Escape is heard",
       [](GamepadNavigation& p, std::vector<InputEvent>& out) { p.Release(PadButton::Cancel, 0, out); }, "back"},
      {"Start", [](GamepadNavigation& p, std::vector<InputEvent>& out) { p.Press(PadButton::Start, 0, out); }, "pause"},
      {"d-pad up", [](GamepadNavigation& p, std::vector<InputEvent>& out) { p.Press(PadButton::Up, 1, out); }, "up"},
      {"held a little", [](GamepadNavigation& p, std::vector<InputEvent>& out) { p.Tick(1.2, out); }, ""},
      {"held past the delay", [](GamepadNavigation& p, std::vector<InputEvent>& out) { p.Tick(1.4, out); }, "up"},
      {"the stick pushed right while the d-pad is held",
       [](GamepadNavigation& p, std::vector<InputEvent>& out) { p.MoveStick(0.9f, 0, 1.45, out); }, ""},
      {"d-pad right as well: the last pressed wins",
       [](GamepadNavigation& p, std::vector<InputEvent>& out) { p.Press(PadButton::Right, 1.5, out); }, "right"},
      {"d-pad right let go",
       [](GamepadNavigation& p, std::vector<InputEvent>& out) { p.Release(PadButton::Right, 1.6, out); }, "up"},
      {"d-pad up let go: the stick's right",
       [](GamepadNavigation& p, std::vector<InputEvent>& out) { p.Release(PadButton::Up, 1.7, out); }, "right"},
      {"the stick wobbles, still right",
       [](GamepadNavigation& p, std::vector<InputEvent>& out) { p.MoveStick(0.8f, 0.1f, 1.75, out); }, ""},
      {"the stick let go", [](GamepadNavigation& p, std::vector<InputEvent>& out) { p.MoveStick(0.05f, 0, 1.8, out); },
       ""},
      {"nothing held repeats", [](GamepadNavigation& p, std::vector<InputEvent>& out) { p.Tick(3, out); }, ""},
  };
  for (const Step& s : steps) {
    // A new list for each step, so the comparison sees only what this step sent.
    std::vector<InputEvent> out;
    s.act(pad, out);
    EXPECT_EQ(Words(out), s.expected) << s.what;
  }
}

}  // namespace
