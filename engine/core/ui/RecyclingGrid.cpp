/*
 * Shows a long list through a small set of item objects, matched to what the scroll view has in
 * sight. SetCount and Resize lay out the block, size the content and mark the items stale. Refresh
 * then turns the view's position into a range of entries, frees the slots outside it and binds
 * them to entries coming in; it also runs on showing, scrolling and every frame, and returns early
 * when range and focus are unchanged. Cell positions are computed from the index, so they depend
 * on Layout having run.
 */
#include "engine/core/ui/RecyclingGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/ContentGrid.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"

namespace engine {

namespace {
// How far the span [lo, hi] must move to lie inside [viewLo, viewHi]; its start is kept in
// view when it is the longer one.
float IntoSpan(float lo, float hi, float viewLo, float viewHi) {
  // An item from 250 to 350 in a view from 0 to 300 moves by -50; one starting at -20 moves by 20.
  if (hi - lo > viewHi - viewLo || lo < viewLo) return viewLo - lo;
  if (hi > viewHi) return viewHi - hi;
  return 0;
}
}  // namespace

// The count, measured size, slots and view stay at their defaults, so the copy measures its own
// content and shows nothing until its own SetCount.
RecyclingGrid::RecyclingGrid(const RecyclingGrid& other)
    : Component(other),
      cellSize(other.cellSize),
      spacing(other.spacing),
      padding(other.padding),
      across(other.across),
      horizontal(other.horizontal),
      marginLines(other.marginLines),
      create(other.create),
      bind(other.bind),
      unbind(other.unbind) {}

void RecyclingGrid::OnShow() {
  Connect();
  Refresh();
}

void RecyclingGrid::SetCount(int count) {
  count_ = std::max(0, count);
  Connect();
  Layout();
  // Set after Layout, because a scroll made there can run Refresh through onScrolled and clear the
  // mark.
  stale_ = true;
  Refresh();
}

void RecyclingGrid::Resize(Vec2 baseSize) {
  measured_ = true;
  baseSize_ = baseSize;
  // Layout shifts the centre by half the growth from this size, so the frame must hold the new
  // base first.
  transform().size = baseSize;
  Layout();
  stale_ = true;
  Refresh();
}

// Layout overwrites the transform's size with the whole list's, so the size as built is read once,
// before that. Reading it again would make the grown size the minimum, and a shorter list could
// not shrink the content.
void RecyclingGrid::Measure() {
  if (measured_) return;
  baseSize_ = transform().size;
  measured_ = true;
}

void RecyclingGrid::Layout() {
  Measure();
  const bool fitted = across <= 0;
  const float crossRoom = horizontal ? baseSize_.y - 2 * padding.y : baseSize_.x - 2 * padding.x;
  const float crossCell = horizontal ? cellSize.y : cellSize.x, crossGap = horizontal ? spacing.y : spacing.x;
  // A line of n cells has n - 1 gaps, hence the gap added to the room: 430 with cells of 100 and
  // gaps of 10 gives 440 / 110 = 4. At least one, since the line count divides by it.
  perLine_ = fitted ? std::max(1, static_cast<int>((crossRoom + crossGap) / (crossCell + crossGap))) : across;
  // Rounds up: 10 entries at 4 to a line give 13 / 4 = 3 lines, and no entries give 0.
  lines_ = (count_ + perLine_ - 1) / perLine_;
  const int shownAcross = fitted ? perLine_ : std::min(count_, perLine_);
  const Vec2 block = horizontal ? GridBlockSize(lines_, shownAcross, cellSize, spacing)
                                : GridBlockSize(shownAcross, lines_, cellSize, spacing);
  Transform& frame = transform();
  size_ = {std::max(baseSize_.x, block.x + 2 * padding.x), std::max(baseSize_.y, block.y + 2 * padding.y)};
  // Grows or shrinks from the top left, where the view's scrolling is measured from.
  frame.localPosition.x += (size_.x - frame.size.x) / 2;
  frame.localPosition.y += (size_.y - frame.size.y) / 2;
  frame.size = size_;
  // Equals the padding where the block sets the content's size; a smaller block is centred.
  origin_ = {(size_.x - block.x) / 2, (size_.y - block.y) / 2};

  // A shorter list may leave the view past its end: it comes back to the end.
  ScrollView* view = view_.get();
  if (!view) return;
  const RectF v = view->object().WorldRect(), c = object().WorldRect();
  const float overX = horizontal ? std::min(0.f, c.x + c.w - (v.x + v.w)) : 0;
  // Negative when the content ends short of the view: ends at 700 and 900 give -200, and scrolling
  // by 200 closes the gap.
  const float overY = horizontal ? 0 : std::min(0.f, c.y + c.h - (v.y + v.h));
  if (overX < 0 || overY < 0) view->ScrollBy({-overX, -overY});
}

void RecyclingGrid::Connect() {
  ScrollView* found = nullptr;
  for (SceneObject* o = object().parent(); o && !found; o = o->parent()) found = o->GetComponent<ScrollView>();
  view_ = found;
  if (!found) return;
  // The view may outlive the grid, so its call holds a handle and does nothing once the grid is
  // gone.
  Handle<RecyclingGrid> self(this);
  found->onScrolled = [self] {
    if (RecyclingGrid* grid = self.get()) grid->Refresh();
  };
}

Vec2 RecyclingGrid::CellCentre(int index) const {
  const int line = index / perLine_, slot = index % perLine_;
  const Vec2 at = horizontal ? Vec2{line * (cellSize.x + spacing.x), slot * (cellSize.y + spacing.y)}
                             : Vec2{slot * (cellSize.x + spacing.x), line * (cellSize.y + spacing.y)};
  return {origin_.x + at.x + cellSize.x / 2 - size_.x / 2, origin_.y + at.y + cellSize.y / 2 - size_.y / 2};
}

RecyclingGrid::Range RecyclingGrid::Wanted() const {
  if (count_ == 0) return {};
  const ScrollView* view = view_.get();
  const Vec3 scale = object().WorldScale();
  const float axisScale = horizontal ? scale.x : scale.y;
  if (!view || axisScale == 0) return {0, count_};
  const RectF v = view->object().WorldRect(), c = object().WorldRect();
  // Divided by the scale, because cells and origin are measured in the content's own units and the
  // rectangles on screen.
  const float start = ((horizontal ? v.x - c.x : v.y - c.y)) / axisScale;
  const float end = start + (horizontal ? v.w : v.h) / axisScale;
  const float origin = horizontal ? origin_.x : origin_.y;
  const float pitch = horizontal ? cellSize.x + spacing.x : cellSize.y + spacing.y;
  if (pitch <= 0) return {0, count_};
  const int firstLine = std::max(0, static_cast<int>(std::floor((start - origin) / pitch)) - marginLines);
  const int lastLine = std::min(lines_ - 1, static_cast<int>(std::floor((end - origin) / pitch)) + marginLines);
  if (firstLine > lastLine) return {};
  return {firstLine * perLine_, std::min(count_, (lastLine + 1) * perLine_)};
}

// Climbs from the focused button to the direct child of the content, so items must be created
// directly under it. Focus outside the list gives -1.
int RecyclingGrid::FocusedIndex() const {
  Engine* engine = Engine::CurrentOrNull();
  const Button* focused = engine ? engine->ui().focus().focused() : nullptr;
  if (!focused) return -1;
  const SceneObject* o = &focused->object();
  while (o && o->parent() != &object()) o = o->parent();
  return o ? IndexOf(*o) : -1;
}

bool RecyclingGrid::Keeps(const Range& range, int focused, int index) const {
  if (index < 0 || index >= count_) return false;
  return (index >= range.first && index < range.last) || index == 0 || index == count_ - 1 || index == focused;
}

SceneObject* RecyclingGrid::ItemAt(int index) const {
  // Spares carry index -1, so a search for it would return one of them.
  if (index < 0) return nullptr;
  for (const Slot& slot : slots_)
    if (slot.index == index) return slot.object.get();
  return nullptr;
}

int RecyclingGrid::IndexOf(const SceneObject& item) const {
  for (const Slot& slot : slots_)
    if (slot.object.get() == &item) return slot.index;
  return -1;
}

// The index is stored first so that IndexOf already answers inside bind, and the item is activated
// last, once filled and in place.
void RecyclingGrid::Place(Slot& slot, int index) {
  SceneObject& item = *slot.object;
  slot.index = index;
  // Bound before it is placed, so that whatever the item does on binding (ending an animation
  // that moved it) cannot undo its place.
  if (bind) bind(item, index);
  const Vec2 centre = CellCentre(index);
  item.transform().localPosition = {centre.x, centre.y, 0};
  item.SetActive(true);
}

void RecyclingGrid::Release(Slot& slot) {
  SceneObject& item = *slot.object;
  if (slot.index >= 0 && unbind) unbind(item, slot.index);
  slot.index = -1;
  item.SetActive(false);
  item.SetName("Spare");
}

void RecyclingGrid::Refresh() {
  // The next frame catches up with a move made while binding.
  if (refreshing_) return;
  refreshing_ = true;
  // Clears the flag on every way out, the early return included.
  struct Mark {
    bool& flag;
    ~Mark() { flag = false; }
  } mark{refreshing_};
  // An item destroyed elsewhere leaves an empty handle, dropped here before the slots are
  // dereferenced below.
  std::erase_if(slots_, [](const Slot& s) { return !s.object.get(); });
  const Range range = Wanted();
  const int focused = FocusedIndex();
  if (!stale_ && range == bound_ && focused == boundFocus_) return;
  const bool rebindAll = stale_;
  bound_ = range;
  boundFocus_ = focused;
  // Cleared before binding, so a SetCount made from inside a bind marks the items stale again for
  // the next frame.
  stale_ = false;

  // Items whose entry is no longer wanted, and spares, are free to show another entry.
  std::vector<std::size_t> free;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Slot& slot = slots_[i];
    if (!Keeps(range, focused, slot.index))
      free.push_back(i);
    else if (rebindAll)
      Place(slot, slot.index);
  }
  // Skips an entry that already has an item, so the calls below may overlap, as when entry 0 is
  // also the last. A free slot is used before a new item is created.
  auto show = [&](int index) {
    if (!Keeps(range, focused, index) || ItemAt(index)) return;
    if (!free.empty()) {
      Slot& slot = slots_[free.back()];
      free.pop_back();
      if (slot.index >= 0 && unbind) unbind(*slot.object, slot.index);
      Place(slot, index);
      return;
    }
    SceneObject* made = create ? create(object()) : nullptr;
    if (!made) return;
    slots_.push_back(Slot{Handle<SceneObject>(made), -1});
    Place(slots_.back(), index);
  };
  if (count_ > 0) show(0);
  for (int index = range.first; index < range.last; ++index) show(index);
  show(focused);
  if (count_ > 0) show(count_ - 1);
  // Slots reused above were popped from the list, so those left have no entry to take.
  for (std::size_t i : free) Release(slots_[i]);
}

void RecyclingGrid::ScrollTo(int index) {
  ScrollView* view = view_.get();
  if (!view || index < 0 || index >= count_) return;
  const Vec3 scale = object().WorldScale();
  const RectF c = object().WorldRect(), v = view->object().WorldRect();
  const Vec2 centre = CellCentre(index);
  // Adding half the content's size turns the offset from its centre into one from its top left,
  // where c starts.
  const float left = c.x + (centre.x - cellSize.x / 2 + size_.x / 2) * scale.x;
  const float top = c.y + (centre.y - cellSize.y / 2 + size_.y / 2) * scale.y;
  const float right = left + cellSize.x * scale.x, bottom = top + cellSize.y * scale.y;
  view->ScrollBy(
      {horizontal ? IntoSpan(left, right, v.x, v.x + v.w) : 0, horizontal ? 0 : IntoSpan(top, bottom, v.y, v.y + v.h)});
  Refresh();
}

}  // namespace engine
