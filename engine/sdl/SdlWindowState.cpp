#include "engine/sdl/SdlWindowState.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/SafeFile.h"

namespace engine::sdl {

namespace {
std::string_view CurrentDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver ? driver : "";
}
}  // namespace

std::vector<RectI> UsableDisplays() {
  std::vector<RectI> displays;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) displays.push_back({r.x, r.y, r.w, r.h});
  }
  return displays;
}

float DefaultWindowScale() {
  if (CurrentDriver() != "x11") return 1.f;
  float diagonal = 0, horizontal = 0, vertical = 0;
  if (SDL_GetDisplayDPI(0, &diagonal, &horizontal, &vertical) != 0) return 1.f;
  return DpiScale(vertical);
}

bool DriverTellsPositions() { return CurrentDriver() != "wayland"; }

WindowGeometry ReadWindowGeometry(SDL_Window* window) {
  WindowGeometry g;
  SDL_GetWindowSize(window, &g.width, &g.height);
  if (DriverTellsPositions()) {
    SDL_GetWindowPosition(window, &g.x, &g.y);
    g.hasPosition = true;
  }
  return g;
}

bool IsFullscreenToggle(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN) return false;
  const SDL_Scancode code = e.key.keysym.scancode;
  if (code == SDL_SCANCODE_F11) return true;
  return (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT) != 0;
}

void SetWindowIconFromPng(SDL_Window* window, ImageCodec& codec, const std::filesystem::path& png) {
  auto refuse = [&](const std::string& fault) { LogWarning("no window icon from " + png.string() + ": " + fault); };
  std::string text;
  if (auto fault = ReadRegularFile(png, text, {.maxBytes = kMaxIconFileBytes})) return refuse(*fault);
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  auto tooLarge = [&](int width, int height) {
    if (width <= kMaxIconSide && height <= kMaxIconSide) return false;
    refuse("it is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, larger than the " +
           std::to_string(kMaxIconSide) + " x " + std::to_string(kMaxIconSide) + " an icon may be");
    return true;
  };
  // From the header where the codec reads one, so an oversized icon is never decoded.
  if (auto size = codec.ReadSize(bytes, nullptr); size && tooLarge(size->first, size->second)) return;
  std::string error;
  std::optional<Bitmap> icon = codec.Decode(bytes, &error);
  if (!icon) return refuse(error);
  if (tooLarge(icon->width, icon->height)) return;
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(icon->pixels.data(), icon->width, icon->height, 32,
                                                        icon->width * 4, SDL_PIXELFORMAT_RGBA32));
  if (!surface) {
    LogWarning("no window icon: " + LastError());
    return;
  }
  // The window system copies the pixels; the surface may go at once.
  SDL_SetWindowIcon(window, surface.get());
}

}  // namespace engine::sdl
