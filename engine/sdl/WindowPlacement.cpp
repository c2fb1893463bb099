#include "engine/sdl/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool TopOnDisplay(const WindowGeometry& w, const RectI& d) {
  const int overlap = std::min(w.x + w.width, d.x + d.w) - std::max(w.x, d.x);
  return overlap >= std::min(kWindowGripWidth, w.width) && w.y >= d.y && w.y + kWindowGripHeight <= d.y + d.h;
}
}  // namespace

WindowGeometry PlaceRememberedWindow(WindowGeometry saved, std::span<const RectI> displays, int minWidth,
                                     int minHeight) {
  const RectI* display = displays.empty() ? nullptr : &displays.front();
  if (saved.hasPosition) {
    saved.hasPosition = false;
    for (const RectI& d : displays)
      if (d.w > 0 && d.h > 0 && TopOnDisplay(saved, d)) {
        saved.hasPosition = true;
        display = &d;
        break;
      }
  }
  saved.width = std::max(saved.width, minWidth);
  saved.height = std::max(saved.height, minHeight);
  if (display && display->w > 0 && display->h > 0) {
    saved.width = std::max(minWidth, std::min(saved.width, display->w));
    saved.height = std::max(minHeight, std::min(saved.height, display->h));
  }
  return saved;
}

float DpiScale(float dpi) {
  if (!(dpi > 0) || !std::isfinite(dpi)) return 1.f;
  return std::clamp(std::round(dpi / 96.f * 4.f) / 4.f, 1.f, 3.f);
}

}  // namespace engine
