/*
 * Runs a recycling grid inside a scroll view on a live engine and checks that lists of up to 10000
 * entries get by with at most 27 items. Build sets up the scene and gives the grid callbacks that
 * record in boundTo_ which entry an item was last bound to; Consistent compares that record with
 * what the grid reports and where the items stand. Wheel and Send pass input through the UI and
 * run a frame, while SetCount, ScrollTo and ScrollBy are checked with no frame after them.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/ui/FocusNavigator.h"
#include "engine/core/ui/RecyclingGrid.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"
#include "support/TestEngine.h"

namespace {

using engine::InputEvent;
using engine::InputKind;
using engine::RectF;
using engine::SceneObject;

// A view of 720 x 600 at (0, 100) over rows of three cells of 200 x 100, 20 apart: five rows
// show, and one more either side is kept. A button above the list stands for a screen's header.
class RecyclingGridTest : public testing_support::EngineTest {
 protected:
  static constexpr RectF kView{0, 100, 720, 600};
  // Cell plus gap along the scroll direction, 100 + 20. A wheel notch also moves the list by 120,
  // so here one notch is one row.
  static constexpr float kPitch = 120;
  // Rows on screen at once (a partly shown one counts), the margins, then the first, last and
  // focused entries the grid always keeps.
  static constexpr int kMostItems = (6 + 2) * 3 + 3;

  // Takes r in world coordinates and turns it into a position relative to the parent's centre, so
  // a parent has to be placed before its children. The 720 x 90 header at (0, 0), having no
  // parent, gets the position (360, 45).
  SceneObject& Box(SceneObject* parent, const std::string& name, RectF r) {
    SceneObject& o = parent ? parent->AddChild(name) : scene().CreateObject(name);
    engine::Vec2 origin = parent ? parent->WorldRect().Center() : engine::Vec2{0, 0};
    o.transform().localPosition = {r.x + r.w / 2 - origin.x, r.y + r.h / 2 - origin.y, 0};
    o.transform().size = {r.w, r.h};
    return o;
  }
  // Three cells fit across in either direction: 3 * 200 + 2 * 20 = 640 of the 720 available, where
  // a fourth would need 860.
  void Build(int count, bool horizontal = false) {
    SceneObject& header = Box(nullptr, "Header", {0, 0, 720, 90});
    header.AddComponent<engine::Image>();
    header.AddComponent<engine::Button>();
    view_ = &Box(nullptr, "View", horizontal ? RectF{0, 100, 600, 720} : kView);
    view_->AddComponent<engine::Image>();
    auto& scroll = view_->AddComponent<engine::ScrollView>();
    scroll.horizontal = horizontal;
    scroll.vertical = !horizontal;
    content_ = &Box(view_, "Content", horizontal ? RectF{0, 100, 0, 720} : RectF{0, 100, 720, 0});
    scroll.content = content_;
    grid_ = &content_->AddComponent<engine::RecyclingGrid>();
    grid_->cellSize = horizontal ? engine::Vec2{100, 200} : engine::Vec2{200, 100};
    grid_->spacing = {20, 20};
    grid_->horizontal = horizontal;
    // The name is a placeholder until bind renames the item. created_ counts the items really
    // made, which is how recycling is told from making new ones.
    grid_->create = [this](SceneObject& parent) -> SceneObject* {
      ++created_;
      SceneObject& item = parent.AddChild("New");
      item.transform().size = grid_->cellSize;
      item.AddComponent<engine::Image>();
      item.AddComponent<engine::Button>();
      return &item;
    };
    grid_->bind = [this](SceneObject& item, int index) {
      boundTo_[&item] = index;
      item.SetName("E" + std::to_string(index));
    };
    // Has to be called before the item is bound to its next entry: bind overwrites the record, and
    // the old index would no longer match.
    grid_->unbind = [this](SceneObject& item, int index) {
      EXPECT_EQ(boundTo_[&item], index) << "an item is let go as the entry it showed";
      boundTo_.erase(&item);
      ++released_;
    };
    grid_->SetCount(count);
  }
  void Wheel(float notches) {
    engine_->ui().Inject(InputEvent::Scroll(kView.Center(), {0, notches}));
    Frames(1);
  }
  void Send(InputEvent e) {
    engine_->ui().Inject(e);
    Frames(1);
  }
  // -2 means nothing has the focus, which keeps it apart from the -1 that IndexOf gives for a
  // button outside the grid, such as the header.
  int FocusedIndex() {
    engine::Button* b = engine_->ui().focus().focused();
    return b ? grid_->IndexOf(b->object()) : -2;
  }
  // Every entry whose cell shows in the view has an item, bound to it and standing in its cell;
  // every item shown is bound to the entry it names, and spares are hidden.
  ::testing::AssertionResult Consistent() {
    const RectF v = view_->WorldRect();
    for (int i = 0; i < grid_->count(); ++i) {
      // Cell centres are measured from the content's centre, so adding the content's world centre
      // gives the cell's place on screen.
      const engine::Vec2 centre = grid_->CellCentre(i);
      const RectF content = content_->WorldRect();
      const float cx = content.x + content.w / 2 + centre.x, cy = content.y + content.h / 2 + centre.y;
      const float hw = grid_->cellSize.x / 2, hh = grid_->cellSize.y / 2;
      // A cell that only touches the view's edge does not count as showing. With the list at its
      // top, row 5 starts at y 700, exactly the view's bottom, and this check asks no item of it.
      const bool shows = cx + hw > v.x && cx - hw < v.x + v.w && cy + hh > v.y && cy - hh < v.y + v.h;
      SceneObject* item = grid_->ItemAt(i);
      if (shows && (!item || !item->activeSelf()))
        return ::testing::AssertionFailure() << "entry " << i << " shows in the view with no item";
      if (!item) continue;
      if (boundTo_[item] != i)
        return ::testing::AssertionFailure() << "the item of entry " << i << " was bound to " << boundTo_[item];
      const engine::Vec3 at = item->transform().localPosition;
      if (at.x != centre.x || at.y != centre.y)
        return ::testing::AssertionFailure() << "entry " << i << " stands at (" << at.x << ", " << at.y
                                             << "), expected (" << centre.x << ", " << centre.y << ")";
    }
    int shown = 0;
    // Going through the children finds items that no entry leads to, which the loop over the
    // entries would miss.
    for (const auto& child : content_->children()) {
      const int index = grid_->IndexOf(*child);
      if (child->activeSelf() != (index >= 0))
        return ::testing::AssertionFailure()
               << child->name() << ": shown " << child->activeSelf() << ", index " << index;
      if (index >= 0) ++shown;
    }
    if (content_->childCount() != grid_->itemCount())
      return ::testing::AssertionFailure()
             << content_->childCount() << " children for " << grid_->itemCount() << " items";
    return ::testing::AssertionSuccess() << shown << " shown";
  }

  SceneObject* view_ = nullptr;
  SceneObject* content_ = nullptr;
  engine::RecyclingGrid* grid_ = nullptr;
  std::map<const SceneObject*, int> boundTo_;
  int created_ = 0;
  int released_ = 0;
};

TEST_F(RecyclingGridTest, ItemsExistForWhatShowsWhateverTheCount) {
  struct Case {
    int count;
    int most;  // items at any time
  };
  for (const Case c : {Case{20, 20}, Case{1000, kMostItems}, Case{10000, kMostItems}}) {
    SCOPED_TRACE(std::to_string(c.count) + " entries");
    // Each count gets a fresh engine, but the record and the counters belong to this one test
    // object, so they are cleared by hand or they would carry over from the previous round.
    TearDown();
    SetUp();
    boundTo_.clear();
    created_ = released_ = 0;
    Build(c.count);
    // Integer division rounds up to whole rows: 20 entries give 22 / 3 = 7 rows and a height of 7
    // * 120 - 20 = 820.
    const float rows = static_cast<float>((c.count + 2) / 3);
    EXPECT_FLOAT_EQ(content_->transform().size.y, rows * kPitch - 20) << "the content spans the whole list";
    ASSERT_TRUE(Consistent());
    // Down in uneven steps past the end, then a jump back to the start.
    for (int step = 0; step < 60; ++step) {
      Wheel(step % 3 == 0 ? 0.5f : 7.f);
      ASSERT_TRUE(Consistent()) << "after step " << step;
      ASSERT_LE(grid_->itemCount(), c.most);
    }
    grid_->ScrollTo(c.count - 1);
    ASSERT_TRUE(Consistent());
    grid_->ScrollTo(0);
    ASSERT_TRUE(Consistent());
    EXPECT_LE(created_, c.most) << "items are recycled, not made anew";
  }
}

TEST_F(RecyclingGridTest, ScrollingRebindsTheEntriesComingIntoView) {
  Build(10000);
  // Entry 0 is left out of the search, as it has an item wherever the list stands; the one call
  // comes after row 0 has scrolled away.
  auto firstShown = [&] {
    for (int i = 0; i < grid_->count(); ++i)
      if (SceneObject* item = grid_->ItemAt(i); item && item->WorldRect().Intersect(view_->WorldRect()).h > 0 && i > 0)
        return i;
    return -1;
  };
  // Rows 0 to 4 show, row 5 begins right at the view's bottom edge and still counts for the grid,
  // and row 6 is the margin. Entry 20 ends row 6; entry 21 would start row 7.
  EXPECT_TRUE(grid_->ItemAt(0) && grid_->ItemAt(20)) << "the first rows and the margin below them";
  EXPECT_EQ(grid_->ItemAt(21), nullptr) << "nothing past the margin";
  EXPECT_NE(grid_->ItemAt(9999), nullptr) << "the last entry is kept for reading order";

  Wheel(2);  // two rows down: rows 2 to 6 show
  EXPECT_EQ(firstShown(), 6);
  EXPECT_NE(grid_->ItemAt(3), nullptr) << "the row above stays as the margin";
  EXPECT_EQ(grid_->ItemAt(2), nullptr) << "but not the one above that";
  EXPECT_NE(grid_->ItemAt(26), nullptr);
  EXPECT_GT(released_, 0) << "the rows that left were let go";

  grid_->ScrollTo(9999);
  EXPECT_NEAR(grid_->ItemAt(9999)->WorldRect().y + 100, kView.y + kView.h, 0.01f) << "the end is at the bottom";
  // Entry 9999 stands alone in row 3333. The loop goes back to entry 9984, the start of row 3328,
  // while 9978 starts row 3326, beyond the margin.
  for (int i = 9999; i >= 9999 - 15; --i) EXPECT_NE(grid_->ItemAt(i), nullptr) << "entry " << i;
  EXPECT_EQ(grid_->ItemAt(9999 - 21), nullptr);
  EXPECT_NE(grid_->ItemAt(0), nullptr) << "the first entry is kept for reading order";
  EXPECT_TRUE(Consistent());

  // 40 entries make 14 rows, 1660 high, so the old scroll offset lies far past the new end.
  grid_->SetCount(40);
  EXPECT_NEAR(content_->WorldRect().y + content_->WorldRect().h, kView.y + kView.h, 0.01f)
      << "a shorter list brings the view back to its end";
  EXPECT_TRUE(Consistent());
}

TEST_F(RecyclingGridTest, ASidewaysListKeepsTheColumnsInView) {
  Build(5000, true);
  auto& scroll = *view_->GetComponent<engine::ScrollView>();
  // A negative x moves the content left, here by 100 columns, which makes entry 300 the first in
  // view. Column 99, entries 297 to 299, is the margin, so entry 296 has no item.
  scroll.ScrollBy({-120 * 100, 0});
  EXPECT_TRUE(Consistent());
  EXPECT_EQ(grid_->ItemAt(3 * 99 - 1), nullptr) << "left of the margin";
  EXPECT_NE(grid_->ItemAt(3 * 99), nullptr);
  EXPECT_NE(grid_->ItemAt(3 * 100), nullptr);
  EXPECT_LE(grid_->itemCount(), kMostItems);
}

TEST_F(RecyclingGridTest, FocusMovesThroughTheWholeListScrollingEachEntryIntoView) {
  Build(1000);
  const RectF v = view_->WorldRect();
  // The whole height of the cell must lie in the view, and an entry without an item counts as out
  // of view.
  auto inView = [&](int index) {
    SceneObject* item = grid_->ItemAt(index);
    const RectF r = item ? item->WorldRect() : RectF{};
    return item && r.y >= v.y && r.y + r.h <= v.y + v.h;
  };
  Send(InputEvent(InputKind::FocusNext));  // brings the ring, on the header
  Send(InputEvent(InputKind::FocusNext));
  ASSERT_EQ(FocusedIndex(), 0);
  for (int row = 1; row <= 40; ++row) {
    Send(InputEvent::Navigate(engine::Direction::Down));
    ASSERT_EQ(FocusedIndex(), 3 * row) << "down " << row;
    ASSERT_TRUE(inView(3 * row)) << "entry " << 3 * row << " is scrolled into view";
    ASSERT_TRUE(engine_->ui().focus().ringShown());
  }
  for (int step = 1; step <= 10; ++step) {
    Send(InputEvent(InputKind::FocusNext));
    ASSERT_EQ(FocusedIndex(), 120 + step);
    ASSERT_TRUE(inView(120 + step));
  }
  // The wheel takes the focused entry far out of view; its item is kept, and the next key
  // brings it back in before moving on.
  Wheel(-30);
  EXPECT_FALSE(inView(130));
  // Entry 130 is the middle of row 43, about 30 rows below the view by now. The first press only
  // scrolls back to it, so the index stays the same, and the second moves on.
  Send(InputEvent::Navigate(engine::Direction::Right));
  EXPECT_EQ(FocusedIndex(), 130);
  EXPECT_TRUE(inView(130));
  Send(InputEvent::Navigate(engine::Direction::Right));
  EXPECT_EQ(FocusedIndex(), 131);
  EXPECT_TRUE(Consistent());
}

TEST_F(RecyclingGridTest, ReadingOrderRunsRoundTheListsEnds) {
  Build(1000);
  Send(InputEvent(InputKind::FocusNext));  // the ring, on the header
  ASSERT_EQ(FocusedIndex(), -1) << "the header, not an entry";
  // Entry 999 can take the focus from the top of the list because the grid keeps an item for the
  // last entry.
  Send(InputEvent(InputKind::FocusPrevious));
  EXPECT_EQ(FocusedIndex(), 999) << "back from the header: the list's last entry";
  EXPECT_NEAR(grid_->ItemAt(999)->WorldRect().y + 100, kView.y + kView.h, 10.5f) << "scrolled to the end";
  Send(InputEvent(InputKind::FocusPrevious));
  EXPECT_EQ(FocusedIndex(), 998);
  Send(InputEvent(InputKind::FocusNext));
  Send(InputEvent(InputKind::FocusNext));
  EXPECT_EQ(FocusedIndex(), -1) << "on from the last entry: round to the header";
  Send(InputEvent(InputKind::FocusNext));
  EXPECT_EQ(FocusedIndex(), 0) << "then the list's first entry, scrolled back to";
  EXPECT_TRUE(Consistent());
}

}  // namespace
