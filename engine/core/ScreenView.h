#pragma once

#include "engine/core/Types.h"

namespace engine {

// The part of design space a screen of `screenPixels` shows. The 720 x 1280 design is fitted
// whole inside the screen and the view grows along the screen's longer axis, so a screen of
// another ratio shows more of the scene around the design instead of black bars (backgrounds
// grown past the design edges fill it). Whole design pixels, centred on the design; the
// growth stops at 3072 design pixels on either axis, and an empty screen shows the design.
RectI VisibleDesignRect(Vec2 screenPixels);

// What a screen keeps for itself along each edge (a notch, rounded corners, a home bar), in
// the screen's own pixels on the platform and in design pixels on a ScreenFrame.
struct Insets {
  float top = 0, right = 0, bottom = 0, left = 0;
  bool operator==(const Insets&) const = default;
};

// The screen as layouts see it: the visible part of design space, and within it the part
// clear of the insets, where whatever takes a tap must lie (backgrounds run under the rest).
struct ScreenFrame {
  RectF visible;
  RectF safe;
  bool landscape() const { return visible.w > visible.h; }
  bool operator==(const ScreenFrame& o) const {
    auto same = [](const RectF& a, const RectF& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; };
    return same(visible, o.visible) && same(safe, o.safe);
  }
};

// The frame of a screen of `screenPixels` with `insetPixels` kept along its edges. An inset
// is at most a third of its side: a wrong report cannot squeeze the game away.
ScreenFrame ScreenFrameFor(Vec2 screenPixels, Insets insetPixels);

}  // namespace engine
