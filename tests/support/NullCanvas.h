#pragma once

#include "engine/core/Platform.h"

namespace testing_support {

// A canvas that draws nothing, for platforms built inside a test.
class NullCanvas : public engine::Canvas {
 public:
  void Clear(engine::Color) override {}
  void DrawTexture(const engine::Texture&, engine::RectI, engine::RectF, engine::Color) override {}
  void FillRect(engine::RectF, engine::Color) override {}
  void DrawOutline(engine::RectF, float, float, engine::Color) override {}
  void DrawText(std::string_view, engine::RectF, const engine::TextStyle&) override {}
  void PushClip(engine::RectF) override {}
  void PopClip() override {}
};

// A codec that reads and writes nothing, for platforms built inside a test.
class NullCodec : public engine::ImageCodec {
 public:
  std::optional<engine::Bitmap> Decode(std::span<const std::uint8_t>, std::string*) override { return std::nullopt; }
  bool WritePng(const engine::Bitmap&, const std::filesystem::path&, std::string*) override { return false; }
};

}  // namespace testing_support
