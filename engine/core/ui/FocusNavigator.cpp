#include "engine/core/ui/FocusNavigator.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/ui/FindUp.h"
#include "engine/core/ui/FocusGeometry.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"

namespace engine {

namespace {
// How far the ring reaches outside its button; a button scrolled into view keeps it in view.
constexpr float kRingReach = 10;

// A pale band between two dark edges reads on light and dark backgrounds alike, and by its
// shape, not its colour alone.
constexpr Color kRingEdge{0.04f, 0.04f, 0.10f, 0.95f};
constexpr Color kRingBand{1.0f, 0.97f, 0.78f, 1};

RectF Grow(RectF r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

// The scroll view whose clip a button lies under, if any.
ScrollView* EnclosingScrollView(const Button& button) { return FindUp<ScrollView>(button.object().parent()); }

// How far the span [lo, hi] must move to lie inside [viewLo, viewHi]; its start is kept in
// view when it is the longer one.
float IntoSpan(float lo, float hi, float viewLo, float viewHi) {
  if (hi - lo > viewHi - viewLo || lo < viewLo) return viewLo - lo;
  if (hi > viewHi) return viewHi - hi;
  return 0;
}

std::vector<RectF> Rects(const std::vector<Button*>& buttons) {
  std::vector<RectF> rects;
  rects.reserve(buttons.size());
  for (const Button* b : buttons) rects.push_back(b->object().WorldRect());
  return rects;
}

// The outermost scroll view between `button` and `container` (none: the screen), if any.
ScrollView* ViewWithin(const Button& button, const SceneObject* container) {
  ScrollView* found = nullptr;
  for (SceneObject* o = button.object().parent(); o && o != container; o = o->parent())
    if (ScrollView* view = o->GetComponent<ScrollView>(); view && view->isActiveAndEnabled()) found = view;
  return found;
}

// Reading order, with the buttons of a scroll view kept together where the view stands:
// the list's items that lie past its edge come before what is drawn below the view.
void AppendInReadingOrder(const std::vector<Button*>& buttons, const SceneObject* container,
                          std::vector<Button*>& out) {
  struct Unit {
    Button* button;
    ScrollView* view;
    std::vector<Button*> inside;
  };
  std::vector<Unit> units;
  for (Button* b : buttons) {
    ScrollView* view = ViewWithin(*b, container);
    auto unit = std::find_if(units.begin(), units.end(), [&](const Unit& u) { return view && u.view == view; });
    if (unit == units.end()) unit = units.insert(units.end(), Unit{view ? nullptr : b, view, {}});
    if (view) unit->inside.push_back(b);
  }
  std::vector<RectF> rects;
  for (const Unit& u : units) rects.push_back(u.view ? u.view->object().WorldRect() : u.button->object().WorldRect());
  for (std::size_t i : ReadingOrder(rects)) {
    if (units[i].button)
      out.push_back(units[i].button);
    else
      AppendInReadingOrder(units[i].inside, &units[i].view->object(), out);
  }
}

void ScrollIntoView(Button& button) {
  for (SceneObject* o = button.object().parent(); o; o = o->parent()) {
    ScrollView* view = o->GetComponent<ScrollView>();
    if (!view || !view->isActiveAndEnabled()) continue;
    const RectF r = Grow(button.object().WorldRect(), kRingReach);
    const RectF v = o->WorldRect();
    view->ScrollBy({IntoSpan(r.x, r.x + r.w, v.x, v.x + v.w), IntoSpan(r.y, r.y + r.h, v.y, v.y + v.h)});
  }
}
}  // namespace

FocusNavigator::Reach FocusNavigator::Reachable(const Button& button) const {
  if (!button.interactable || !button.isActiveAndEnabled()) return Reach::None;
  const SceneObject& object = button.object();
  const Vec2 centre = object.WorldRect().Center();
  const RectF screen = ui_.screenRect();
  ScrollView* view = EnclosingScrollView(button);
  const RectF viewRect = view ? view->object().WorldRect() : RectF{};
  if (!view || viewRect.Contains(centre)) {
    if (!screen.Contains(centre)) return Reach::None;
    return FindUp<Button>(ui_.HitTest(centre)) == &button ? Reach::Now : Reach::None;
  }
  // Where the button would come into the view, nothing may cover the view, and within the
  // view's content nothing may cover the button. (The view itself may catch no pointer, and
  // that point may fall between its items.)
  const Vec2 entry{std::clamp(centre.x, viewRect.x + 1, viewRect.x + viewRect.w - 1),
                   std::clamp(centre.y, viewRect.y + 1, viewRect.y + viewRect.h - 1)};
  if (!screen.Contains(entry) || ui_.HitTestAbove(view->object(), entry)) return Reach::None;
  return FindUp<Button>(ui_.HitTestInside(view->object(), centre)) == &button ? Reach::AfterScrolling : Reach::None;
}

bool FocusNavigator::CanFocus(const Button& button) const { return Reachable(button) != Reach::None; }

std::vector<Button*> FocusNavigator::Focusables() const {
  std::vector<Button*> buttons;
  for (const SceneObject* root : ui_.DrawOrder())
    for (Button* button : root->GetComponentsInChildren<Button>(false))
      if (CanFocus(*button)) buttons.push_back(button);
  std::vector<Button*> ordered;
  ordered.reserve(buttons.size());
  AppendInReadingOrder(buttons, nullptr, ordered);
  return ordered;
}

Button* FocusNavigator::focused() const { return focus_.get(); }

bool FocusNavigator::ringShown() const {
  const Button* button = focus_.get();
  return ringVisible_ && button && Reachable(*button) == Reach::Now;
}

void FocusNavigator::FocusOn(Button& button) {
  focus_ = &button;
  ScrollIntoView(button);
  lastRect_ = button.object().WorldRect();
  hadFocus_ = true;
  ringVisible_ = true;
}

void FocusNavigator::SetFocus(Button* button) {
  focus_ = button;
  hadFocus_ = button != nullptr;
  if (button) lastRect_ = button->object().WorldRect();
}

bool FocusNavigator::Settle(const std::vector<Button*>& focusables) {
  Button* current = focus_.get();
  const bool held = current && std::find(focusables.begin(), focusables.end(), current) != focusables.end();
  if (held) lastRect_ = current->object().WorldRect();
  if (held && ringVisible_) return true;
  if (focusables.empty()) {
    ringVisible_ = true;  // shown as soon as there is something to show it on
    return false;
  }
  if (held) {
    FocusOn(*current);
    return false;
  }
  std::size_t pick = 0;
  if (hadFocus_) pick = NearestTo(lastRect_.Center(), Rects(focusables)).value_or(0);
  FocusOn(*focusables[pick]);
  return false;
}

void FocusNavigator::Move(Direction direction) {
  const std::vector<Button*> focusables = Focusables();
  if (!Settle(focusables)) return;
  const RectF from = focus_->object().WorldRect();
  // A list goes on past what its view shows: its own buttons come before whatever lies
  // beyond the view's edge on screen.
  if (const ScrollView* view = EnclosingScrollView(*focus_)) {
    std::vector<Button*> inView;
    for (Button* b : focusables)
      if (EnclosingScrollView(*b) == view) inView.push_back(b);
    if (auto next = StepInDirection(from, direction, Rects(inView))) {
      FocusOn(*inView[*next]);
      return;
    }
  }
  if (auto next = StepInDirection(from, direction, Rects(focusables))) FocusOn(*focusables[*next]);
}

void FocusNavigator::Step(bool forward) {
  const std::vector<Button*> focusables = Focusables();
  if (!Settle(focusables)) return;
  const auto at = std::find(focusables.begin(), focusables.end(), focus_.get()) - focusables.begin();
  const auto n = static_cast<std::ptrdiff_t>(focusables.size());
  FocusOn(*focusables[static_cast<std::size_t>((at + (forward ? 1 : n - 1)) % n)]);
}

bool FocusNavigator::Submit() {
  const std::vector<Button*> focusables = Focusables();
  // While the ring shows, the key is the focus's even when it only finds the focus again.
  const bool focusing = ringVisible_ && !focusables.empty();
  if (!Settle(focusables)) return focusing;
  Button& button = *focus_;
  ScrollIntoView(button);
  button.Click();
  return true;
}

void FocusNavigator::OnPointerUsed(Button* pressed) {
  ringVisible_ = false;
  if (pressed) SetFocus(pressed);
}

void FocusNavigator::DrawRing(Canvas& canvas) const {
  if (!ringShown()) return;
  // Kept on screen, so that a button along the screen's edge (a banner) shows all its ring.
  const RectF outer = Grow(focus_->object().WorldRect(), kRingReach).Intersect(ui_.screenRect());
  canvas.DrawOutline(outer, 3, 16, kRingEdge);
  canvas.DrawOutline(Grow(outer, -3), 5, 13, kRingBand);
  canvas.DrawOutline(Grow(outer, -8), 2, 8, kRingEdge);
}

}  // namespace engine
