#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/core/Platform.h"

struct SDL_Renderer;

namespace engine {

// Bounds of the canvas's caches of uploaded images and rendered texts, in bytes of pixels.
struct SdlCanvasLimits {
  std::size_t textureCacheBytes = std::size_t{256} << 20;
  // A frame's texts take under 0.4 MB even at 1080 x 1920, but a running timer is a new text
  // every frame: a larger cache fills with its old readings, not with texts drawn again. Twice
  // a frame's texts and some: each megabyte more was one more of the game's memory playing.
  std::size_t textCacheBytes = std::size_t{1} << 20;
};

// A Canvas over an SDL renderer whose current target shows design space from `origin()` on,
// one target pixel per design pixel (the origin is the design's top left unless a wider or
// taller view is drawn, see VisibleDesignRect), or scaled into a part of the target (SetView).
// The renderer is borrowed and must outlive the canvas.
// A source rect with no area draws the whole texture.
class SdlCanvas final : public Canvas {
 public:
  // Loads Fonts/DejaVuSans.ttf and Fonts/DejaVuSans-Bold.ttf from `assetDir`; throws
  // std::runtime_error naming the file and the fault when one is missing, is not a regular file
  // (a FIFO is refused at once, never waited on) or is not a usable font. The fallback fonts
  // (Fonts/NotoSansCJK-*.ttc) are opened alike when text first needs them; without them a
  // warning names the file and the fault, and that text shows as boxes.
  SdlCanvas(SDL_Renderer* renderer, const std::filesystem::path& assetDir, SdlCanvasLimits limits = {});
  ~SdlCanvas() override;
  SdlCanvas(const SdlCanvas&) = delete;
  SdlCanvas& operator=(const SdlCanvas&) = delete;

  // Starts a frame with no clip; clips left pushed by the last frame are dropped.
  void BeginFrame();
  // The design point drawn at the target's top-left pixel, one target pixel per design pixel.
  void SetOrigin(Vec2 origin);
  // Draws design space from `origin` on into `frame` (target pixels), `scale` target pixels per
  // design pixel; nothing lands outside `frame`, even a Clear. Texts are rendered at their
  // scaled size, so they stay as sharp as at one pixel per design pixel.
  void SetView(Vec2 origin, RectF frame, Vec2 scale);
  // Keeps this frame's drawing, clears too, within `area` of the target (target pixels), so a
  // frame drawn over the last one redraws only what changed. Until the next SetView or SetOrigin.
  void LimitTo(RectI area);
  // Where DrawText draws `utf8` in design space, under the current view: it may reach past its
  // box. Renders the text (into the cache DrawText then uses) when it is new.
  RectF TextBounds(std::string_view utf8, RectF box, const TextStyle& style);
  // Whether DrawText shows less of `utf8` than all of it (its box holds fewer lines), so that a
  // screen's own texts can be checked to show whole.
  bool TextIsCut(std::string_view utf8, RectF box, const TextStyle& style);
  // Drops the clips still pushed without a warning, for a frame drawn only in part on purpose.
  void DropClips();
  Vec2 origin() const;
  // Forgets every uploaded texture, for when the renderer has lost them.
  void DropCaches();
  std::size_t textureCacheBytes() const;
  std::size_t textCacheBytes() const;

  void Clear(Color color) override;
  void DrawTexture(const Texture& texture, RectI src, RectF dst, Color tint) override;
  // Copies without blending while the tint is opaque too.
  void DrawOpaqueTexture(const Texture& texture, RectI src, RectF dst, Color tint) override;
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
