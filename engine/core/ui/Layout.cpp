/*
 * Builds screens from rectangles measured from the parent's top left, while transforms hold a
 * child's centre relative to its parent's centre; Place, SetRect and LocalRect convert between the
 * two. Layouts that follow the screen are components added by OnScreenChange and run by
 * TellScreenListeners. A parent has to be laid out before its children, as they read its size. The
 * remaining helpers attach widgets and return them for further setup.
 */
#include "engine/core/ui/Layout.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

ScreenFrame CurrentScreenFrame() {
  if (Engine* engine = Engine::CurrentOrNull()) return engine->application().screenFrame();
  const RectF design{0, 0, kDesignWidth, kDesignHeight};
  return {design, design};
}

void TellScreenListeners(const ScreenFrame& frame) {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return;
  SceneManager& scenes = engine->scenes();
  // Handles rather than pointers, so that a listener destroyed by an earlier one's layout is
  // skipped in the loop below.
  std::vector<Handle<ScreenListener>> listeners;
  for (Scene* scene : {&scenes.persistentScene(), scenes.activeScene()}) {
    if (!scene) continue;
    for (auto& root : scene->roots())
      for (ScreenListener* listener : root->GetComponentsInChildren<ScreenListener>(true))
        listeners.emplace_back(listener);
  }
  // A layout may hide or show objects; the listeners are gathered first.
  for (auto& handle : listeners)
    if (ScreenListener* listener = handle.get()) listener->OnScreenChanged(frame);
}

SceneObject& AddScreenRoot(Scene& scene, std::string name) {
  SceneObject& root = AddScreenRoot(scene, std::move(name), {0, 0, kDesignWidth, kDesignHeight});
  // The layout does not run here: the root keeps the design rectangle until listeners are next
  // told, so children placed meanwhile are measured against the design's size.
  OnScreenChange(root, [&root](const ScreenFrame& frame) { SetRect(root, frame.visible); });
  return root;
}

SceneObject& AddScreenRoot(Scene& scene, std::string name, RectF rect) {
  SceneObject& root = scene.CreateObject(std::move(name));
  // A root has no parent centre to subtract, so its position is simply the rectangle's centre: {0,
  // 0, 100, 50} gives 50, 25.
  root.transform().localPosition = {rect.x + rect.w / 2, rect.y + rect.h / 2, 0};
  root.transform().size = {rect.w, rect.h};
  return root;
}

SceneObject& Place(SceneObject& parent, std::string name, RectF rect) {
  SceneObject& child = parent.AddChild(std::move(name));
  const Vec2 size = parent.transform().size;
  // In a 200 by 100 parent, {10, 20, 50, 30} has its centre at 35, 35, which becomes -65, -15 from
  // the parent's centre. The parent's size is read only now: if it is resized later, the child
  // keeps its offset from the centre, not from the top left.
  child.transform().localPosition = {rect.x + rect.w / 2 - size.x / 2, rect.y + rect.h / 2 - size.y / 2, 0};
  child.transform().size = {rect.w, rect.h};
  return child;
}

SceneObject& Fill(SceneObject& parent, std::string name) {
  const Vec2 size = parent.transform().size;
  return Place(parent, std::move(name), {0, 0, size.x, size.y});
}

SceneObject& FillFollowing(SceneObject& parent, std::string name) {
  SceneObject& child = Fill(parent, std::move(name));
  OnScreenChange(child, [&child](const ScreenFrame&) {
    // The parent is looked up on each run, not captured, so the child fills whichever parent it
    // has then, and stays as it is without one.
    if (SceneObject* p = child.parent()) SetRect(child, {0, 0, p->transform().size.x, p->transform().size.y});
  });
  return child;
}

void SetRect(SceneObject& object, RectF rect) {
  // With no parent the zero size drops out, leaving the centre in design space. Depth is left
  // untouched.
  const Vec2 size = object.parent() ? object.parent()->transform().size : Vec2{0, 0};
  object.transform().localPosition.x = rect.x + rect.w / 2 - size.x / 2;
  object.transform().localPosition.y = rect.y + rect.h / 2 - size.y / 2;
  object.transform().size = {rect.w, rect.h};
}

