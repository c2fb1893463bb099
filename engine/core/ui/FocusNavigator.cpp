#include "engine/core/ui/FocusNavigator.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/SceneObject.h"
#include "engine/core/ui/FindUp.h"
#include "engine/core/ui/FocusGeometry.h"
#include "engine/core/ui/FocusGroup.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"

namespace engine {

namespace {
// How far a button scrolled into view keeps clear of the view's edge, for its ring.
constexpr float kRingReach = 10;

RectF Grow(RectF r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

// The enabled focus group a button belongs to, if any.
FocusGroup* EnclosingFocusGroup(const Button& button) {
  for (SceneObject* o = button.object().parent(); o; o = o->parent())
    if (FocusGroup* group = o->GetComponent<FocusGroup>(); group && group->isActiveAndEnabled()) return group;
  return nullptr;
}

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
  lastGroup_ = EnclosingFocusGroup(button);
  ScrollIntoView(button);
  lastRect_ = button.object().WorldRect();
  hadFocus_ = true;
  ringVisible_ = true;
}

void FocusNavigator::SetFocus(Button* button) {
  focus_ = button;
  lastGroup_ = button ? EnclosingFocusGroup(*button) : nullptr;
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
  if (hadFocus_) {
    // A group's button that went (a pair found on a board) leaves the focus in its group.
    std::vector<Button*> members;
    if (const FocusGroup* group = lastGroup_.get())
      for (Button* b : focusables)
        if (EnclosingFocusGroup(*b) == group) members.push_back(b);
    if (!members.empty()) {
      FocusOn(*members[NearestTo(lastRect_.Center(), Rects(members)).value_or(0)]);
      return false;
    }
    pick = NearestTo(lastRect_.Center(), Rects(focusables)).value_or(0);
  }
  FocusOn(*focusables[pick]);
  return false;
}

void FocusNavigator::Move(Direction direction) {
  const std::vector<Button*> focusables = Focusables();
  if (!Settle(focusables)) return;
  const RectF from = focus_->object().WorldRect();
  if (const FocusGroup* group = EnclosingFocusGroup(*focus_)) {
    std::vector<Button*> members;
    for (Button* b : focusables)
      if (EnclosingFocusGroup(*b) == group) members.push_back(b);
    if (auto next = StepInHalfPlane(from, direction, Rects(members))) {
      FocusOn(*members[*next]);
      return;
    }
  }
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

namespace {
// Blends every image drawn before `target` (none: all of `object`) that covers all of `area`
// into `colour`, in drawing order; true once `target` is reached, where the walk stops.
template <typename MeanOf>
bool BlendBefore(const SceneObject& object, const SceneObject* target, RectF area, Color& colour,
                 const MeanOf& meanOf) {
  if (&object == target) return true;
  if (!object.activeSelf()) return false;
  const RectF r = object.WorldRect();
  if (r.x <= area.x && r.y <= area.y && r.x + r.w >= area.x + area.w && r.y + r.h >= area.y + area.h)
    if (const Image* image = object.GetComponent<Image>(); image && image->enabled() && image->color.a > 0)
      colour = Over(meanOf(*image), colour);
  for (auto& child : object.children())
    if (BlendBefore(*child, target, area, colour, meanOf)) return true;
  return false;
}
}  // namespace

Color FocusNavigator::MeanColor(const Image& image) const {
  Color tint = image.color;
  const Sprite* sprite = image.sprite.get();
  if (!sprite || !sprite->texture) return tint;
  const auto key = std::make_pair(sprite->texture->id(), (static_cast<std::uint64_t>(sprite->rect.x) << 48) ^
                                                             (static_cast<std::uint64_t>(sprite->rect.y) << 32) ^
                                                             (static_cast<std::uint64_t>(sprite->rect.w) << 16) ^
                                                             static_cast<std::uint64_t>(sprite->rect.h));
  auto found = spriteMeans_.find(key);
  if (found == spriteMeans_.end()) {
    Color mean{1, 1, 1, 1};
    if (auto pixels = sprite->texture->pixels()) {
      double r = 0, g = 0, b = 0, a = 0, n = 0;
      const int x0 = std::max(0, sprite->rect.x), y0 = std::max(0, sprite->rect.y);
      const int x1 = std::min(pixels->width, sprite->rect.x + sprite->rect.w);
      const int y1 = std::min(pixels->height, sprite->rect.y + sprite->rect.h);
      // Every few pixels are enough for an average, and keep a large picture cheap.
      const int step = std::max(1, std::max(x1 - x0, y1 - y0) / 64);
      for (int y = y0; y < y1; y += step)
        for (int x = x0; x < x1; x += step) {
          const std::uint8_t* p = pixels->At(x, y);
          const double alpha = p[3] / 255.0;
          r += p[0] / 255.0 * alpha;
          g += p[1] / 255.0 * alpha;
          b += p[2] / 255.0 * alpha;
          a += alpha;
          n += 1;
        }
      if (a > 0) mean = {float(r / a), float(g / a), float(b / a), float(a / n)};
    }
    found = spriteMeans_.emplace(key, mean).first;
  }
  const Color m = found->second;
  return {tint.r * m.r, tint.g * m.g, tint.b * m.b, tint.a * m.a};
}

Color FocusNavigator::ColorBefore(const Button& button, RectF area) const {
  area = area.Intersect(ui_.screenRect());
  Color colour = Color::Black();  // the screen is cleared to black
  const auto meanOf = [this](const Image& image) { return MeanColor(image); };
  for (const SceneObject* root : ui_.DrawOrder())
    if (BlendBefore(*root, &button.object(), area, colour, meanOf)) break;
  return colour;
}

Color FocusNavigator::ElementColor(const Button& button) const {
  const RectF area = button.object().WorldRect().Intersect(ui_.screenRect());
  Color colour = ColorBefore(button, area);
  const auto meanOf = [this](const Image& image) { return MeanColor(image); };
  BlendBefore(button.object(), nullptr, area, colour, meanOf);
  return colour;
}

void FocusNavigator::Advance(float seconds) {
  if (!ringShown()) {
    ringOn_ = nullptr;
    return;
  }
  if (ringOn_.get() != focus_.get()) {
    ringOn_ = focus_.get();
    ringFor_ = 0;
  }
  ringFor_ += seconds;
}

std::optional<FocusNavigator::Ring> FocusNavigator::CurrentRing() const {
  if (!ringShown()) return std::nullopt;
  const Button& button = *focus_;
  const FocusRingStyle& style = ui_.focusRingStyle();
  // Focused since the last frame: its first frame is still to come.
  const float elapsed = ringOn_.get() == &button ? ringFor_ : 0;
  const float progress = ui_.reduceMotion() ? 1 : RingProgress(elapsed, style);
  Ring ring;
  ring.shape = RingGeometry(button.object().WorldRect(), button.cornerRadius, style, progress);
  // Kept on screen, so that a button along the screen's edge (a banner) shows all its ring.
  ring.shape.rect = ring.shape.rect.Intersect(ui_.screenRect());
  // What lies around the button where the ring is, not what lies under the button alone (a
  // card it fills, say).
  ring.behind = ColorBefore(button, RingGeometry(button.object().WorldRect(), button.cornerRadius, style, 1).rect);
  ring.element = ElementColor(button);
  ring.colors = PickRingColors(ring.element, ring.behind, style.colors);
  ring.colors.outer.a *= progress;
  ring.colors.inner.a *= progress;
  return ring;
}

void FocusNavigator::DrawRing(Canvas& canvas) const {
  const std::optional<Ring> ring = CurrentRing();
  if (!ring) return;
  const RingShape& s = ring->shape;
  if (!ring->colors.twoTone()) {
    canvas.DrawOutline(s.rect, s.thickness, s.radius, ring->colors.outer);
    return;
  }
  const float half = s.thickness / 2;
  canvas.DrawOutline(s.rect, half, s.radius, ring->colors.outer);
  canvas.DrawOutline(Grow(s.rect, -half), s.thickness - half, std::max(0.f, s.radius - half), ring->colors.inner);
}

}  // namespace engine
