/*
 * Chooses rectangles by comparing their centres and, for directional steps, their overlap. Nothing
 * is kept between calls, and every result is an index into the span passed in, so a caller must
 * look it up in the list that span was built from. An empty span gives an empty order or no pick.
 */
#include "engine/core/ui/FocusGeometry.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

namespace engine {

std::vector<std::size_t> ReadingOrder(std::span<const RectF> rects) {
  std::vector<std::size_t> order(rects.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  auto centre = [&](std::size_t i) { return rects[i].Center(); };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::make_tuple(centre(a).y, centre(a).x) < std::make_tuple(centre(b).y, centre(b).x);
  });
  // Sorted by centre height, a row is a contiguous run, ended by the first centre at or below the
  // bottom of its topmost member. If that one spans 0 to 40, centres at 20 and 35 share its row
  // and one at 45 starts the next. Starting `end` one past `start` guarantees progress even for a
  // rectangle with no height.
  for (std::size_t start = 0; start < order.size();) {
    const RectF& first = rects[order[start]];
    std::size_t end = start + 1;
    while (end < order.size() && centre(order[end]).y < first.y + first.h) ++end;
    std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(start),
                     order.begin() + static_cast<std::ptrdiff_t>(end),
                     [&](std::size_t a, std::size_t b) { return centre(a).x < centre(b).x; });
    start = end;
  }
  return order;
}

std::optional<std::size_t> StepInDirection(RectF from, Direction direction, std::span<const RectF> rects) {
  if (direction == Direction::None) return std::nullopt;
  const bool sideways = direction == Direction::Left || direction == Direction::Right;
  // Y grows downwards, so this sign makes `along` positive for whatever lies ahead, whichever way
  // the step goes.
  const float sign = direction == Direction::Right || direction == Direction::Down ? 1.f : -1.f;
  const Vec2 f = from.Center();
  // Beyond a hair's breadth, so a rectangle level with `from` is not a step.
  constexpr float kBeyond = 0.5f;
  std::optional<std::size_t> best;
  std::tuple<bool, float, float> bestKey{};
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const RectF& r = rects[i];
    const Vec2 c = r.Center();
    const float along = sign * (sideways ? c.x - f.x : c.y - f.y);
    if (along <= kBeyond) continue;
    const float across = std::fabs(sideways ? c.y - f.y : c.x - f.x);
    // Negative when there is a gap between the two; edges that merely touch give 0 and do not
    // count as in line.
    const float overlap = sideways ? std::min(r.y + r.h, from.y + from.h) - std::max(r.y, from.y)
                                   : std::min(r.x + r.w, from.x + from.w) - std::max(r.x, from.x);
    const bool inLine = overlap > 0;
    // Off the line, only what lies no more than twice as far aside as ahead: the end of a row
    // of cards leads nowhere rather than to a button in a corner of the screen.
    if (!inLine && across > 2 * along) continue;
    // False sorts before true, so a rectangle in line wins at any distance: one 300 ahead beats
    // one 50 ahead and 40 aside, whose score is 50 + 80 = 130. On a full tie the strict comparison
    // keeps the earlier index.
    const std::tuple<bool, float, float> key{!inLine, inLine ? along : along + 2 * across, across};
    if (!best || key < bestKey) {
      best = i;
      bestKey = key;
    }
  }
  return best;
}

std::optional<std::size_t> StepInHalfPlane(RectF from, Direction direction, std::span<const RectF> rects) {
  if (direction == Direction::None) return std::nullopt;
  const bool sideways = direction == Direction::Left || direction == Direction::Right;
  const float sign = direction == Direction::Right || direction == Direction::Down ? 1.f : -1.f;
  const Vec2 f = from.Center();
  constexpr float kBeyond = 0.5f;
  std::optional<std::size_t> best;
  std::tuple<float, float> bestKey{};
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const Vec2 c = rects[i].Center();
    const float along = sign * (sideways ? c.x - f.x : c.y - f.y);
    // The only test for a candidate: there is no limit on the sideways offset here, unlike in
    // StepInDirection.
    if (along <= kBeyond) continue;
    const float across = std::fabs(sideways ? c.y - f.y : c.x - f.x);
    // Ties go to the one nearer the line, then to the first.
    const std::tuple<float, float> key{along * along + kAcrossWeight * kAcrossWeight * across * across, across};
    // Squared distances order the same as real ones, so no root is taken. With a weight of 3, a
    // centre 100 straight ahead scores 10000 and beats one 50 ahead and 30 aside, at 2500 + 8100 =
    // 10600.
    if (!best || key < bestKey) {
      best = i;
      bestKey = key;
    }
  }
  return best;
}

std::optional<std::size_t> NearestTo(Vec2 point, std::span<const RectF> rects) {
  std::optional<std::size_t> best;
  float bestDistance = 0;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const Vec2 c = rects[i].Center();
    const float d = std::hypot(c.x - point.x, c.y - point.y);
    // The first rectangle is taken whatever its distance, so the initial 0 is never compared;
    // equal distances keep the earlier index.
    if (!best || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace engine
