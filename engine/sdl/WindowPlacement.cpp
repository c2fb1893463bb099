/*
 * Decides where and how large a window opens, from plain values alone and without calling SDL.
 * PlaceRememberedWindow fits a saved geometry to the displays present now, while ChooseWindowScale
 * takes the first usable scale in a fixed order and notes the names of those it refused on the
 * way.
 */
#include "engine/sdl/WindowPlacement.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

namespace engine {

namespace {
// The overlap is negative when window and display lie apart. A window at x -300, 450 wide,
// overlaps a display starting at 0 by 150; one narrower than the grip must lie wholly within the
// display's width.
bool TopOnDisplay(const WindowGeometry& w, const RectI& d) {
  const int overlap = std::min(w.x + w.width, d.x + d.w) - std::max(w.x, d.x);
  return overlap >= std::min(kWindowGripWidth, w.width) && w.y >= d.y && w.y + kWindowGripHeight <= d.y + d.h;
}
}  // namespace

WindowGeometry PlaceRememberedWindow(WindowGeometry saved, std::span<const RectI> displays, int minWidth,
                                     int minHeight) {
  const RectI* display = displays.empty() ? nullptr : &displays.front();
  if (saved.hasPosition) {
    // Stays false unless a display holds the window's top; x and y keep their old values then, so
    // callers must check hasPosition. The size is then fitted to the first display.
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
    // The minimum wins over the display: a saved 900 on a display 800 wide becomes 800, but stays
    // 900 if minWidth is 900.
    saved.width = std::max(minWidth, std::min(saved.width, display->w));
    saved.height = std::max(minHeight, std::min(saved.height, display->h));
  }
  return saved;
}

WindowScale ChooseWindowScale(const WindowScaleSources& sources) {
  WindowScale chosen;
  if (sources.asked) {
    // An explicit request is used as given, with neither the range check nor the rounding below.
    chosen.scale = *sources.asked;
    chosen.from = "--scale";
    return chosen;
  }
  // A desktop's or a display's scale: quarter steps, from 1 up.
  auto take = [&](float raw, std::string_view from) {
    // Written as a negated comparison, which also refuses NaN.
    if (!std::isfinite(raw) || !(raw >= kMinWindowScale) || raw > kMaxWindowScale) {
      chosen.ignored.push_back(from);
      return false;
    }
    // A DPI of 110 gives 110 / 96 = 1.146, which rounds to 1.25; a raw 0.8 rounds to 0.75 and is
    // lifted to 1.
    chosen.scale = std::max(1.f, std::round(raw * 4.f) / 4.f);
    chosen.from = from;
    return true;
  };
  auto number = [](std::string_view text) -> std::optional<float> {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    float value = 0;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be a number, so "2x" is refused.
    if (text.empty() || ec != std::errc() || stop != end) return std::nullopt;
    return value;
  };
  constexpr float kPlainDpi = 96.f;
  const std::pair<std::string_view, std::string_view> scales[] = {{"GDK_SCALE", sources.gdkScale},
                                                                  {"QT_SCALE_FACTOR", sources.qtScaleFactor}};
  for (const auto& [name, text] : scales) {
    if (text.empty()) continue;
    const std::optional<float> value = number(text);
    if (take(value.value_or(0.f), name)) return chosen;
  }
  if (!sources.xftDpi.empty()) {
    const std::optional<float> dpi = number(sources.xftDpi);
    if (take(dpi.value_or(0.f) / kPlainDpi, "Xft.dpi")) return chosen;
  }
  if (sources.displayDpi && take(*sources.displayDpi / kPlainDpi, "the display's DPI")) return chosen;
  return chosen;
}

}  // namespace engine
