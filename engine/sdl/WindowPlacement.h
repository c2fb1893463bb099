#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Types.h"

namespace engine {

// A window's place and size in screen coordinates, as it is remembered between runs.
struct WindowGeometry {
  // The top left corner of the window's frame, its title bar and border (of its content where
  // the window manager draws none): where an X11 window manager puts a window asked to open
  // there, so the place comes back as it was.
  int x = 0, y = 0;
  // Without a position the window opens centred: Wayland tells no program where its window is.
  bool hasPosition = false;
  int width = 0, height = 0;  // of the window when not full screen
  bool fullscreen = false;
  // The desktop's scale when the size was kept (see DesktopWindowScale); 0 where it is not known.
  float scale = 0;
};

// How much of a window must lie on a display for its position to be kept: a grip of its top,
// the title bar where there is one, that the player can reach to drag it back.
inline constexpr int kWindowGripWidth = 64;
inline constexpr int kWindowGripHeight = 32;

// Where a remembered window opens on the displays there are now (their usable areas, the
// primary one first). Its position is kept only when the top of the window lies on a display
// (kWindowGripWidth x kWindowGripHeight of it at least, or its whole width when narrower);
// otherwise, as when no display is known, it opens centred. Its size is shrunk to fit the
// display it opens on and kept at least minWidth x minHeight.
WindowGeometry PlaceRememberedWindow(WindowGeometry saved, std::span<const RectI> displays, int minWidth,
                                     int minHeight);

// The bounds of a window's scale: the default window at 4 is 1800 x 3200 points, taller than
// any display; below 0.5 it would be smaller than the smallest window the game allows.
inline constexpr float kMinWindowScale = 0.5f;
inline constexpr float kMaxWindowScale = 4.f;

// What a default-sized window's scale is chosen from, each empty or nothing where it says
// nothing, in the order they are believed: the player's own word for this program, then the
// scale the desktop asks of every program, then what the display measures.
struct WindowScaleSources {
  std::optional<float> asked{};       // --scale, taken as it is
  std::string_view gdkScale{};        // GDK_SCALE
  std::string_view qtScaleFactor{};   // QT_SCALE_FACTOR
  std::string_view xftDpi{};          // the X resource Xft.dpi, dots per inch
  std::optional<float> displayDpi{};  // SDL's vertical DPI of the display; nothing where SDL cannot tell
};

struct WindowScale {
  float scale = 1;
  // Which source gave it: "--scale", "GDK_SCALE", "QT_SCALE_FACTOR", "Xft.dpi", "the display's
  // DPI" or "no setting".
  std::string_view from = "no setting";
  // The sources skipped for holding no usable scale (not a number, or one outside
  // kMinWindowScale to kMaxWindowScale: 48 to 384 for a DPI), so a log can say why they did
  // not count.
  std::vector<std::string_view> ignored;
};

// The first source with a usable value wins; a scale from the desktop or the display is taken
// in quarter steps and never below 1, so the default window does not shrink for a low DPI.
WindowScale ChooseWindowScale(const WindowScaleSources& sources);

}  // namespace engine
