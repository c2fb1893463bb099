#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/sdl/SdlAudioDecoder.h"
#include "engine/sdl/WindowPlacement.h"

namespace engine {

class SdlCanvas;

struct SdlWindowConfig {
  std::string title = "Game";
  // Holds Fonts/ for the canvas.
  std::filesystem::path assetDir;
  // Window size in screen coordinates; shrunk to fit the display, keeping the ratio.
  int width = 450;
  int height = 800;
  // width x height are a default in points, scaled for the desktop (see DesktopWindowScale)
  // before they are fitted.
  bool followDpi = false;
  // The scale the default size takes instead of the desktop's (--scale).
  std::optional<float> scale;
  // Where the window was when the game last ended; it opens there instead, kept on a display
  // that is there now (see PlaceRememberedWindow). With `scale`, at the size that scale gives;
  // with `followDpi`, grown or shrunk as the desktop's scale changed since it was kept.
  std::optional<WindowGeometry> remembered;
  // Starts in full screen (the desktop's resolution); F11 and Alt+Enter switch.
  bool fullscreen = false;
  // The PNG the window system shows for the window; empty leaves its default.
  std::filesystem::path iconFile;
  // An SDL video driver name ("x11", "wayland", "dummy", ...); empty lets SDL choose.
  std::string videoDriver;
  // Sound through SDL's audio device; without one (or when off) the mixer only advances.
  bool audio = true;
  std::string audioDriver;
  // Auto tries the accelerated renderer and takes SDL's software one instead where OpenGL is
  // itself a software rasteriser (see IsSoftwareGlRenderer): that one draws and presents only
  // what changed, for a fraction of the processor time. Software draws with SDL's software
  // renderer from the start, touching no OpenGL: the way out where a broken driver ends the
  // process before any fallback could run (SDL_RENDER_DRIVER=software in the environment does
  // the same). OpenGl keeps the accelerated renderer whatever draws it.
  enum class Renderer { Auto, Software, OpenGl };
  Renderer renderer = Renderer::Auto;
};

// Whether an OpenGL driver's GL_RENDERER names a rasteriser that draws on the processor:
// Mesa's llvmpipe, softpipe and swrast, SwiftShader, Windows' basic render driver.
bool IsSoftwareGlRenderer(std::string_view glRenderer);

// The window would show on no screen: no display is named in the environment, or SDL fell
// back to a video driver without a screen ("offscreen", "dummy") that nobody asked for.
class NoDisplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A resizable window. Every frame is drawn at the window's size, the visible part of design
// space (VisibleDesignRect) scaled to fit it (see ViewOnScreen), into a texture that keeps the
// picture between frames: only where the frame's calls differ from the last frame's is it drawn
// again (see DrawList::ChangeFrom), and the texture is then copied into the window. The software
// renderer draws straight into the window's surface, which keeps the picture itself, and
// presents only the parts drawn again (SDL_UpdateWindowSurfaceRects); ReadFrame
// draws the frame again into a target of one pixel per design pixel, so it returns exactly the
// design frame whatever the window's size. Pointer input is the
// left mouse button (moves only while it is held) or the first finger down; the wheel scrolls
// at the mouse. Keys: Escape (back), Enter and Space (confirm), arrows, Tab and Shift+Tab
// (focus). Game controllers (see SdlGamepads) come and go as they are plugged in.
class SdlWindowPlatform final : public Platform {
 public:
  // Throws NoDisplayError when there is no screen to show the window on, and
  // std::runtime_error when SDL, the window, the renderer or a font cannot be set up.
  explicit SdlWindowPlatform(SdlWindowConfig config);
  ~SdlWindowPlatform() override;
  SdlWindowPlatform(const SdlWindowPlatform&) = delete;
  SdlWindowPlatform& operator=(const SdlWindowPlatform&) = delete;

  ImageCodec& codec() override;
  AudioDecoder* audioDecoder() override { return &audioDecoder_; }
  std::vector<InputEvent> PollEvents() override;
  // Every step but those a still window runs back to back, whose picture the next one replaces.
  bool drawsEveryFrame() const override { return !drawDeferred_; }
  Canvas& BeginFrame() override;
  void EndFrame() override;
  // Draws the last frame again, so it is called while that frame's textures live: in the step
  // that drew it, or after a step whose unchanged picture (the same textures) was not drawn.
  std::optional<Bitmap> ReadFrame() override;
  // What the window shows after the last EndFrame, in drawable pixels, where the renderer keeps
  // it after presenting (the software one does); for tests.
  std::optional<Bitmap> ReadWindowPixels();
  // The window's drawable size in pixels.
  Vec2 screenSize() const override;
  bool OpenUrl(const std::string& url) override;
  // Queues the mixed frames on the sound device, dropping what would only add latency.
  void PumpAudio(AudioMixer& mixer, int frames) override;
  // False from an expose, a resize, the window shown again or a render device reset until
  // the next EndFrame; false before the first.
  bool lastFrameIntact() const override;
  // Focus changes come back as window events; Hidden minimises and Shown restores the
  // window, and each is reported once even where the window manager ignores the request.
  void RaiseWindowEvent(InputKind kind) override;

  // Calls `step` once per frame with the real seconds since the previous call until it
  // returns false, paced with SDL_Delay to at most `targetFps` frames a second (no pacing
  // when <= 0). While the window is hidden it sleeps until an event arrives, waking every
  // kHiddenWakeMs to step anyway. The first step, and every step after such a sleep, is
  // given 0 seconds, so the sleep never counts as frame time.
  // While `still` answers true (the picture has not changed for a while) it wakes a third as
  // often, at once on any input, and runs the frames it slept through back to back, drawing
  // only the last: the game still steps `targetFps` times a second, for a third of the
  // wake-ups; a change that comes with time alone shows at most two frames late.
  // While `hurry` answers true (a new scene waits for its first frame) the next frame starts at
  // once, so a scene change costs no wait for the tick.
  // A browser build swaps this for the browser's main loop; the step stays the same.
  void Run(const std::function<bool(float realSeconds)>& step, int targetFps = 60,
           const std::function<bool()>& still = nullptr, const std::function<bool()>& hurry = nullptr);

  static constexpr int kHiddenWakeMs = 200;

  SdlCanvas& canvas();
  // Name of the SDL renderer in use, e.g. "opengl" or "software".
  std::string rendererName() const;
  // Why that renderer draws, e.g. "asked for", or "OpenGL here is llvmpipe (...), which draws in
  // software"; empty for the accelerated renderer that was tried first.
  const std::string& rendererReason() const;
  // The parts of the window the last EndFrame presented, in drawable pixels: all of it, or, with
  // the software renderer, only where the frame differs from the one before; none when nothing
  // did. For tests and benchmarks.
  const std::vector<RectI>& lastPresented() const;
  // Drawable pixels presented since the window opened.
  long long presentedPixels() const;
  // Resizes the window, in screen coordinates, as the player dragging its edge would.
  void Resize(int width, int height);
  // The SDL video driver in use, e.g. "x11" or "wayland".
  std::string videoDriverName() const;
  // The sound device's name; empty when the game plays without one.
  std::string audioDeviceName() const;

  // The window's place and size to open it with next time: while it is in full screen, those
  // it had before, with `fullscreen` set; and the desktop's scale they were kept at.
  WindowGeometry geometry() const;
  bool fullscreen() const;
  void SetFullscreen(bool on);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  SdlAudioDecoder audioDecoder_;
  bool drawDeferred_ = false;
};

}  // namespace engine
