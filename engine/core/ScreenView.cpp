#include "engine/core/ScreenView.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Past this the view's texture would cost more than the strips are worth; bars take over.
constexpr int kMaxViewSide = 2560;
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

}  // namespace engine
