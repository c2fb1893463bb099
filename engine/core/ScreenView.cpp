#include "engine/core/ScreenView.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Past this the view's texture would cost more than the strips are worth; bars take over.
// A 21 : 9 phone turned sideways (2987 wide) still fills.
constexpr int kMaxViewSide = 3072;
// A window a few pixels off the design's ratio (sizes rounded by a window manager) shows the
// design alone: strips that thin would only shift it by a pixel.
constexpr int kMinGrowth = 8;
constexpr int kDesignW = static_cast<int>(kDesignWidth);
constexpr int kDesignH = static_cast<int>(kDesignHeight);
}  // namespace

RectI VisibleDesignRect(Vec2 screenPixels) {
  if (!(screenPixels.x > 0) || !(screenPixels.y > 0)) return {0, 0, kDesignW, kDesignH};
  const float scale = std::min(screenPixels.x / kDesignWidth, screenPixels.y / kDesignHeight);
  const int w =
      std::clamp(static_cast<int>(std::lround(screenPixels.x / scale)), kDesignW, std::max(kDesignW, kMaxViewSide));
  const int h =
      std::clamp(static_cast<int>(std::lround(screenPixels.y / scale)), kDesignH, std::max(kDesignH, kMaxViewSide));
  if (w - kDesignW < kMinGrowth && h - kDesignH < kMinGrowth) return {0, 0, kDesignW, kDesignH};
  // The design stays centred; an odd extra pixel goes to the right or the bottom.
  return {-((w - kDesignW) / 2), -((h - kDesignH) / 2), w, h};
}

ScreenFrame ScreenFrameFor(Vec2 screenPixels, Insets insetPixels) {
  const RectI view = VisibleDesignRect(screenPixels);
  ScreenFrame frame;
  frame.visible = {static_cast<float>(view.x), static_cast<float>(view.y), static_cast<float>(view.w),
                   static_cast<float>(view.h)};
  frame.safe = frame.visible;
  if (!(screenPixels.x > 0) || !(screenPixels.y > 0)) return frame;
  // Design pixels per screen pixel: the view is drawn scaled to fit the screen.
  const float perPixel = std::max(frame.visible.w / screenPixels.x, frame.visible.h / screenPixels.y);
  auto side = [perPixel](float pixels, float length) {
    if (!(pixels > 0)) return 0.f;
    return std::min(std::round(pixels * perPixel), std::floor(length / 3));
  };
  const float top = side(insetPixels.top, frame.visible.h), bottom = side(insetPixels.bottom, frame.visible.h);
  const float left = side(insetPixels.left, frame.visible.w), right = side(insetPixels.right, frame.visible.w);
  frame.safe = {frame.visible.x + left, frame.visible.y + top, frame.visible.w - left - right,
                frame.visible.h - top - bottom};
  return frame;
}

}  // namespace engine
