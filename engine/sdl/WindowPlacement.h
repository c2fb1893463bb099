#pragma once

#include <span>

#include "engine/core/Types.h"

namespace engine {

// A window's place and size in screen coordinates, as it is remembered between runs.
struct WindowGeometry {
  int x = 0, y = 0;  // the top left corner of the window's content
  // Without a position the window opens centred: Wayland tells no program where its window is.
  bool hasPosition = false;
  int width = 0, height = 0;  // of the window when not full screen
  bool fullscreen = false;
};

// How much of a window must lie on a display for its position to be kept: a grip of the top
// of its content, below the title bar, that the player can reach to drag it back.
inline constexpr int kWindowGripWidth = 64;
inline constexpr int kWindowGripHeight = 32;

// Where a remembered window opens on the displays there are now (their usable areas, the
// primary one first). Its position is kept only when the top of the window lies on a display
// (kWindowGripWidth x kWindowGripHeight of it at least, or its whole width when narrower);
// otherwise, as when no display is known, it opens centred. Its size is shrunk to fit the
// display it opens on and kept at least minWidth x minHeight.
WindowGeometry PlaceRememberedWindow(WindowGeometry saved, std::span<const RectI> displays, int minWidth,
                                     int minHeight);

// How much a default-sized window grows on a display of `dpi` dots per inch, against the 96 of
// a plain one: in quarter steps from 1 (an unknown or low DPI) to 3.
float DpiScale(float dpi);

}  // namespace engine
