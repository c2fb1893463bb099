#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Platform.h"

namespace engine {

// A Canvas over the page's WebGL context: textures uploaded once per Texture id (freed when
// the texture is gone), solid fills and rounded outlines from one shader, text drawn by the
// browser into textures kept while they are used. Design space from `view` lands in `frame`
// of the drawing buffer (letterboxed by the platform).
class WebCanvas final : public Canvas {
 public:
  WebCanvas();
  ~WebCanvas() override;
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  // Starts a frame: `buffer` is the drawing buffer's size, `view` the design rect shown, `frame`
  // where it lands in the buffer (pixels, top-left origin). Clips left pushed are dropped.
  void BeginFrame(Vec2 buffer, RectI view, RectF frame);
  void EndFrame();
  // The part of the buffer holding the view, read back at one pixel per buffer pixel.
  Bitmap ReadView() const;

  void Clear(Color color) override;
  void DrawTexture(const Texture& texture, RectI src, RectF dst, Color tint) override;
  void FillRect(RectF dst, Color color) override;
  void DrawOutline(RectF rect, float thickness, float radius, Color color) override;
  void DrawText(std::string_view utf8, RectF box, const TextStyle& style) override;
  void PushClip(RectF clip) override;
  void PopClip() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
