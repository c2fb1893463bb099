/*
 * Draws the loaded scenes' object trees and turns input events into clicks, drags, scrolling and
 * per-frame key flags. Drawing and hit testing walk the roots in the same DrawOrder and the same
 * depth-first way, so the last graphic found under a point is the one seen on top. BeginFrame
 * clears the flags and passes each event to Handle. A pointer press is remembered in handles from
 * down to up, which lets its targets be destroyed in between.
 */
#include "engine/core/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/FindUp.h"
#include "engine/core/ui/Widgets.h"

namespace engine {

namespace {
// A press that moves further than this becomes a drag of the scroll view under it.
constexpr float kDragThreshold = 12;

// Where an object lies on screen, carried down the tree so that each object costs one step
// (SceneObject::WorldRect walks up to the root every time). The same arithmetic, in the same
// order, as WorldRect.
struct Placement {
  Vec2 position;
  Vec3 scale;

  Placement Child(const Transform& t) const {
    return {{position.x + t.localPosition.x * scale.x, position.y + t.localPosition.y * scale.y},
            {t.localScale.x * scale.x, t.localScale.y * scale.y, t.localScale.z * scale.z}};
  }
  // A root has no parent, so its local values are its place on screen.
  static Placement Root(const Transform& t) { return {{t.localPosition.x, t.localPosition.y}, t.localScale}; }
  RectF Rect(const Transform& t) const {
    // A mirrored object has a negative scale; the absolute value keeps its width and height
    // positive.
    const float w = t.size.x * std::fabs(scale.x), h = t.size.y * std::fabs(scale.y);
    return {position.x - w / 2, position.y - h / 2, w, h};
  }
};

void DrawObject(const SceneObject& object, const Placement& at, Canvas& canvas) {
  if (!object.activeSelf()) return;
  const RectF rect = at.Rect(object.transform());
  bool clips = false;
  for (const Component* c : object.uiComponents()) {
    if (!c->enabled()) continue;
    if (c->uiKind() == Component::UiKind::Graphic) static_cast<const Graphic*>(c)->Draw(canvas, rect);
    if (c->uiKind() == Component::UiKind::ScrollView) clips = true;
  }
  // Pushed after the object's own graphics, so a scroll view clips its children but not its own
  // background, whatever the order of its components.
  if (clips) canvas.PushClip(rect);
  for (auto& child : object.children()) DrawObject(*child, at.Child(child->transform()), canvas);
  if (clips) canvas.PopClip();
}

// Limits a hit test to what is drawn after `below` and outside it; `passed` turns true once
// `below` has been walked by.
struct AboveOnly {
  const SceneObject* below;
  bool passed = false;
};

// Later matches overwrite `hit`, so the topmost graphic wins. The clip is passed by value, so a
// scroll view narrows it for its own descendants and not for its siblings.
void HitObject(const SceneObject& object, const Placement& at, Vec2 point, std::optional<RectF> clip,
               const SceneObject*& hit, AboveOnly* above = nullptr) {
  if (!object.activeSelf()) return;
  if (above && &object == above->below) {
    above->passed = true;
    // Returning here skips the object's whole subtree. Its ancestors were tested before `passed`
    // was set, so they do not count as covering it.
    return;
  }
  const RectF rect = at.Rect(object.transform());
  bool inside = rect.Contains(point) && (!clip || clip->Contains(point));
  for (const Component* c : object.uiComponents()) {
    if (!c->enabled()) continue;
    if (c->uiKind() == Component::UiKind::Graphic && static_cast<const Graphic*>(c)->raycastTarget && inside &&
        (!above || above->passed))
      hit = &object;
    if (c->uiKind() == Component::UiKind::ScrollView) clip = clip ? clip->Intersect(rect) : rect;
  }
  // Children are walked even when the point is outside this object, since they may extend beyond
  // its rectangle.
  for (auto& child : object.children()) HitObject(*child, at.Child(child->transform()), point, clip, hit, above);
}

// A wheel scrolls a list that runs sideways along it.
void WheelScroll(ScrollView& view, Vec2 notches) {
  Vec2 move{-notches.x * UiSystem::kWheelStepPx, -notches.y * UiSystem::kWheelStepPx};
  // One notch of 1 on the vertical wheel gives move.y = -120, which becomes the sideways move
  // here; a wheel that already moves sideways is left alone.
  if (view.horizontal && !view.vertical && move.x == 0) move.x = move.y;
  view.ScrollBy(move);
}
}  // namespace

bool UiSystem::gameHeld() const { return application_ && application_->held(); }

std::vector<const SceneObject*> UiSystem::DrawOrder() const {
  std::vector<const SceneObject*> order;
  std::vector<const SceneObject*> overlays;
  for (Scene* scene : scenes_.loadedScenes())
    for (auto& root : scene->roots()) (root->isOverlay() ? overlays : order).push_back(root.get());
  // Stable, so overlays of equal order keep the order of their scenes and roots, and the picture
  // does not change between frames.
  std::stable_sort(overlays.begin(), overlays.end(),
                   [](const SceneObject* a, const SceneObject* b) { return a->overlayOrder() < b->overlayOrder(); });
  order.insert(order.end(), overlays.begin(), overlays.end());
  return order;
}

SceneObject* UiSystem::HitTest(Vec2 point) const {
  const SceneObject* hit = nullptr;
  const bool held = gameHeld();
  for (const SceneObject* root : DrawOrder())
    if (!held || root->isOverlay()) HitObject(*root, Placement::Root(root->transform()), point, std::nullopt, hit);
  return const_cast<SceneObject*>(hit);
}

SceneObject* UiSystem::HitTestAbove(const SceneObject& object, Vec2 point) const {
  const SceneObject* hit = nullptr;
  const bool held = gameHeld();
  AboveOnly above{&object};
  for (const SceneObject* root : DrawOrder())
    if (!held || root->isOverlay())
      HitObject(*root, Placement::Root(root->transform()), point, std::nullopt, hit, &above);
  return const_cast<SceneObject*>(hit);
}

// Starts from the view's own placement with no clip, so entries scrolled out of sight are still
// found. A scroll view nested inside still clips its own children.
SceneObject* UiSystem::HitTestInside(const SceneObject& view, Vec2 point) const {
  if (gameHeld() && !view.underOverlay()) return nullptr;
  const SceneObject* hit = nullptr;
  const Placement at{view.WorldPosition(), view.WorldScale()};
  for (auto& child : view.children()) HitObject(*child, at.Child(child->transform()), point, std::nullopt, hit);
  return const_cast<SceneObject*>(hit);
}

ScrollView* UiSystem::ScrollViewAt(Vec2 point) const { return FindUp<ScrollView>(HitTest(point)); }

RectF UiSystem::screenRect() const {
  return application_ ? application_->visibleRect() : RectF{0, 0, kDesignWidth, kDesignHeight};
}

void UiSystem::Draw(Canvas& canvas) const {
  for (const SceneObject* root : DrawOrder()) DrawObject(*root, Placement::Root(root->transform()), canvas);
  focus_.DrawRing(canvas);
}

// With `pressed_` false, later moves do not drag and the release returns at once.
void UiSystem::CancelPress() {
  pressed_ = false;
  dragging_ = false;
  pressedButton_ = nullptr;
  pressedTrigger_ = nullptr;
  pressedScroll_ = nullptr;
}

bool UiSystem::DeliverBackToOverlay() {
  // Overlays stand at the end of the order, so walking backwards meets the topmost first and can
  // stop at the first root that is not one.
  std::vector<const SceneObject*> order = DrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (!(*it)->isOverlay()) break;
    for (BackKeyHandler* handler : (*it)->GetComponentsInChildren<BackKeyHandler>(false)) {
      if (!handler->isActiveAndEnabled()) continue;
      // The call is copied first, so it survives an action that destroys its own handler. A
      // handler without an action still takes the key.
      if (auto action = handler->onBack) action();
      return true;
    }
  }
  return false;
}

