#include "engine/core/DrawList.h"

#include <algorithm>
#include <limits>
#include <tuple>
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

RectF Union(const RectF& a, const RectF& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  const float left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const float right = std::max(a.x + a.w, b.x + b.w), bottom = std::max(a.y + a.h, b.y + b.h);
  return {left, top, right - left, bottom - top};
}

bool Overlap(const RectF& a, const RectF& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Adds `r` to `areas`, merged into those it overlaps, then merges the pair whose union grows
// the least while there are more than `most`.
void AddArea(std::vector<RectF>& areas, RectF r, std::size_t most) {
  if (r.w <= 0 || r.h <= 0) return;
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < areas.size(); ++i) {
      if (!Overlap(areas[i], r)) continue;
      r = Union(areas[i], r);
      areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
      merged = true;
      break;
    }
  }
  areas.push_back(r);
  while (areas.size() > most) {
    std::size_t bestA = 0, bestB = 1;
    float bestGrowth = -1;
    for (std::size_t a = 0; a < areas.size(); ++a)
      for (std::size_t b = a + 1; b < areas.size(); ++b) {
        const float growth = Area(Union(areas[a], areas[b])) - Area(areas[a]) - Area(areas[b]);
        if (bestGrowth < 0 || growth < bestGrowth) bestA = a, bestB = b, bestGrowth = growth;
      }
    const RectF both = Union(areas[bestA], areas[bestB]);
    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bestB));
    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bestA));
    AddArea(areas, both, most);
  }
}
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

void DrawList::Make(Canvas& target, const Command& c) const {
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
      target.DrawText(TextOf(c), c.rect, TextStyle{c.sizePx, c.color, c.align, c.bold, c.growPx});
      break;
    case Op::PushClip: target.PushClip(c.rect); break;
    case Op::PopClip: target.PopClip(); break;
  }
}

void DrawList::Replay(Canvas& target, std::optional<RectF> screen) const {
  const std::vector<bool> hidden = HiddenCalls(screen);
  for (std::size_t i = 0; i < commands_.size(); ++i)
    if (!hidden[i]) Make(target, commands_[i]);
}

void DrawList::ReplayWithin(Canvas& target, RectF within) const {
  for (const Command& c : commands_) {
    // An outline's band lies inside its rect. Texts may reach past their boxes: always made.
    const bool placed = c.op == Op::DrawTexture || c.op == Op::FillRect || c.op == Op::DrawOutline;
    if (placed && !Overlap(c.rect, within)) continue;
    Make(target, c);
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
  // Offsets and sizes still matter when the joined texts are equal: "ab", "c" and "a", "bc" both
  // join to "abc", but the first sizes are 2 and 1.
  for (std::size_t i = 0; i < commands_.size(); ++i)
    if (!SameCall(commands_[i], other.commands_[i])) return false;
  return true;
}

bool DrawList::SameCallAs(const Command& mine, const DrawList& other, const Command& theirs) const {
  if (mine.op != theirs.op) return false;
  if (mine.op != Op::DrawText) return SameCall(mine, theirs);
  // The same text may sit at another offset when an earlier text changed.
  Command a = mine, b = theirs;
  a.textOffset = b.textOffset = 0;
  return SameCall(a, b) && TextOf(mine) == other.TextOf(theirs);
}

RectF DrawList::Bounds(const Command& c, const TextBounds& textBounds) const {
  if (c.op == Op::DrawText) {
    if (!textBounds) return c.rect;
    return Union(c.rect, textBounds(TextOf(c), c.rect, TextStyle{c.sizePx, c.color, c.align, c.bold, c.growPx}));
  }
  return c.rect;
}

DrawList::Change DrawList::ChangeFrom(const DrawList& before, const TextBounds& textBounds) const {
  const std::vector<Command>& now = commands_;
  const std::vector<Command>& old = before.commands_;
  const std::size_t shorter = std::min(now.size(), old.size());
  // Calls are mostly the same from one frame to the next: what lies between the equal start
  // and the equal end is what changed.
  std::size_t first = 0;
  while (first < shorter && SameCallAs(now[first], before, old[first])) ++first;
  std::size_t last = 0;
  while (last < shorter - first && SameCallAs(now[now.size() - 1 - last], before, old[old.size() - 1 - last])) ++last;
  Change change;
  auto add = [&](const DrawList& list, const Command& c) {
    AddArea(change.areas, list.Bounds(c, textBounds), kMaxAreas);
  };
  if (now.size() == old.size()) {
    // Call for call: a clip that moved changes what the calls it holds may touch, within
    // where it was and where it is; a changed clear changes everything.
    bool paired = true;
    for (std::size_t i = first; paired && i < now.size() - last; ++i) {
      const Command& a = now[i];
      const Command& b = old[i];
      if (SameCallAs(a, before, b)) continue;
      if (a.op == Op::Clear && b.op == Op::Clear) return Change{true, {}};
      paired = a.op == b.op;
      add(*this, a);
      add(before, b);
    }
    if (paired) return change;
    change.areas.clear();
  }
  // Calls came, went or moved. The calls after are drawn under the same clips as long as the
  // clips among those calls push and pop alike; one that moved changes what it holds, within
  // where it was and where it is.
  std::vector<const Command*> clipsNow, clipsBefore;
  for (const auto& [list, range, clips] :
       {std::tuple{this, &now, &clipsNow}, std::tuple{&before, &old, &clipsBefore}}) {
    for (std::size_t i = first; i < range->size() - last; ++i) {
      const Command& c = (*range)[i];
      if (c.op == Op::Clear) return Change{true, {}};
      if (c.op == Op::PushClip || c.op == Op::PopClip)
        clips->push_back(&c);
      else
        add(*list, c);
    }
  }
  if (clipsNow.size() != clipsBefore.size()) return Change{true, {}};
  for (std::size_t i = 0; i < clipsNow.size(); ++i) {
    if (clipsNow[i]->op != clipsBefore[i]->op) return Change{true, {}};
    if (SameCall(*clipsNow[i], *clipsBefore[i])) continue;
    add(*this, *clipsNow[i]);
    add(before, *clipsBefore[i]);
  }
  return change;
}

void DrawList::swap(DrawList& other) noexcept {
  commands_.swap(other.commands_);
  text_.swap(other.text_);
  kept_.swap(other.kept_);
}

}  // namespace engine
