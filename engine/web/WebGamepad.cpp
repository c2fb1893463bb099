#include "engine/web/WebGamepad.h"

#include <algorithm>
#include <cstddef>

extern "C" int veyrin_web_gamepads(float* out, int max);

namespace engine {

namespace {
constexpr int kMaxPads = 8;
constexpr int kFloatsPerPad = 10;
// The order of the buttons in a pad's row; see library_veyrin_phone.js.
constexpr std::array<PadButton, 7> kButtons = {PadButton::Confirm, PadButton::Cancel, PadButton::Start, PadButton::Up,
                                               PadButton::Down,    PadButton::Left,   PadButton::Right};
}  // namespace

void WebGamepads::Poll(double nowSeconds, std::vector<InputEvent>& out) {
  float raw[kMaxPads * kFloatsPerPad];
  const int n = std::clamp(veyrin_web_gamepads(raw, kMaxPads), 0, kMaxPads);
  std::map<int, Pad> seen;
  for (int i = 0; i < n; ++i) {
    const float* row = &raw[i * kFloatsPerPad];
    const int index = static_cast<int>(row[0]);
    // A pad is new when first seen, all its buttons up: one held as it is plugged in presses.
    Pad pad = pads_.count(index) ? std::move(pads_[index]) : Pad{};
    for (std::size_t b = 0; b < kButtons.size(); ++b) {
      const bool now = row[1 + b] != 0;
      if (now == pad.pressed[b]) continue;
      pad.pressed[b] = now;
      if (now)
        pad.navigation.Press(kButtons[b], nowSeconds, out);
      else
        pad.navigation.Release(kButtons[b], nowSeconds, out);
    }
    const float x = std::clamp(row[8], -1.f, 1.f), y = std::clamp(row[9], -1.f, 1.f);
    if (x != pad.x || y != pad.y) {
      pad.x = x;
      pad.y = y;
      pad.navigation.MoveStick(x, y, nowSeconds, out);
    }
    pad.navigation.Tick(nowSeconds, out);
    seen[index] = std::move(pad);
  }
  // A pad gone (pulled out) is forgotten, and its held buttons with it.
  pads_ = std::move(seen);
}

}  // namespace engine
