#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Platform.h"

namespace engine {

// A canvas that records the calls of one frame instead of drawing them, so that a frame
// whose picture equals the one last presented can be recognised and neither drawn nor
// presented again. Textures are recorded by pointer, for Replay, and by id, for comparison:
// ids are unique for the process, so equal ids mean equal pixels.
//
// Keep the list of the frame last presented by swapping (or moving) it, not copying; a list
// that is Reset and recorded again reuses its memory.
class DrawList final : public Canvas {
 public:
  void Clear(Color color) override;
  void DrawTexture(const Texture& texture, RectI src, RectF dst, Color tint) override;
  void DrawOpaqueTexture(const Texture& texture, RectI src, RectF dst, Color tint) override;
  void FillRect(RectF dst, Color color) override;
  // Held until the list is Reset: kept as the frame last presented, it holds what that shows.
  void KeepAlive(std::shared_ptr<const void> owner) override;
  void DrawOutline(RectF rect, float thickness, float radius, Color color) override;
  void DrawText(std::string_view utf8, RectF box, const TextStyle& style) override;
  void PushClip(RectF clip) override;
  void PopClip() override;

  // Forgets every call and what it kept alive, and keeps the memory.
  void Reset();
  // Makes the recorded calls, in order, on `target`. Only while every recorded texture still
  // lives, that is within the frame that recorded them: a list kept from an earlier frame
  // serves SamePicture only. Calls that later opaque ones cover whole are skipped, since nothing
  // of them could be seen: fills under an opaque picture or panel, and, when `screen` (the part
  // of design space the target shows) is given, a clear under something covering the screen.
  void Replay(Canvas& target, std::optional<RectF> screen = std::nullopt) const;
  // Which calls Replay skips, by index.
  std::vector<bool> HiddenCalls(std::optional<RectF> screen = std::nullopt) const;
  // Replay for a frame drawn again only within `within` (design space): the images, fills and
  // outlines that lie wholly outside it are left out; everything else is made as recorded.
  void ReplayWithin(Canvas& target, RectF within) const;
  // Whether both lists make the same calls with the same values, in the same order. Textures
  // are compared by id, never by address; floats exactly.
  bool SamePicture(const DrawList& other) const;
  // Where a picture drawn as `before` must be drawn again to show this one, in design space.
  struct Change {
    // The picture differs in ways the area cannot say (a clear, or clips added or removed).
    bool whole = false;
    // Rects whose union holds the bounds of the differing calls, before and now, at most
    // kMaxAreas of them (apart ones are merged the least wastefully); none when none differ.
    std::vector<RectF> areas;
    bool none() const { return !whole && areas.empty(); }
  };
  // Separate changes (a timer at the top and a card below) are redrawn apart, up to this many.
  static constexpr std::size_t kMaxAreas = 4;
  // Where a text is drawn, in design space: it may reach past its box.
  using TextBounds = std::function<RectF(std::string_view utf8, RectF box, const TextStyle& style)>;
  // What differs from `before`, so that only that area is drawn again over `before`'s picture:
  // the calls there are drawn in the same order and under the same clips either way.
  Change ChangeFrom(const DrawList& before, const TextBounds& textBounds) const;
  // The number of recorded calls.
  std::size_t size() const { return commands_.size(); }

  void swap(DrawList& other) noexcept;
  friend void swap(DrawList& a, DrawList& b) noexcept { a.swap(b); }

 private:
  enum class Op : std::uint8_t { Clear, DrawTexture, FillRect, DrawOutline, DrawText, PushClip, PopClip };

  // One call; the fields a call does not use keep their defaults, so calls compare whole.
  struct Command {
    Op op = Op::Clear;
    TextAlign align = TextAlign::Center;
    bool bold = false;
    bool opaque = false;               // a texture whose drawn pixels are all opaque
    float sizePx = 0;                  // the text's size or the outline's thickness
    float radius = 0;                  // the outline's corners
    float growPx = 0;                  // the text's larger size where it fits
    const Texture* texture = nullptr;  // for Replay only, never compared
    std::uint64_t textureId = 0;
    RectI src;
    RectF rect;                    // the destination, the outline, the text's box or the clip
    Color color;                   // the clear colour, the tint, the fill, the outline's or the text's colour
    std::uint32_t textOffset = 0;  // the text's bytes in text_
    std::uint32_t textSize = 0;
  };
  static bool SameCall(const Command& a, const Command& b);
  void Make(Canvas& target, const Command& c) const;
  // Same call, with the same text where it draws one (texts compare by their bytes).
  bool SameCallAs(const Command& mine, const DrawList& other, const Command& theirs) const;
  // The design-space area `c` (one of this list's) may touch; clips are not taken in.
  RectF Bounds(const Command& c, const TextBounds& textBounds) const;
  std::string_view TextOf(const Command& c) const { return std::string_view(text_).substr(c.textOffset, c.textSize); }

  std::vector<Command> commands_;
  // Every text of the frame end to end, so recording a text seldom allocates.
  std::string text_;
  std::vector<std::shared_ptr<const void>> kept_;
};

}  // namespace engine
