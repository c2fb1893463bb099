/*
 * Sends wheel events to scroll views on a live engine and reads back where their content ends up.
 * View builds a scroll view with its content and returns the content, since that is what moves;
 * Wheel injects the event at a point and runs one frame so that it takes effect. The tests cover
 * the step per notch, the limits at both ends and the choice between nested views.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"
#include "support/TestEngine.h"

namespace {

using engine::InputEvent;
using engine::RectF;
using engine::SceneObject;

class WheelScrollTest : public testing_support::EngineTest {
 protected:
  // The rectangle is in world coordinates and is stored relative to the parent's centre, so the
  // parent must already be in place.
  SceneObject& Box(SceneObject* parent, const std::string& name, RectF r) {
    SceneObject& o = parent ? parent->AddChild(name) : scene().CreateObject(name);
    engine::Vec2 origin = parent ? parent->WorldRect().Center() : engine::Vec2{0, 0};
    o.transform().localPosition = {r.x + r.w / 2 - origin.x, r.y + r.h / 2 - origin.y, 0};
    o.transform().size = {r.w, r.h};
    return o;
  }
  // A view of `view` over content of `content`, both with a picture that catches the pointer.
  SceneObject& View(SceneObject* parent, const std::string& name, RectF view, RectF content, bool horizontal) {
    SceneObject& v = Box(parent, name, view);
    v.AddComponent<engine::Image>();
    auto& scroll = v.AddComponent<engine::ScrollView>();
    scroll.horizontal = horizontal;
    scroll.vertical = !horizontal;
    SceneObject& c = Box(&v, name + "Content", content);
    c.AddComponent<engine::Image>();
    scroll.content = &c;
    return c;
  }
  void Wheel(engine::Vec2 at, float notches) {
    engine_->ui().Inject(InputEvent::Scroll(at, {0, notches}));
    Frames(1);
  }
};

TEST_F(WheelScrollTest, ANotchScrollsTheListUnderThePointerAFixedStepKeptInsideItsContent) {
  SceneObject& content = View(nullptr, "List", {0, 100, 400, 500}, {0, 100, 400, 1000}, false);
  struct Step {
    float notches;
    float top;  // of the content afterwards
  };
  // The steps build on each other, while top is absolute. After the third the content stands at
  // 40; ten notches would take it to -1160, but its bottom may not rise above the view's bottom at
  // 600, so it stops at 600 - 1000 = -400.
  const Step steps[] = {
      {1, 100 - 120},                 // positive shows what lies below: the content moves up
      {0.5f, 100 - 180},              // a touchpad's fraction of a notch
      {-1, 100 - 60},    {10, -400},  // no further than the content's end: 1000 tall in a view of 500
      {-10, 100},                     // nor past its start
  };
  for (const Step& s : steps) {
    Wheel({200, 300}, s.notches);
    EXPECT_FLOAT_EQ(content.WorldRect().y, s.top) << "after " << s.notches << " notch(es)";
  }
  // x 600 is outside the list, which ends at 400; inside it, three notches would have moved the
  // content by 360.
  Wheel({600, 300}, 3);
  EXPECT_FLOAT_EQ(content.WorldRect().y, 100) << "a wheel beside the list moves nothing";
}

TEST_F(WheelScrollTest, TheInnermostViewTakesTheWheelAndASidewaysListTurnsWithIt) {
  SceneObject& page = View(nullptr, "Page", {0, 0, 720, 1280}, {0, 0, 720, 3000}, false);
  // The row hangs under the page's content, not under its view, so both views lie under the
  // pointer at (360, 350).
  SceneObject& row = View(&page, "Row", {0, 200, 720, 300}, {0, 200, 2000, 300}, true);
  Wheel({360, 350}, 2);
  EXPECT_FLOAT_EQ(row.WorldRect().x, -240) << "the sideways list under the pointer moves";
  EXPECT_FLOAT_EQ(page.WorldRect().y, 0) << "and the page around it does not";
  EXPECT_EQ(engine_->ui().ScrollViewAt({360, 350}), row.parent()->GetComponent<engine::ScrollView>());
  // The page is moved last because this shifts the row with it, from y 200 to y -40.
  Wheel({360, 800}, 2);
  EXPECT_FLOAT_EQ(page.WorldRect().y, -240) << "beside the row, the page moves";
}

}  // namespace
