#include "engine/core/DrawList.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace engine {

namespace {
bool SameRect(const RectF& a, const RectF& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool SameRect(const RectI& a, const RectI& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool Inside(const RectF& inner, const RectF& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

float Area(const RectF& r) { return r.w * r.h; }

// Few occluders matter (a backdrop, a picture, a panel or two): the largest are kept, so the
// search stays linear in the number of calls.
constexpr std::size_t kMaxOccluders = 8;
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

void DrawList::DrawOpaqueTexture(const Texture& texture, RectI src, RectF dst, Color tint) {
  DrawTexture(texture, src, dst, tint);
  commands_.back().opaque = true;
}

void DrawList::FillRect(RectF dst, Color color) {
  Command& c = commands_.emplace_back();
  c.op = Op::FillRect;
  c.rect = dst;
  c.color = color;
}

void DrawList::KeepAlive(std::shared_ptr<const void> owner) {
  if (owner) kept_.push_back(std::move(owner));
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
  kept_.clear();
}

std::vector<bool> DrawList::HiddenCalls(std::optional<RectF> screen) const {
  constexpr float kFar = std::numeric_limits<float>::max() / 4;
  const RectF everywhere{-kFar, -kFar, 2 * kFar, 2 * kFar};
  // What each call may touch (rect within its clip), whether it can be skipped at all, and what
  // it hides for certain.
  struct Reach {
    RectF bounds;
    bool skippable = false;
    std::optional<RectF> hides;
  };
  std::vector<Reach> reach(commands_.size());
  std::vector<RectF> clips;
  for (std::size_t i = 0; i < commands_.size(); ++i) {
    const Command& c = commands_[i];
    const RectF clip = clips.empty() ? everywhere : clips.back();
    Reach& r = reach[i];
    switch (c.op) {
      case Op::Clear:
        // A clear replaces every pixel whatever the clip, so nothing before it shows.
        r.hides = everywhere;
        if (screen) {
          r.bounds = *screen;
          r.skippable = true;
        }
        break;
      case Op::DrawTexture:
        r.bounds = c.rect.Intersect(clip);
        r.skippable = true;
        if (c.opaque && c.color.a >= 1) r.hides = r.bounds;
        break;
      case Op::FillRect:
        r.bounds = c.rect.Intersect(clip);
        r.skippable = true;
        if (c.color.a >= 1) r.hides = r.bounds;
        break;
      case Op::DrawOutline:
        r.bounds = c.rect.Intersect(clip);
        r.skippable = true;
        break;
      case Op::DrawText: break;  // lines may run past their box
      case Op::PushClip: clips.push_back(c.rect.Intersect(clip)); break;
      case Op::PopClip:
        if (!clips.empty()) clips.pop_back();
        break;
    }
  }
  std::vector<bool> hidden(commands_.size(), false);
  std::vector<RectF> occluders;
  for (std::size_t i = commands_.size(); i-- > 0;) {
    const Reach& r = reach[i];
    if (r.skippable &&
        std::any_of(occluders.begin(), occluders.end(), [&](const RectF& o) { return Inside(r.bounds, o); })) {
      hidden[i] = true;
      continue;
    }
    if (!r.hides || r.hides->w <= 0 || r.hides->h <= 0) continue;
    if (occluders.size() < kMaxOccluders) {
      occluders.push_back(*r.hides);
      continue;
    }
    auto smallest = std::min_element(occluders.begin(), occluders.end(),
                                     [](const RectF& a, const RectF& b) { return Area(a) < Area(b); });
    if (Area(*smallest) < Area(*r.hides)) *smallest = *r.hides;
  }
  return hidden;
}

void DrawList::Replay(Canvas& target, std::optional<RectF> screen) const {
  const std::vector<bool> hidden = HiddenCalls(screen);
  for (std::size_t i = 0; i < commands_.size(); ++i) {
    if (hidden[i]) continue;
    const Command& c = commands_[i];
    switch (c.op) {
      case Op::Clear: target.Clear(c.color); break;
      case Op::DrawTexture:
        if (c.opaque)
          target.DrawOpaqueTexture(*c.texture, c.src, c.rect, c.color);
        else
          target.DrawTexture(*c.texture, c.src, c.rect, c.color);
        break;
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
  return a.op == b.op && a.align == b.align && a.bold == b.bold && a.opaque == b.opaque && a.sizePx == b.sizePx &&
         a.radius == b.radius && a.growPx == b.growPx && a.textureId == b.textureId && SameRect(a.src, b.src) &&
         SameRect(a.rect, b.rect) && a.color == b.color && a.textOffset == b.textOffset && a.textSize == b.textSize;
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
  kept_.swap(other.kept_);
}

}  // namespace engine
