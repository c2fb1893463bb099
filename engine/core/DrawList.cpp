#include "engine/core/DrawList.h"

#include <utility>

namespace engine {

namespace {
bool SameRect(const RectF& a, const RectF& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool SameRect(const RectI& a, const RectI& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
}  // namespace

void DrawList::Clear(Color color) {
  Command& c = commands_.emplace_back();
  c.op = Op::Clear;
  c.color = color;
}

void DrawList::DrawTexture(const Texture& texture, RectI src, RectF dst, Color tint) {
  Command& c = commands_.emplace_back();
  c.op = Op::DrawTexture;
  c.texture = &texture;
  c.textureId = texture.id();
  c.src = src;
  c.rect = dst;
  c.color = tint;
}

void DrawList::FillRect(RectF dst, Color color) {
  Command& c = commands_.emplace_back();
  c.op = Op::FillRect;
  c.rect = dst;
  c.color = color;
}

void DrawList::DrawOutline(RectF rect, float thickness, float radius, Color color) {
  Command& c = commands_.emplace_back();
  c.op = Op::DrawOutline;
  c.rect = rect;
  c.sizePx = thickness;
  c.radius = radius;
  c.color = color;
}

void DrawList::DrawText(std::string_view utf8, RectF box, const TextStyle& style) {
  Command& c = commands_.emplace_back();
  c.op = Op::DrawText;
  c.rect = box;
  c.color = style.color;
  c.sizePx = style.sizePx;
  c.growPx = style.growPx;
  c.align = style.align;
  c.bold = style.bold;
  c.textOffset = static_cast<std::uint32_t>(text_.size());
  c.textSize = static_cast<std::uint32_t>(utf8.size());
  text_.append(utf8);
}

void DrawList::PushClip(RectF clip) {
  Command& c = commands_.emplace_back();
  c.op = Op::PushClip;
  c.rect = clip;
}

void DrawList::PopClip() { commands_.emplace_back().op = Op::PopClip; }

void DrawList::Reset() {
  commands_.clear();
  text_.clear();
}

void DrawList::Replay(Canvas& target) const {
  for (const Command& c : commands_) {
    switch (c.op) {
      case Op::Clear: target.Clear(c.color); break;
      case Op::DrawTexture: target.DrawTexture(*c.texture, c.src, c.rect, c.color); break;
      case Op::FillRect: target.FillRect(c.rect, c.color); break;
      case Op::DrawOutline: target.DrawOutline(c.rect, c.sizePx, c.radius, c.color); break;
      case Op::DrawText:
        target.DrawText(std::string_view(text_).substr(c.textOffset, c.textSize), c.rect,
                        TextStyle{c.sizePx, c.color, c.align, c.bold, c.growPx});
        break;
      case Op::PushClip: target.PushClip(c.rect); break;
      case Op::PopClip: target.PopClip(); break;
    }
  }
}

bool DrawList::SameCall(const Command& a, const Command& b) {
  return a.op == b.op && a.align == b.align && a.bold == b.bold && a.sizePx == b.sizePx && a.radius == b.radius &&
         a.growPx == b.growPx && a.textureId == b.textureId && SameRect(a.src, b.src) && SameRect(a.rect, b.rect) &&
         a.color == b.color && a.textOffset == b.textOffset && a.textSize == b.textSize;
}

bool DrawList::SamePicture(const DrawList& other) const {
  // Equal calls place their texts at equal offsets, so the texts compare as one string.
  if (commands_.size() != other.commands_.size() || text_ != other.text_) return false;
  for (std::size_t i = 0; i < commands_.size(); ++i)
    if (!SameCall(commands_[i], other.commands_[i])) return false;
  return true;
}

void DrawList::swap(DrawList& other) noexcept {
  commands_.swap(other.commands_);
  text_.swap(other.text_);
}

}  // namespace engine
