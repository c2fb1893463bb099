#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Platform.h"
#include "support/NullCanvas.h"

namespace testing_support {

// A window built inside a test: it hands the engine the events the test pushes or raises
// (each raise arrives once, as from a window system), counts what it is asked to present, and
// may lose its picture as an expose would.
class TestWindow : public engine::Platform {
 public:
  explicit TestWindow(bool drawsEveryFrame = false) : drawsEveryFrame_(drawsEveryFrame) {}

  engine::ImageCodec& codec() override { return codec_; }
  std::vector<engine::InputEvent> PollEvents() override { return std::exchange(pending_, {}); }
  bool drawsEveryFrame() const override { return drawsEveryFrame_; }
  engine::Canvas& BeginFrame() override { return canvas_; }
  void EndFrame() override {
    ++presents;
    intact = true;
  }
  std::optional<engine::Bitmap> ReadFrame() override { return std::nullopt; }
  engine::Vec2 screenSize() const override { return {720, 1280}; }
  bool OpenUrl(const std::string&) override { return false; }
  bool lastFrameIntact() const override { return intact; }
  void RaiseWindowEvent(engine::InputKind kind) override { pending_.push_back({kind, {}}); }
  void Push(engine::InputEvent e) { pending_.push_back(e); }

  int presents = 0;
  bool intact = true;

 private:
  bool drawsEveryFrame_;
  NullCodec codec_;
  NullCanvas canvas_;
  std::vector<engine::InputEvent> pending_;
};

}  // namespace testing_support