void UiSystem::BeginFrame(std::vector<InputEvent> platformEvents) {
  backReleased_ = false;
  submitPressed_ = false;
  pausePressed_ = false;
  for (auto& e : platformEvents) Handle(e);
  while (!injected_.empty()) {
    // Taken off the queue before it is handled, so handling may inject or discard events; one
    // injected meanwhile is handled in this same frame.
    InputEvent e = injected_.front();
    injected_.pop_front();
    Handle(e);
  }
}

void UiSystem::Handle(const InputEvent& event) {
  switch (event.kind) {
    case InputKind::BackKey:
      // A full-screen view takes the key; the game below must not hear it even once it goes on.
      if (DeliverBackToOverlay() || gameHeld()) return;
      backReleased_ = true;
      return;
    case InputKind::Submit:
      // The focus holds only what a pointer could reach, so a held game is not clicked.
      if (!focus_.Submit() && !gameHeld()) submitPressed_ = true;
      return;
    case InputKind::Navigate: focus_.Move(event.direction); return;
    case InputKind::FocusNext:
    case InputKind::FocusPrevious: focus_.Step(event.kind == InputKind::FocusNext); return;
    case InputKind::Pause:
      if (!gameHeld()) pausePressed_ = true;
      return;
    case InputKind::Scroll:
      focus_.OnPointerUsed(nullptr);
      if (ScrollView* view = ScrollViewAt(event.position)) WheelScroll(*view, event.delta);
      return;
    case InputKind::Quit: quit_ = true; return;
    case InputKind::FocusLost:
    case InputKind::FocusGained:
    case InputKind::Hidden:
    case InputKind::Shown: return;  // the engine's, not the interface's
    case InputKind::PointerDown: {
      SceneObject* hit = HitTest(event.position);
      pressed_ = true;
      dragging_ = false;
      pressPosition_ = lastPosition_ = event.position;
      Button* button = FindUp<Button>(hit);
      // A button that is not interactable still ends the search, so the press does not pass to
      // another button above it in the tree.
      pressedButton_ = button && button->interactable ? button : nullptr;
      focus_.OnPointerUsed(pressedButton_.get());
      pressedTrigger_ = FindUp<PointerTrigger>(hit);
      pressedScroll_ = FindUp<ScrollView>(hit);
      // Fired once the press is fully recorded, so a trigger that calls CancelPress really ends
      // it.
      if (PointerTrigger* trigger = pressedTrigger_.get()) trigger->Fire(PointerEventKind::Down);
      return;
    }
    case InputKind::PointerMove: {
      focus_.OnPointerUsed(nullptr);
      if (!pressed_) return;
      Vec2 d{event.position.x - pressPosition_.x, event.position.y - pressPosition_.y};
      // A move of (8, 8) is about 11.3 and stays a press; (9, 9) is about 12.7 and starts a drag.
      // The drag then lasts until release, even if the pointer returns.
      if (!dragging_ && pressedScroll_ && std::hypot(d.x, d.y) > kDragThreshold) dragging_ = true;
      if (dragging_)
        if (ScrollView* scroll = pressedScroll_.get())
          scroll->ScrollBy({event.position.x - lastPosition_.x, event.position.y - lastPosition_.y});
      lastPosition_ = event.position;
      return;
    }
    case InputKind::PointerUp: {
      if (!pressed_) return;
      pressed_ = false;
      SceneObject* hit = HitTest(event.position);
      if (PointerTrigger* trigger = pressedTrigger_.get()) {
        // Decided before Up is fired, because that call may rearrange the objects under the
        // pointer.
        bool overSame = FindUp<PointerTrigger>(hit) == trigger;
        trigger->Fire(PointerEventKind::Up);
        // The handle is read again, since the Up call may have destroyed the trigger or cancelled
        // the press.
        if (PointerTrigger* still = pressedTrigger_.get(); still && !dragging_ && overSame)
          still->Fire(PointerEventKind::Click);
      }
      // Read after the triggers have fired, so a button they destroyed, or a press they cancelled,
      // gives null and no click.
      Button* button = pressedButton_.get();
      // Interactable is checked again because it may have changed since the press, and a release
      // over another button, or after a drag, clicks nothing.
      if (!dragging_ && button && button->interactable && FindUp<Button>(hit) == button) button->Click();
      pressedButton_ = nullptr;
      pressedTrigger_ = nullptr;
      pressedScroll_ = nullptr;
      dragging_ = false;
      return;
    }
  }
}

}  // namespace engine
