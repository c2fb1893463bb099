#include "engine/sdl/Letterbox.h"

#include <cmath>

namespace engine {

RectF LetterboxRect(Vec2 outputSize) {
  if (outputSize.x <= 0 || outputSize.y <= 0) return {};
  float scale = std::min(outputSize.x / kDesignWidth, outputSize.y / kDesignHeight);
  float w = std::max(1.f, std::round(kDesignWidth * scale));
  float h = std::max(1.f, std::round(kDesignHeight * scale));
  return {std::floor((outputSize.x - w) / 2), std::floor((outputSize.y - h) / 2), w, h};
}

Vec2 WindowToDesign(Vec2 windowPoint, Vec2 windowSize, Vec2 drawableSize) {
  if (windowSize.x <= 0 || windowSize.y <= 0) return {};
  RectF frame = LetterboxRect(drawableSize);
  if (frame.w <= 0 || frame.h <= 0) return {};
  Vec2 pixel{windowPoint.x * drawableSize.x / windowSize.x, windowPoint.y * drawableSize.y / windowSize.y};
  return {(pixel.x - frame.x) * kDesignWidth / frame.w, (pixel.y - frame.y) * kDesignHeight / frame.h};
}

}  // namespace engine
