/*
 * Checks that the engine presents a frame just when the picture changed or the window lost it. The
 * fixture runs an engine with a single label against a test window that counts presents. A test
 * steps some frames, changes something and compares the count before and after.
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
#include "support/TestEngine.h"
#include "support/TestWindow.h"

namespace {

class StillFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::EngineConfig config;
    config.assetDir = data_.path();
    config.seeded = true;
    engine_ = std::make_unique<engine::Engine>(config, &window_);
    engine_->scenes().Register("Empty", [](engine::Scene&) {});
    engine_->scenes().LoadSceneNow("Empty");
    auto& object = engine_->scenes().activeScene()->CreateObject("Label");
    object.transform().localPosition = {360, 640, 0};
    object.transform().size = {400, 100};
    label_ = &object.AddComponent<engine::Label>();
    label_->text = "still";
  }
  // The engine holds a pointer to the window, so it is taken down while the window still exists.
  void TearDown() override { engine_.reset(); }
  // Presents after `frames` more frames.
  int PresentsOver(int frames) {
    const int before = window_.presents;
    for (int i = 0; i < frames; ++i) engine_->Step(1.f / 60.f);
    return window_.presents - before;
  }

  testing_support::TempDir data_;
  testing_support::TestWindow window_{true};
  std::unique_ptr<engine::Engine> engine_;
  engine::Label* label_ = nullptr;
};

TEST_F(StillFrameTest, AStillScreenIsPresentedOnceAndEveryChangeIsPresented) {
  EXPECT_EQ(PresentsOver(60), 1) << "expected one present for a second of a still screen";
  // The first of the 60 frames is presented, and the other 59 count as unchanged.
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
  // The changes build on each other, so their order matters: "shown again" has an effect just
  // because "hidden" ran before it. Thirty frames per change also show that the engine settles
  // after one present.
  for (const Change& change : changes) {
    change.apply();
    EXPECT_EQ(PresentsOver(30), 1) << "expected a change of " << change.what << " to be presented once";
  }
}

TEST_F(StillFrameTest, APictureLostByTheWindowIsDrawnAgainThoughUnchanged) {
  // Gets the first present out of the way, so the lost picture is the sole reason left to present.
  PresentsOver(2);
  window_.intact = false;
  EXPECT_EQ(PresentsOver(10), 1) << "expected the lost picture to be presented again, once";
}

}  // namespace
