#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Platform.h"
#include "support/NullCanvas.h"

namespace testing_support {

// A platform built inside a test, standing in for a window: it hands the engine the events the
// test pushes or raises (each raise arrives once, as from a window system), counts what it is
// asked to present, may lose its picture as an expose would, and records the addresses it is
// asked to open. It decodes nothing unless the test gives it a codec.
class FakePlatform : public engine::Platform {
 public:
  explicit FakePlatform(bool drawsEveryFrame = false) : drawsEveryFrame_(drawsEveryFrame) {}
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  // `codec` must outlive the platform.
  void UseCodec(engine::ImageCodec& codec) { codec_ = &codec; }

  engine::ImageCodec& codec() override { return *codec_; }
  std::vector<engine::InputEvent> PollEvents() override { return std::exchange(pending_, {}); }
  bool drawsEveryFrame() const override { return drawsEveryFrame_; }
  engine::Canvas& BeginFrame() override { return canvas_; }
  void EndFrame() override {
    ++presents;
    intact = true;
  }
  std::optional<engine::Bitmap> ReadFrame() override { return std::nullopt; }
  engine::Vec2 screenSize() const override { return screen; }
  engine::Insets safeAreaInsets() const override { return insets; }
  bool OpenUrl(const std::string& url) override {
    openedUrls.push_back(url);
    return opensUrls;
  }
  bool lastFrameIntact() const override { return intact; }
  void RaiseWindowEvent(engine::InputKind kind) override { pending_.push_back({kind, {}}); }
  void Push(engine::InputEvent e) { pending_.push_back(e); }

  engine::Vec2 screen{720, 1280};  // device pixels
  engine::Insets insets;           // device pixels
  std::vector<std::string> openedUrls;
  bool opensUrls = true;  // what OpenUrl answers
  int presents = 0;
  bool intact = true;

 private:
  bool drawsEveryFrame_;
  NullCodec nullCodec_;
  engine::ImageCodec* codec_ = &nullCodec_;
  NullCanvas canvas_;
  std::vector<engine::InputEvent> pending_;
};

}  // namespace testing_support
