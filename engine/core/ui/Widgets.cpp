/*
 * Draws the UI components into the rectangle the caller hands them, writes their state to JSON,
 * and runs click, pointer and scroll callbacks. Image chooses between several ways to fill its
 * rectangle; EffectiveDrawMode walks the same choices in the same order so that Dump can name the
 * outcome, and the two have to change together. Button and PointerTrigger run their callbacks from
 * a copy, so a callback may edit the list it was called from.
 */
#include "engine/core/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/NineSlice.h"
#include "engine/core/ui/Shaders.h"
#include "engine/core/ui/UiSystem.h"

namespace engine {

nlohmann::ordered_json ColorToJson(Color c) { return {c.r, c.g, c.b, c.a}; }

void Graphic::Dump(nlohmann::ordered_json& out) const { out["color"] = ColorToJson(color); }

namespace {
// Keeps the full height or the full width, whichever leaves the other side inside the box, and
// centres the result. With aspect 1, a 200 x 100 box gives 100 x 100 moved right by 50. A box
// without height or an aspect of zero comes back unchanged, which keeps both divisions defined.
RectF FitAspect(RectF rect, float aspect) {
  if (rect.h <= 0 || aspect <= 0) return rect;
  float boxAspect = rect.w / rect.h;
  if (boxAspect > aspect) {
    float w = rect.h * aspect;
    return {rect.x + (rect.w - w) / 2, rect.y, w, rect.h};
  }
  float h = rect.w / aspect;
  return {rect.x, rect.y + (rect.h - h) / 2, rect.w, h};
}
}  // namespace

void Image::Draw(Canvas& canvas, RectF rect) const {
  if (rect.w <= 0 || rect.h <= 0 || color.a <= 0) return;
  if (!sprite || !sprite->texture) {
    canvas.FillRect(rect, color);
    return;
  }
  // Fitted before the shader is tried, so a material draws inside the fitted rectangle too.
  if (preserveAspect && sprite->rect.h > 0)
    rect = FitAspect(rect, static_cast<float>(sprite->rect.w) / static_cast<float>(sprite->rect.h));
  // False means the shader drew nothing here, and the sprite falls through to the ordinary draw.
  if (material && DrawWithShader(canvas, *material, *sprite, rect, color)) return;
  if (!preserveAspect && drawMode == ImageDrawMode::Sliced && CanSlice(*sprite)) {
    DrawSlicedSprite(canvas, *sprite, rect, color);
    return;
  }
  canvas.DrawTexture(*sprite->texture, sprite->rect, rect, color);
}

const char* Image::EffectiveDrawMode() const {
  if (!sprite || !sprite->texture) return "fill";
  if (material && DrawsWithShader(*material)) return "shader";
  if (preserveAspect) return "fitted";
  return drawMode == ImageDrawMode::Sliced && CanSlice(*sprite) ? "sliced" : "stretched";
}

void Image::Dump(nlohmann::ordered_json& out) const {
  out["sprite"] = sprite ? nlohmann::ordered_json(sprite->name) : nlohmann::ordered_json(nullptr);
  Graphic::Dump(out);
  out["draw"] = EffectiveDrawMode();
  if (material) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (auto& [id, value] : material->floats()) params[Material::PropertyName(id)] = value;
    out["material"] = {{"shader", material->shader()}, {"floats", params}};
  }
}

void Label::Draw(Canvas& canvas, RectF rect) const {
  if (text.empty() || color.a <= 0 || rect.w <= 0) return;
  // The text takes the scale its box is drawn at: one growing in (a badge, a dialog) keeps the
  // lines it ends with instead of wrapping again in each smaller frame.
  const Vec3 world = object().WorldScale();
  // The smaller axis decides, and mirrored objects have negative scales: 32 px text at scale (0.5,
  // -0.8) is drawn at 16. At scale zero the font size stays as set.
  const float boxScale = std::min(std::abs(world.x), std::abs(world.y));
  const float size = boxScale > 0 ? fontSize * boxScale : fontSize;
  const float scale = Engine::Current().ui().textScale();
  // The last value is the size the text may grow to if its box has room; 0 asks for no growth.
  canvas.DrawText(text, rect, TextStyle{size, color, align, bold, scale > 1 ? size * scale : 0});
}

void Label::Dump(nlohmann::ordered_json& out) const {
  out["text"] = text;
  Graphic::Dump(out);
}

// The only write to value_ after construction, so the bar Draw fills cannot pass the end of its
// rectangle.
void Slider::SetValue(float value) { value_ = std::clamp(value, 0.f, 1.f); }

void Slider::Draw(Canvas& canvas, RectF rect) const {
  if (rect.w <= 0) return;
  canvas.FillRect(rect, backgroundColor);
  canvas.FillRect({rect.x, rect.y, rect.w * value_, rect.h}, color);
}

void Slider::Dump(nlohmann::ordered_json& out) const {
  out["value"] = value_;
  Graphic::Dump(out);
}

void Button::Click() {
  // Actions may add or remove listeners while they run.
  auto actions = onClick_;
  // A listener added during the run waits for the next click; one removed during it still runs
  // this time.
  for (auto& action : actions)
    if (action) action();
}

void Button::Dump(nlohmann::ordered_json& out) const { out["interactable"] = interactable; }

void PointerTrigger::Fire(PointerEventKind kind) {
  auto copy = entries;
  for (auto& entry : copy)
    if (entry.kind == kind)
      for (auto& handler : entry.handlers)
        if (handler) handler();
}

void ScrollView::ScrollBy(Vec2 delta) {
  SceneObject* c = content.get();
  if (!c) return;
  RectF view = object().WorldRect();
  RectF inner = c->WorldRect();
  auto& pos = c->transform().localPosition;
  const Vec3 before = pos;
  Vec3 scale = object().WorldScale();
  if (horizontal && scale.x != 0) {
    // How far the content can move before its edge would come inside the view. For a view from 0
    // to 100 and content from 0 to 300 the range is -200 to 0, so a delta of -250 moves it by
    // -200. Including 0 keeps the lower bound at or below the upper one, as std::clamp requires,
    // and content smaller than the view is not pushed along.
    float minX = std::min(0.f, view.x + view.w - (inner.x + inner.w)), maxX = std::max(0.f, view.x - inner.x);
    // The delta and the rectangles are in world units, while the position is local, hence the
    // division.
    pos.x += std::clamp(delta.x, minX, maxX) / scale.x;
  }
  if (vertical && scale.y != 0) {
    float minY = std::min(0.f, view.y + view.h - (inner.y + inner.h)), maxY = std::max(0.f, view.y - inner.y);
    pos.y += std::clamp(delta.y, minY, maxY) / scale.y;
  }
  // A drag against the end of the range changes nothing and stays silent.
  if ((pos.x != before.x || pos.y != before.y) && onScrolled) onScrolled();
}

void ScrollView::Dump(nlohmann::ordered_json& out) const {
  if (SceneObject* c = content.get())
    out["contentPosition"] = {c->transform().localPosition.x, c->transform().localPosition.y};
}

}  // namespace engine
