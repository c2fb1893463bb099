/*
 * Counts how often the engine presents to a fake window while one label stands still or changes. A
 * frame whose picture equals the last one is counted as unchanged instead of presented, unless the
 * window has lost its picture. The last test follows the flag for a newly loaded scene from the
 * request, through the load at the frame's end, to the first drawing.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Platform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/Widgets.h"
#include "support/FakePlatform.h"
#include "support/TestEngine.h"

namespace {

class StillFrameTest : public testing_support::EngineTest {
 protected:
  // The base is built before window_, so all it can do with this pointer at that moment is keep
  // it.
  StillFrameTest() : EngineTest({}, &window_) {}

  void SetUp() override {
    EngineTest::SetUp();
    auto& object = scene().CreateObject("Label");
    object.transform().localPosition = {360, 640, 0};
    object.transform().size = {400, 100};
    label_ = &object.AddComponent<engine::Label>();
    label_->text = "still";
  }
  // Presents after `frames` more frames.
  int PresentsOver(int frames) {
    const int before = window_.presents;
    Frames(frames);
    return window_.presents - before;
  }

  testing_support::FakePlatform window_{true};
  engine::Label* label_ = nullptr;
};

TEST_F(StillFrameTest, AStillScreenIsPresentedOnceAndEveryChangeIsPresented) {
  // Of the 60 frames the first presents the label and the other 59 find nothing new.
  EXPECT_EQ(PresentsOver(60), 1) << "expected one present for a second of a still screen";
  EXPECT_EQ(engine_->unchangedFrames(), 59);
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"text", [&] { label_->text = "moved"; }},
      {"colour", [&] { label_->color.a = 0.5f; }},
      {"position", [&] { label_->object().transform().localPosition.x += 1; }},
      {"hidden", [&] { label_->object().SetActive(false); }},
      {"shown again", [&] { label_->object().SetActive(true); }},
  };
  // The changes build on each other: "shown again" is a change only because "hidden" ran before
  // it. The 30 frames let a second, unwanted present show up.
  for (const Change& change : changes) {
    change.apply();
    EXPECT_EQ(PresentsOver(30), 1) << "expected a change of " << change.what << " to be presented once";
  }
}

TEST_F(StillFrameTest, APictureLostByTheWindowIsDrawnAgainThoughUnchanged) {
  PresentsOver(2);
  // The label is not touched here, so a present can come only from this flag.
  window_.intact = false;
  EXPECT_EQ(PresentsOver(10), 1) << "expected the lost picture to be presented again, once";
}

// The window runs the frame that shows a new scene at once instead of at the next tick: it asks
// whether a scene was loaded and not yet drawn, which must be true for exactly that frame.
TEST_F(StillFrameTest, ANewSceneIsUnshownUntilItsFirstFrameIsDrawn) {
  scenes().Register("Next", [](engine::Scene& s) { s.CreateObject("Empty"); });
  // The starting scene has to be drawn first, or the flag would still be true on its account.
  Frames(2);
  EXPECT_FALSE(engine_->newSceneUnshown());
  scenes().LoadScene("Next");
  EXPECT_FALSE(engine_->newSceneUnshown()) << "asked for, not loaded until the frame's end";
  Frames(1);
  EXPECT_TRUE(engine_->newSceneUnshown()) << "loaded at the end of the frame, drawn by none yet";
  Frames(1);
  EXPECT_FALSE(engine_->newSceneUnshown());
  Frames(30);
  EXPECT_FALSE(engine_->newSceneUnshown()) << "a still screen is not a new one";
}

}  // namespace
