#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/web/WebCanvas.h"
#include "engine/web/WebCodec.h"
#include "engine/web/WebGamepad.h"

namespace engine {

// The browser as a platform: the page's <canvas id="canvas"> through WebGL, the 720 x 1280
// design letterboxed into it at the device's pixel ratio, mouse and touch as one pointer, the
// keys and the browser's back gesture as the back key, gamepads as the desktop's controllers, the page hidden as the
// desktop's minimise, and sound through Web Audio, started by the first tap as browsers require.
class WebPlatform final : public Platform {
 public:
  // Throws std::runtime_error when the page gives no WebGL context.
  WebPlatform();
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  ImageCodec& codec() override { return codec_; }
  AudioDecoder* audioDecoder() override { return &wav_; }
  std::vector<InputEvent> PollEvents() override;
  bool drawsEveryFrame() const override { return true; }
  Canvas& BeginFrame() override;
  void EndFrame() override;
  std::optional<Bitmap> ReadFrame() override;
  Vec2 screenSize() const override { return buffer_; }
  // The device's safe-area insets where they fall on the canvas, read when the canvas changes.
  Insets safeAreaInsets() const override { return insets_; }
  // A new tab.
  bool OpenUrl(const std::string& url) override;
  void PumpAudio(AudioMixer& mixer, int frames) override;
  // Not after the page was resized or turned, even before the next frame fits the canvas.
  bool lastFrameIntact() const override;
  void RaiseWindowEvent(InputKind kind) override;

 private:
  // Follows the canvas's size on the page; the next frame is drawn whole after a change.
  void FitCanvas();
  Vec2 ToDesign(Vec2 bufferPoint) const;

  std::unique_ptr<WebCanvas> canvas_;
  WebCodec codec_;
  WebWavDecoder wav_;
  int context_ = 0;
  Vec2 buffer_{kDesignWidth, kDesignHeight};
  RectI view_{0, 0, static_cast<int>(kDesignWidth), static_cast<int>(kDesignHeight)};
  RectF frame_{0, 0, kDesignWidth, kDesignHeight};
  Insets insets_;
  bool intact_ = false;
  std::vector<InputEvent> raised_;
  WebGamepads gamepads_;
  std::vector<std::int16_t> audio_;
};

}  // namespace engine
