#pragma once

// The window's place among the displays, its full screen and its icon; only the window
// backend's sources include this.

#include <filesystem>
#include <vector>

#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/WindowPlacement.h"

namespace engine {
class ImageCodec;
}

namespace engine::sdl {

// The usable area of every display, the primary one first; empty when SDL knows none.
std::vector<RectI> UsableDisplays();

// The scale a default-sized window takes on the primary display: its DPI where the video
// driver counts in pixels (x11), 1 where it counts in scaled units already (Wayland).
float DefaultWindowScale();

// The window's place and size, windowed; the position only where the video driver tells it.
WindowGeometry ReadWindowGeometry(SDL_Window* window);

// Whether the video driver tells where windows are (Wayland does not).
bool DriverTellsPositions();

// Whether `e` is the press of a key that switches full screen: F11, or Enter with Alt.
bool IsFullscreenToggle(const SDL_Event& e);

// Sets the icon the window system shows for the window from a PNG; a warning when it cannot.
void SetWindowIconFromPng(SDL_Window* window, ImageCodec& codec, const std::filesystem::path& png);

}  // namespace engine::sdl
