#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/core/Types.h"

namespace engine {

// Where keyboard focus goes among rectangles on screen, by their positions alone.

// Indices of `rects` in reading order: rows from top to bottom, each from left to right. A row
// is the topmost rectangle left and every other whose centre lies level with it (within its
// height), so controls of unequal heights side by side read as one row.
std::vector<std::size_t> ReadingOrder(std::span<const RectF> rects);

// The rectangle a step from `from` in `direction` reaches, or none when nothing lies that way.
// Only rectangles whose centre lies beyond `from`'s centre count. Those in the same row (for
// left and right) or column (up and down), overlapping `from` across the move, come first,
// nearest first; otherwise the nearest of those at most twice as far aside as ahead, a
// sideways offset counting twice its distance.
std::optional<std::size_t> StepInDirection(RectF from, Direction direction, std::span<const RectF> rects);

// The rectangle a step from `from` in `direction` reaches within a group that keeps the focus
// while any of it lies that way: of the rectangles whose centre lies beyond `from`'s centre
// (the half-plane ahead), the nearest, an offset aside counting kAcrossWeight times its
// distance. None only when no rectangle lies that way at all.
inline constexpr float kAcrossWeight = 3;
std::optional<std::size_t> StepInHalfPlane(RectF from, Direction direction, std::span<const RectF> rects);

// The rectangle whose centre is closest to `point`, or none when there are none.
std::optional<std::size_t> NearestTo(Vec2 point, std::span<const RectF> rects);

}  // namespace engine
