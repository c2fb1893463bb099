/*
 * Feeds script lines to a ScriptRunner and compares its JSON answers with what the engine itself
 * shows: clicks counted by listeners, key state in the UI and the world rectangle of scrolled
 * content. Each test builds its scene first and runs one frame before it sends keys or turns the
 * wheel. Commands within a test share one engine, so the focus, the pointer's place and the scroll
 * offset carry over from line to line and the order of the lines matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScriptRunner.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"
#include "support/TestEngine.h"

namespace {

using json = nlohmann::ordered_json;
using engine::RectF;
using engine::SceneObject;

// The script's keys, wheel and dump over a small screen, in the test's own engine.
class ScriptFocusTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Dereferences engine_, so the base set-up has to come first; TearDown undoes the two in the
    // reverse order.
    runner_ = std::make_unique<ScriptRunner>(*engine_, kFrame, out_);
  }
  void TearDown() override {
    runner_.reset();
    EngineTest::TearDown();
  }
  // Takes r as a rectangle from its top left corner in world units and turns it into a centre,
  // relative to the parent's centre if there is one. The list's content {0, 400, 720, 1500} has
  // its centre at (360, 1150); under a view centred at (360, 650) its local position becomes (0,
  // 500). The parent must therefore have its place and size before a child is added.
  SceneObject& Box(SceneObject* parent, const std::string& name, RectF r) {
    SceneObject& o = parent ? parent->AddChild(name) : scene().CreateObject(name);
    engine::Vec2 origin = parent ? parent->WorldRect().Center() : engine::Vec2{0, 0};
    o.transform().localPosition = {r.x + r.w / 2 - origin.x, r.y + r.h / 2 - origin.y, 0};
    o.transform().size = {r.w, r.h};
    return o;
  }
  void AddButton(const std::string& name, RectF r) {
    SceneObject& o = Box(nullptr, name, r);
    o.AddComponent<engine::Image>();
    // The name is captured by value because the listener runs long after this call has returned.
    o.AddComponent<engine::Button>().AddListener([this, name] { ++clicks_[name]; });
  }
  // Cards C00 C01 / C10 C11, 200 x 200, in the screen's upper half.
  void AddBoard() {
    // C11, for example, starts at (400, 350) and ends at (600, 550).
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c)
        AddButton("C" + std::to_string(r) + std::to_string(c), {100.f + c * 300, 100.f + r * 250, 200, 200});
  }
  // A refused command counts as neither stop nor failure here: it shows as "ok": false in the
  // answer, so the tests of bad lines can use this helper too.
  json Run(const std::string& line) {
    bool stop = false, failed = false;
    json answer = runner_->Execute(line, stop, failed);
    EXPECT_FALSE(stop || failed) << line;
    return answer;
  }
  // Every object of the dump's tree marked as focused, by path.
  static void Marked(const json& node, std::vector<std::string>& paths) {
    // A node without the mark counts as not focused. Paths are appended, so the caller must pass
    // an empty list to see one dump alone.
    if (node.value("focused", false)) paths.push_back(node["path"].get<std::string>());
    for (const json& child : node["children"]) Marked(child, paths);
  }

  std::ostringstream out_;
  std::unique_ptr<ScriptRunner> runner_;
  std::map<std::string, int> clicks_;
};

TEST_F(ScriptFocusTest, EveryKeyNameIsTakenAndItsAnswerNamesTheFocus) {
  AddBoard();
  Run("frames 1");
  struct Case {
    const char* line;
    const char* focus;
    std::function<bool(const engine::UiSystem&)> heard;  // what else the frame heard, if anything
  };
  // The cases run in order, each from the focus the last one left. Shift+tab on C00 wraps round to
  // C11 and the tab after it wraps back to C00.
  const Case cases[] = {
      {"key tab", "C00", nullptr},  // the first key only shows the focus
      {"key right", "C01", nullptr},
      {"key down", "C11", nullptr},
      {"key left", "C10", nullptr},
      {"key up", "C00", nullptr},
      {"key shift+tab", "C11", nullptr},
      {"key tab", "C00", nullptr},
      {"key enter", "C00", nullptr},
      {"key space", "C00", nullptr},
      {"key pause", "C00", [](const engine::UiSystem& ui) { return ui.pausePressed(); }},
      {"key back", "C00", [](const engine::UiSystem& ui) { return ui.backKeyReleased(); }},
      {"key escape", "C00", [](const engine::UiSystem& ui) { return ui.backKeyReleased(); }},
  };
  for (const Case& c : cases) {
    json answer = Run(c.line);
    EXPECT_TRUE(answer.value("ok", false)) << c.line << ": " << answer.dump();
    // Compared as dumped text, so a missing or null focus shows up as null in a plain mismatch
    // instead of throwing on a conversion.
    EXPECT_EQ(answer.value("focus", json()).dump(), json(c.focus).dump()) << c.line;
    EXPECT_TRUE(answer.value("ring", false)) << c.line;
    if (c.heard) {
      EXPECT_TRUE(c.heard(engine_->ui())) << c.line << " reached the frame";
    }
  }
  EXPECT_EQ(clicks_["C00"], 2) << "enter and space clicked the focused card";
  // A button enters the map at its first click, so one entry means that no other card was clicked.
  EXPECT_EQ(clicks_.size(), 1u);

  json bad = Run("key shift+enter");
  // The default is the wrong answer on purpose: a reply without "ok" fails the check as well.
  EXPECT_FALSE(bad.value("ok", true));
  EXPECT_NE(bad.value("error", "").find("shift+tab"), std::string::npos) << bad.dump();
}

TEST_F(ScriptFocusTest, DumpMarksTheFocusedObjectAndWhetherItsRingShows) {
  AddBoard();
  Run("frames 1");
  std::vector<std::string> marked;
  Marked(Run("dump")["tree"], marked);
  EXPECT_TRUE(marked.empty()) << "nothing has the focus before a key";

  Run("key tab");
  Run("key down");
  json tree = Run("dump")["tree"];
  // The list is still empty from the check above, so it now holds the marks of this dump alone.
  Marked(tree, marked);
  ASSERT_EQ(marked, std::vector<std::string>{"C10"});
  json one = Run("dump C10")["tree"];
  EXPECT_TRUE(one.value("focused", false));
  EXPECT_TRUE(one.value("focusRing", false));
  EXPECT_FALSE(Run("dump C11")["tree"].contains("focused")) << "only the focused object is marked";

  // The point lies right of and below all four cards, which end at x 600 and y 550.
  Run("tap-at 700 1200");
  one = Run("dump C10")["tree"];
  EXPECT_TRUE(one.value("focused", false)) << "a tap on nothing keeps the focus";
  EXPECT_FALSE(one.value("focusRing", true)) << "but hides its ring";
}

TEST_F(ScriptFocusTest, ScrollTurnsTheWheelWhereThePointerLastWent) {
  SceneObject& view = Box(nullptr, "List", {0, 400, 720, 500});
  view.AddComponent<engine::Image>();
  auto& scroll = view.AddComponent<engine::ScrollView>();
  // The content is 1500 tall in a view of 500 with the same top, so it can travel 1000 units, from
  // y 400 up to y -600.
  SceneObject& content = Box(&view, "Content", {0, 400, 720, 1500});
  scroll.content = &content;
  Run("frames 1");

  json answer = Run("scroll 1");
  EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
  EXPECT_EQ(answer.value("view", json()).dump(), json("List").dump()) << "before any tap, at the screen's centre";
  EXPECT_EQ(answer["at"].dump(), json({360.0, 640.0}).dump());
  // One notch is worth 120 units: y goes from 400 to 280, and half a notch back brings it to 340.
  EXPECT_FLOAT_EQ(content.WorldRect().y, 400 - 120) << "a positive notch shows what lies below";
  Run("scroll -0.5");
  EXPECT_FLOAT_EQ(content.WorldRect().y, 400 - 60);
  // A hundred notches would ask for 12000 units, so the content stops with its lower edge on the
  // view's, at 400 + 500 = 900.
  Run("scroll 100");
  EXPECT_FLOAT_EQ(content.WorldRect().y + content.WorldRect().h, 900) << "no further than the content's end";

  // Above the list, whose top is at y 400. A turn over nothing is still answered with "ok", only
  // without a view.
  Run("tap-at 360 100");
  answer = Run("scroll -3");
  EXPECT_TRUE(answer.value("ok", false));
  EXPECT_TRUE(answer["view"].is_null()) << "the last tap was beside the list: " << answer.dump();
  EXPECT_FLOAT_EQ(content.WorldRect().y + content.WorldRect().h, 900) << "which does not move";

  for (const char* line : {"scroll", "scroll down", "scroll 1 2", "scroll 1e9", "scroll nan"}) {
    json refused = Run(line);
    EXPECT_FALSE(refused.value("ok", true)) << line;
    EXPECT_NE(refused.value("error", "").find("scroll needs wheel notches"), std::string::npos) << refused.dump();
  }
}

}  // namespace
