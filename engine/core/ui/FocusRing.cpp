/*
 * Works out a focus ring's colours and outline with functions that keep nothing between calls, so
 * the caller supplies the elapsed time. Colours are chosen by their contrast in relative
 * luminance. RingProgress turns time into an eased fraction, which RingGeometry takes to place the
 * ring.
 */
#include "engine/core/ui/FocusRing.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float Linear(float c) {
  c = std::clamp(c, 0.f, 1.f);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float Luminance(Color c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }

Color MostDistinctFrom(Color neighbour, std::span<const Color> candidates) {
  // The first of equal maxima wins, so a tie goes to the preferred colour. The candidates must not
  // be empty, which PickRingColors checks first.
  return *std::max_element(candidates.begin(), candidates.end(),
                           [&](Color a, Color b) { return ContrastRatio(a, neighbour) < ContrastRatio(b, neighbour); });
}
}  // namespace

float ContrastRatio(Color a, Color b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color Over(Color top, Color bottom) {
  const float a = std::clamp(top.a, 0.f, 1.f);
  return {top.r * a + bottom.r * (1 - a), top.g * a + bottom.g * (1 - a), top.b * a + bottom.b * (1 - a), 1};
}

RingColors PickRingColors(Color element, Color behind, std::span<const Color> candidates) {
  if (candidates.empty()) return {Color::White(), Color::White()};
  for (const Color c : candidates)
    if (ContrastRatio(c, element) >= kRingMinContrast && ContrastRatio(c, behind) >= kRingMinContrast) return {c, c};
  return {MostDistinctFrom(behind, candidates), MostDistinctFrom(element, candidates)};
}

RingShape RingGeometry(RectF bounds, float cornerRadius, const FocusRingStyle& style, float progress) {
  const float away = style.gap + style.width + (1 - std::clamp(progress, 0.f, 1.f)) * style.appearReach;
  const RectF outer{bounds.x - away, bounds.y - away, bounds.w + 2 * away, bounds.h + 2 * away};
  // A radius beyond half the shorter side is cut to it. With gap and width both 4, a settled ring
  // reaches 8 out: a 100 by 40 element of radius 30 counts as 20, giving 28 outside.
  const float inner = std::clamp(cornerRadius, 0.f, std::max(0.f, std::min(bounds.w, bounds.h) / 2));
  return {outer, inner + away, style.width};
}

float RingProgress(float elapsed, const FocusRingStyle& style) {
  if (style.appearSeconds <= 0) return 1;
  // A hair of slack, so that whole frames adding up to the duration count as done.
  if (elapsed >= style.appearSeconds * (1 - 1e-4f)) return 1;
  // Halfway through, 1 - 0.5 cubed gives 0.875: quick at first, slow to settle.
  const float t = std::max(0.f, elapsed / style.appearSeconds);
  const float rest = 1 - t;
  return 1 - rest * rest * rest;
}

}  // namespace engine
