/*
 * Checks how pointer and key events find their way to widgets: which object is hit, when a click
 * counts, and how a drag scrolls. The fixture places boxes in world coordinates and injects events
 * straight into the interface; they are handled when the next frame is stepped. Results are read
 * from counters in the listeners or from the positions of the objects.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"
#include "support/TestEngine.h"

namespace {

class UiInputTest : public testing_support::EngineTest {
 protected:
  // The rectangle is in world coordinates even for a child, so the parent's centre is subtracted
  // to get the local position. The caption {20, 20, 100, 50} has its centre at (70, 45); in a
  // button centred at (100, 50) that becomes (-30, -5).
  engine::SceneObject& Box(engine::SceneObject* parent, const std::string& name, engine::RectF r) {
    engine::SceneObject& o = parent ? parent->AddChild(name) : scene().CreateObject(name);
    engine::Vec2 origin = parent ? parent->WorldRect().Center() : engine::Vec2{0, 0};
    o.transform().localPosition = {r.x + r.w / 2 - origin.x, r.y + r.h / 2 - origin.y, 0};
    o.transform().size = {r.w, r.h};
    return o;
  }
  void Press(engine::Vec2 down, engine::Vec2 up) {
    engine_->ui().Inject({engine::InputKind::PointerDown, down});
    // A move is sent just when the two points differ, so a plain tap cannot be taken for a drag.
    if (down.x != up.x || down.y != up.y) engine_->ui().Inject({engine::InputKind::PointerMove, up});
    engine_->ui().Inject({engine::InputKind::PointerUp, up});
    Frames(1);
  }
};

TEST_F(UiInputTest, ThePanelDrawnLastTakesTheTap) {
  int below = 0, above = 0;
  auto& a = Box(nullptr, "below", {0, 0, 400, 400});
  a.AddComponent<engine::Image>();
  a.AddComponent<engine::Button>().AddListener([&] { ++below; });
  auto& b = Box(nullptr, "above", {100, 100, 400, 400});
  b.AddComponent<engine::Image>();
  b.AddComponent<engine::Button>().AddListener([&] { ++above; });
  // The point lies in both boxes, and the one created later is drawn on top.
  EXPECT_EQ(engine_->ui().HitTest({150, 150}), &b);
  Press({150, 150}, {150, 150});
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);
  Press({50, 50}, {50, 50});
  EXPECT_EQ(below, 1) << "outside the upper panel the lower one is hit";
  b.SetActive(false);
  Press({150, 150}, {150, 150});
  EXPECT_EQ(below, 2) << "a hidden panel takes nothing";
}

TEST_F(UiInputTest, AClickNeedsDownAndUpOnTheSameButtonAndBubblesFromChildren) {
  int clicks = 0;
  auto& button = Box(nullptr, "button", {0, 0, 200, 100});
  button.AddComponent<engine::Image>();
  button.AddComponent<engine::Button>().AddListener([&] { ++clicks; });
  auto& caption = Box(&button, "caption", {20, 20, 100, 50});
  caption.AddComponent<engine::Image>();
  // The point lies on the caption, which has no button of its own, so the click has to climb to
  // the parent.
  Press({30, 30}, {30, 30});
  EXPECT_EQ(clicks, 1) << "a tap on a child reaches its button";
  Press({30, 30}, {300, 300});
  EXPECT_EQ(clicks, 1) << "released elsewhere: no click";
  button.GetComponent<engine::Button>()->interactable = false;
  Press({30, 30}, {30, 30});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiInputTest, PointerTriggersFireOnDown) {
  int downs = 0;
  auto& pad = Box(nullptr, "pad", {0, 0, 100, 100});
  pad.AddComponent<engine::Image>();
  pad.AddComponent<engine::PointerTrigger>().entries.push_back({engine::PointerEventKind::Down, {[&] { ++downs; }}});
  // No release is sent, so a trigger that waited for a whole click would not fire.
  engine_->ui().Inject({engine::InputKind::PointerDown, {10, 10}});
  Frames(1);
  EXPECT_EQ(downs, 1) << "the trigger fires when the pointer goes down";
}

TEST_F(UiInputTest, AScrollViewClipsItsContentAndADragMovesItWithoutClicking) {
  int clicks = 0;
  auto& view = Box(nullptr, "view", {0, 0, 200, 200});
  view.AddComponent<engine::Image>();
  auto& scroll = view.AddComponent<engine::ScrollView>();
  auto& content = Box(&view, "content", {0, 0, 200, 600});
  scroll.content = &content;
  auto& item = Box(&content, "item", {0, 300, 200, 100});
  item.AddComponent<engine::Image>();
  item.AddComponent<engine::Button>().AddListener([&] { ++clicks; });
  // The item spans y from 300 to 400 while the view ends at 200, so it must not be hit although it
  // exists there.
  EXPECT_NE(engine_->ui().HitTest({50, 350}), &item) << "outside the view the item is clipped away";
  Press({50, 150}, {50, 0});
  // The content's centre starts 200 below that of the view, and 200 - 150 leaves 50. The item now
  // spans 150 to 250, so its upper half can be tapped.
  EXPECT_FLOAT_EQ(content.transform().localPosition.y, 50) << "dragged up by 150";
  EXPECT_EQ(engine_->ui().HitTest({50, 180}), &item);
  Press({50, 180}, {50, 180});
  EXPECT_EQ(clicks, 1);
  Press({50, 100}, {50, -2000});
  // The drag asks for far more than the content has left. It must stop when its lower edge meets
  // that of the view, at y = 200.
  EXPECT_FLOAT_EQ(content.WorldRect().y + content.WorldRect().h, 200) << "the content stops at its end";
  EXPECT_EQ(clicks, 1) << "a drag is not a click";
}

TEST_F(UiInputTest, TheBackKeyCountsForTheFrameItArrivesIn) {
  engine_->ui().Inject({engine::InputKind::BackKey, {}});
  Frames(1);
  EXPECT_TRUE(engine_->ui().backKeyReleased());
  Frames(1);
  EXPECT_FALSE(engine_->ui().backKeyReleased());
}

}  // namespace
