/*
 * Places a frame in an output and maps window points back through that placement. WindowToDesign
 * inverts ViewOnScreen, which builds on LetterboxRect, so a change to the rounding or the
 * stretching also moves where pointers land.
 */
#include "engine/sdl/Letterbox.h"

#include <cmath>

#include "engine/core/ScreenView.h"

namespace engine {

RectF LetterboxRect(Vec2 outputSize, Vec2 frameSize) {
  if (outputSize.x <= 0 || outputSize.y <= 0 || frameSize.x <= 0 || frameSize.y <= 0) return {};
  // The tighter axis decides: a 720 x 1280 frame in a 1000 x 1280 output keeps scale 1 and gets
  // bars 140 wide.
  float scale = std::min(outputSize.x / frameSize.x, outputSize.y / frameSize.y);
  float w = std::max(1.f, std::round(frameSize.x * scale));
  float h = std::max(1.f, std::round(frameSize.y * scale));
  return {std::floor((outputSize.x - w) / 2), std::floor((outputSize.y - h) / 2), w, h};
}

RectF ViewOnScreen(Vec2 drawableSize, RectI view) {
  RectF frame = LetterboxRect(drawableSize, {static_cast<float>(view.w), static_cast<float>(view.h)});
  // Both sides must reach 99 %; a bar on either axis keeps the letterbox.
  if (frame.w >= drawableSize.x * 0.99f && frame.h >= drawableSize.y * 0.99f)
    return {0, 0, drawableSize.x, drawableSize.y};
  return frame;
}

Vec2 WindowToDesign(Vec2 windowPoint, Vec2 windowSize, Vec2 drawableSize) {
  if (windowSize.x <= 0 || windowSize.y <= 0) return {};
  RectI view = VisibleDesignRect(drawableSize);
  RectF frame = ViewOnScreen(drawableSize, view);
  if (frame.w <= 0 || frame.h <= 0) return {};
  // First to drawable pixels: x 100 in a window 400 wide with an 800 wide drawable is pixel 200.
  Vec2 pixel{windowPoint.x * drawableSize.x / windowSize.x, windowPoint.y * drawableSize.y / windowSize.y};
  return {static_cast<float>(view.x) + (pixel.x - frame.x) * static_cast<float>(view.w) / frame.w,
          static_cast<float>(view.y) + (pixel.y - frame.y) * static_cast<float>(view.h) / frame.h};
}

}  // namespace engine
