#pragma once

#include <vector>

#include "engine/core/Types.h"

namespace engine {

// The band between `rect` with corners rounded to `radius` and the same shape `thickness`
// further in, as rectangles one design pixel high where the corners bend and taller where
// the sides run straight: what a canvas with rectangles alone fills to draw an outline.
// Rows are whole pixels from the rectangle's top; nothing for an empty rectangle or band.
std::vector<RectF> RoundedOutlineBands(RectF rect, float thickness, float radius);

}  // namespace engine
