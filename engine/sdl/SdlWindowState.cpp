/*
 * Answers questions about the desktop through SDL, and partly through Xlib where it is built in:
 * which displays are usable, what scale to open at and where the window's frame sits; it also
 * moves the window and sets its icon. The video driver's name decides both how the scale is found
 * and whether a position is read, so SDL's video must be initialised first. ReadWindowGeometry and
 * MoveFrameTo mirror each other: one subtracts the frame's extents, the other adds them.
 */
#include "engine/sdl/SdlWindowState.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/SafeFile.h"

#if VEYRIN_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#endif

namespace engine::sdl {

namespace {
// SDL gives null while no video driver is initialised; that becomes an empty name, which equals
// neither "x11" nor "wayland".
std::string_view CurrentDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver ? driver : "";
}
}  // namespace

std::vector<RectI> UsableDisplays() {
  std::vector<RectI> displays;
  const int count = SDL_GetNumVideoDisplays();
  // SDL reports failure as a negative count, which runs this loop no times and leaves the list
  // empty.
  for (int i = 0; i < count; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) displays.push_back({r.x, r.y, r.w, r.h});
  }
  return displays;
}

std::string XftDpiResource() {
#if VEYRIN_HAVE_X11
  // The server's RESOURCE_MANAGER property only: XGetDefault would also read ~/.Xdefaults,
  // and wait forever on a FIFO there.
  Display* display = XOpenDisplay(nullptr);
  if (!display) return {};
  std::string dpi;
  if (const char* resources = XResourceManagerString(display)) {
    XrmInitialize();
    if (XrmDatabase database = XrmGetStringDatabase(resources)) {
      char* type = nullptr;
      XrmValue value{};
      if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
        dpi.assign(value.addr, strnlen(value.addr, value.size));
      // The value points into the database, so it is copied into dpi before this frees it. The
      // resource string belongs to the display and is not freed here.
      XrmDestroyDatabase(database);
    }
  }
  XCloseDisplay(display);
  return dpi;
#else
  return {};
#endif
}

WindowScale DesktopWindowScale() {
  WindowScaleSources sources;
  // With any other driver the sources stay empty: neither the environment nor a DPI is consulted.
  if (CurrentDriver() != "x11") return ChooseWindowScale(sources);
  auto env = [](const char* name) -> std::string_view {
    const char* value = std::getenv(name);
    return value ? value : "";
  };
  sources.gdkScale = env("GDK_SCALE");
  sources.qtScaleFactor = env("QT_SCALE_FACTOR");
  // Kept in a local until ChooseWindowScale has returned, so that a view of it in the sources
  // stays valid.
  const std::string xft = XftDpiResource();
  sources.xftDpi = xft;
  float diagonal = 0, horizontal = 0, vertical = 0;
  if (SDL_GetDisplayDPI(0, &diagonal, &horizontal, &vertical) == 0) sources.displayDpi = vertical;
  return ChooseWindowScale(sources);
}

bool DriverTellsPositions() { return CurrentDriver() != "wayland"; }

FrameExtents ReadFrameExtents(SDL_Window* window) {
  int top = 0, left = 0, bottom = 0, right = 0;
  // SDL fills top before left, while FrameExtents holds left first.
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return {};
  return {std::max(0, left), std::max(0, top)};
}

WindowGeometry ReadWindowGeometry(SDL_Window* window) {
  WindowGeometry g;
  SDL_GetWindowSize(window, &g.width, &g.height);
  if (DriverTellsPositions()) {
    // SDL tells where the content is, but a window is opened with its frame where it is asked
    // (X11 window managers honour the north-west gravity): kept as the content's place, it
    // would open a title bar lower every run.
    SDL_GetWindowPosition(window, &g.x, &g.y);
    const FrameExtents frame = ReadFrameExtents(window);
    // With content at 105, 137 and a frame reaching 5 left and 37 up, 100, 100 is kept;
    // MoveFrameTo given those numbers puts the content back at 105, 137.
    g.x -= frame.left;
    g.y -= frame.top;
    g.hasPosition = true;
  }
  return g;
}

void MoveFrameTo(SDL_Window* window, int x, int y, FrameExtents frame) {
  SDL_SetWindowPosition(window, x + frame.left, y + frame.top);
}

bool IsFullscreenToggle(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN) return false;
  // A scancode names the physical key, so the keyboard layout does not matter.
  const SDL_Scancode code = e.key.keysym.scancode;
  if (code == SDL_SCANCODE_F11) return true;
  return (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT) != 0;
}

void SetWindowIconFromPng(SDL_Window* window, ImageCodec& codec, const std::filesystem::path& png) {
  auto refuse = [&](const std::string& fault) { LogWarning("no window icon from " + png.string() + ": " + fault); };
  std::string text;
  if (auto fault = ReadRegularFile(png, text, {.maxBytes = kMaxIconFileBytes})) return refuse(*fault);
  // Only a view: text must stay alive and unchanged until decoding is done.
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
  // Checked again on the decoded picture, since ReadSize may have given no size.
  if (tooLarge(icon->width, icon->height)) return;
  // SDL does not copy these pixels: icon must outlive the surface, which it does by being declared
  // first.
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
