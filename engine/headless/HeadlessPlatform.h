#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/sdl/SdlAudioDecoder.h"
#include "engine/sdl/SdlCanvas.h"

namespace engine {

// A platform without window, input devices or audio: frames are drawn in software, only when
// asked (screenshots), into an image of the part of design space the screen size shows
// (720 x 1280 on a screen of the design's ratio), and input is what the owner pushes.
class HeadlessPlatform final : public Platform {
 public:
  // Throws std::runtime_error when a font under `assetDir` is missing or the renderer fails.
  explicit HeadlessPlatform(const std::filesystem::path& assetDir, Vec2 screenSize = {kDesignWidth, kDesignHeight},
                            SdlCanvasLimits limits = {});
  ~HeadlessPlatform() override;
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  ImageCodec& codec() override;
  AudioDecoder* audioDecoder() override { return &audioDecoder_; }
  // Returns and forgets what was pushed since the last call, in order.
  std::vector<InputEvent> PollEvents() override;
  bool drawsEveryFrame() const override { return false; }
  Canvas& BeginFrame() override;
  void EndFrame() override;
  std::optional<Bitmap> ReadFrame() override;
  Vec2 screenSize() const override { return screenSize_; }
  Insets safeAreaInsets() const override { return insets_; }
  // Records the URL instead of opening it.
  bool OpenUrl(const std::string& url) override;
  // Raises the event as a window system would: it arrives with the next PollEvents, once per
  // change (focus lost twice in a row is one event, as with a real window).
  void RaiseWindowEvent(InputKind kind) override;

  void Push(InputEvent event) { pending_.push_back(event); }
  // The next frame is drawn for the new size.
  void SetScreenSize(Vec2 size);
  // Insets in screen pixels, as a phone with a notch and a home bar reports them; none by default.
  void SetSafeAreaInsets(Insets insets) { insets_ = insets; }
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }
  SdlCanvas& canvas();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  SdlAudioDecoder audioDecoder_;
  Vec2 screenSize_;
  Insets insets_;
  std::vector<InputEvent> pending_;
  std::vector<std::string> openedUrls_;
  bool focused_ = true;
  bool shown_ = true;
};

}  // namespace engine
