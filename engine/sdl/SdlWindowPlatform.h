#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Platform.h"

namespace engine {

class SdlCanvas;

struct SdlWindowConfig {
  std::string title = "Veyrin";
  // Holds Fonts/ for the canvas.
  std::filesystem::path assetDir;
  // Window size in screen coordinates; shrunk to fit the display, keeping the ratio.
  int width = 450;
  int height = 800;
  // An SDL video driver name ("x11", "wayland", "dummy", ...); empty lets SDL choose.
  std::string videoDriver;
  // Sound through SDL's audio device; without one (or when off) the mixer only advances.
  bool audio = true;
  std::string audioDriver;
};

// A resizable window. Every frame is drawn into a 720 x 1280 target and shown letterboxed, so
// ReadFrame returns exactly the design frame whatever the window's size. Pointer input is the
// left mouse button (moves only while it is held) or the first finger down.
class SdlWindowPlatform final : public Platform {
 public:
  // Throws std::runtime_error when SDL, the window, the renderer or a font cannot be set up.
  explicit SdlWindowPlatform(SdlWindowConfig config);
  ~SdlWindowPlatform() override;
  SdlWindowPlatform(const SdlWindowPlatform&) = delete;
  SdlWindowPlatform& operator=(const SdlWindowPlatform&) = delete;

  ImageCodec& codec() override;
  std::vector<InputEvent> PollEvents() override;
  bool drawsEveryFrame() const override { return true; }
  Canvas& BeginFrame() override;
  void EndFrame() override;
  std::optional<Bitmap> ReadFrame() override;
  // The window's drawable size in pixels.
  Vec2 screenSize() const override;
  bool OpenUrl(const std::string& url) override;
  // Queues the mixed frames on the sound device, dropping what would only add latency.
  void PumpAudio(AudioMixer& mixer, int frames) override;

  // Calls `step` once per frame with the real seconds since the previous call (0 on the first)
  // until it returns false, paced with SDL_Delay to at most `targetFps` frames a second (no
  // pacing when <= 0).
  // A browser build swaps this for the browser's main loop; the step stays the same.
  void Run(const std::function<bool(float realSeconds)>& step, int targetFps = 60);

  SdlCanvas& canvas();
  // Name of the SDL renderer in use, e.g. "opengl" or "software".
  std::string rendererName() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