RectF LocalRect(const SceneObject& object) {
  const Vec2 size = object.parent() ? object.parent()->transform().size : Vec2{0, 0};
  const Transform& t = object.transform();
  // Undoes SetRect: in a 200 by 100 parent, a 50 by 30 child at -65, -15 gives back 10, 20.
  return {t.localPosition.x - t.size.x / 2 + size.x / 2, t.localPosition.y - t.size.y / 2 + size.y / 2, t.size.x,
          t.size.y};
}

RectF ToLocal(const SceneObject& object, RectF designRect) {
  const RectF world = object.WorldRect();
  return {designRect.x - world.x, designRect.y - world.y, designRect.w, designRect.h};
}

ScreenLayout& OnScreenChange(SceneObject& object, std::function<void(const ScreenFrame&)> layout, bool now) {
  auto& component = object.AddComponent<ScreenLayout>();
  component.layout = std::move(layout);
  // Called without the check for an empty function that OnScreenChanged makes, so `now` needs a
  // real layout.
  if (now) component.layout(CurrentScreenFrame());
  return component;
}

RectF CentreIn(RectF outer, Vec2 size) {
  return {outer.x + (outer.w - size.x) / 2, outer.y + (outer.h - size.y) / 2, size.x, size.y};
}

RectF Cover(RectF outer, float aspect) {
  // Written as negated comparisons so that NaN is turned away along with zero and negative values;
  // it also keeps the division below from dividing by zero.
  if (!(aspect > 0) || !(outer.h > 0)) return outer;
  // The width is whichever is larger, the outer one or the one its height calls for. A 100 by 200
  // outer with aspect 1 gives 200 by 200, sticking out 50 on each side; with aspect 0.25 it gives
  // 100 by 400.
  const float w = std::max(outer.w, outer.h * aspect);
  return CentreIn(outer, {w, w / aspect});
}

RectF BannerSlot(const ScreenFrame& frame, float height) {
  const RectF& safe = frame.safe;
  const float centre = frame.landscape() ? safe.x + safe.w * 0.75f : safe.x + safe.w / 2;
  // The right limit is applied first and the left last, so in a safe part narrower than the design
  // the banner keeps to the left edge and runs over the right. In a landscape one 1.5 design
  // widths wide, the quarter point asks for 0.625 widths and the limit holds it at 0.5.
  const float x = std::max(safe.x, std::min(centre - kDesignWidth / 2, safe.x + safe.w - kDesignWidth));
  return {x, safe.y + safe.h - height, kDesignWidth, height};
}

std::shared_ptr<const Sprite> LoadSprite(const std::string& path) {
  auto& store = Resources();
  // The result is null both for a missing sprite and for one still arriving, so callers must cope
  // with null either way.
  auto sprite = store.LoadSprite(path);
  // One on its way is shown loading by its screen, not reported.
  if (!sprite && !store.Arriving(path)) LogWarning(store.lastError());
  return sprite;
}

Image& AddImage(SceneObject& object, const std::string& spritePath, Color color, bool raycastTarget) {
  auto& image = object.AddComponent<Image>();
  if (!spritePath.empty()) image.sprite = LoadSprite(spritePath);
  image.color = color;
  image.raycastTarget = raycastTarget;
  return image;
}

Label& AddLabel(SceneObject& object, std::string text, float fontSize, Color color, bool bold, TextAlign align) {
  auto& label = object.AddComponent<Label>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.color = color;
  label.bold = bold;
  label.align = align;
  return label;
}

Button& AddButton(SceneObject& object, std::function<void()> action) {
  auto& button = object.AddComponent<Button>();
  // An empty function is never registered, since calling one would throw at the click.
  if (action) button.AddListener(std::move(action));
  return button;
}

}  // namespace engine
