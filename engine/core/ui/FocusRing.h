#pragma once

#include <span>
#include <vector>

#include "engine/core/Types.h"

namespace engine {

// How the keyboard's focus ring looks; the game sets its own (UiSystem::SetFocusRingStyle).
struct FocusRingStyle {
  // The colours the ring may take, the preferred first: it takes the first that stands out
  // from both the focused element and what lies behind it (see PickRingColors).
  std::vector<Color> colors{{1.0f, 0.97f, 0.78f, 1}, {0.04f, 0.04f, 0.10f, 1}};
  // The clear band between the element's edge and the ring, which shows what lies behind.
  float gap = 4;
  float width = 4;
  // How long the ring takes to settle on a newly focused element: it fades in while closing
  // in from `appearReach` further out. 0: it shows at once.
  float appearSeconds = 0;
  float appearReach = 10;
};

// The least contrast a ring keeps against its neighbours, as a ratio of relative luminances.
inline constexpr float kRingMinContrast = 3;

// The contrast ratio of two opaque colours, from 1 (the same luminance) to 21 (black on white).
float ContrastRatio(Color a, Color b);
// `top` blended over an opaque `bottom`, by `top`'s alpha; the result is opaque.
Color Over(Color top, Color bottom);

// The ring's two bands: `outer` meets what lies behind, `inner` the element. They are one
// colour when a single one stands out from both.
struct RingColors {
  Color outer;
  Color inner;
  bool twoTone() const { return !(outer == inner); }
};
// The first of `candidates` with kRingMinContrast against both `element` and `behind` (both
// opaque). Where none has, two bands: towards what lies behind the candidate that stands out
// most from it, towards the element the one that stands out most from the element. A light
// and a dark candidate thus always give each neighbour a band it can be told from. With no
// candidates: white.
RingColors PickRingColors(Color element, Color behind, std::span<const Color> candidates);

// The ring's outline: `rect` its outer edge, `radius` that edge's corners, `thickness` inwards.
struct RingShape {
  RectF rect;
  float radius = 0;
  float thickness = 0;
};
// The ring around an element at `bounds` whose corners are rounded to `cornerRadius`,
// `progress` of the way through its appearance (0: just focused, 1: settled). Its corners are
// concentric with the element's, so the gap keeps one width all round.
RingShape RingGeometry(RectF bounds, float cornerRadius, const FocusRingStyle& style, float progress);
// How far, eased, the ring is through its appearance after `elapsed` seconds of it.
float RingProgress(float elapsed, const FocusRingStyle& style);

}  // namespace engine
