#pragma once

// The window's place among the displays, its full screen and its icon; only the window
// backend's sources include this.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/WindowPlacement.h"

namespace engine {
class ImageCodec;
}

namespace engine::sdl {

// The usable area of every display, the primary one first; empty when SDL knows none.
std::vector<RectI> UsableDisplays();

// The scale a default-sized window takes on the primary display (see ChooseWindowScale): where
// the video driver counts in pixels (x11), from GDK_SCALE, QT_SCALE_FACTOR, the X server's
// Xft.dpi or the display's DPI; else 1, as where the driver counts in scaled units already
// (Wayland, whose compositor scales the window itself).
WindowScale DesktopWindowScale();

// The X server's Xft.dpi resource (what `xrdb -query` shows), read from the server alone, never
// from a file; empty where there is none or no X display.
std::string XftDpiResource();

// How far the window manager's frame (its title bar and border) reaches past the window's
// content to the left and above; zero where there is no frame or SDL cannot tell.
struct FrameExtents {
  int left = 0, top = 0;
};
FrameExtents ReadFrameExtents(SDL_Window* window);

// The window's place and size, windowed, its place that of its frame's top left corner; the
// position only where the video driver tells it.
WindowGeometry ReadWindowGeometry(SDL_Window* window);

// Moves the window so that its frame's top left corner is at x, y, for a frame reaching `frame`
// past the content (SDL places the content).
void MoveFrameTo(SDL_Window* window, int x, int y, FrameExtents frame);

// Whether the video driver tells where windows are (Wayland does not).
bool DriverTellsPositions();

// Whether `e` is the press of a key that switches full screen: F11, or Enter with Alt.
bool IsFullscreenToggle(const SDL_Event& e);

// A larger icon is refused: the window system takes it in one request, and an X server turns
// down one of 8192 x 4096 pixels with an error.
inline constexpr int kMaxIconSide = 1024;
inline constexpr std::uintmax_t kMaxIconFileBytes = std::uintmax_t{8} << 20;

// Sets the icon the window system shows for the window from a PNG; a warning naming the file
// and the fault when it cannot: a file that is not a regular one (never waited on), a damaged
// PNG, or one wider or taller than kMaxIconSide.
void SetWindowIconFromPng(SDL_Window* window, ImageCodec& codec, const std::filesystem::path& png);

}  // namespace engine::sdl
