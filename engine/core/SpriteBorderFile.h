#pragma once

#include <string_view>

#include "engine/core/Graphics.h"

namespace engine {

// A sprite's borders sit beside its image, in "<path>.borders.json":
//   {"left": 25, "top": 25, "right": 25, "bottom": 25}
// in the sprite's pixels. Every side is required.
inline constexpr std::string_view kSpriteBorderSuffix = ".borders.json";

// Reads the borders of a `width` x `height` sprite from `text`. Throws std::runtime_error saying
// what is wrong when the text is not such an object, a side is missing, not a whole number or
// negative, or two opposite sides leave no pixel between them to stretch.
SpriteBorder ParseSpriteBorder(std::string_view text, int width, int height);

}  // namespace engine
