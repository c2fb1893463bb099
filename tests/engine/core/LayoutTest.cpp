/*
 * Checks the helpers that build UI objects: where nested rectangles end up in world coordinates,
 * what is logged for a missing sprite, and which images a tap can hit. Each test builds a small
 * tree under a screen root in the fixture's scene, then asks the objects or the UI system for the
 * result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/Layout.h"
#include "engine/core/ui/UiSystem.h"
#include "support/TestEngine.h"

namespace {

using engine::RectF;

// Turns a rectangle into text so that one comparison covers all four numbers and a failure shows
// both rectangles in full.
std::string Text(RectF r) {
  return "{" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," + std::to_string(r.h) +
         "}";
}

using LayoutTest = testing_support::EngineTest;

TEST_F(LayoutTest, RectanglesAreGivenFromTheParentsTopLeftAtEveryDepth) {
  engine::SceneObject& screen = engine::AddScreenRoot(scene(), "Screen");
  EXPECT_EQ(Text(screen.WorldRect()), Text({0, 0, engine::kDesignWidth, engine::kDesignHeight}));
  engine::SceneObject& banner = engine::AddScreenRoot(scene(), "Banner", {0, 1180, 720, 100});
  EXPECT_EQ(Text(banner.WorldRect()), Text({0, 1180, 720, 100}));

  engine::SceneObject& card = engine::Place(screen, "Card", {60, 200, 600, 800});
  engine::SceneObject& button = engine::Place(card, "Button", {40, 700, 250, 80});
  // Offsets add up through the parents: 60 + 40 = 100 across and 200 + 700 = 900 down, while the
  // size stays as given.
  EXPECT_EQ(Text(button.WorldRect()), Text({100, 900, 250, 80}));
  EXPECT_EQ(Text(engine::Fill(button, "Label").WorldRect()), Text({100, 900, 250, 80}));
}

TEST_F(LayoutTest, AMissingSpriteIsAWarningNamingItAndOnlyRaycastTargetsTakeTaps) {
  std::vector<std::string> warnings;
  auto previous = engine::SetLogSink([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
  });
  engine::SceneObject& screen = engine::AddScreenRoot(scene(), "Screen");
  engine::Image& shade = engine::AddImage(screen, "", engine::Color::Black(), false);
  engine::Image& badge = engine::AddImage(engine::Place(screen, "Badge", {0, 0, 100, 100}), "Images/UI/no_such_badge");
  // The sink refers to the local `warnings`, so it is replaced before an assertion can leave the
  // test.
  engine::SetLogSink(previous);

  ASSERT_EQ(warnings.size(), 1u) << "an empty path asks for no sprite";
  EXPECT_NE(warnings[0].find("Images/UI/no_such_badge"), std::string::npos) << "got: " << warnings[0];
  EXPECT_EQ(badge.sprite, nullptr);
  EXPECT_EQ(engine_->ui().HitTest({50, 50}), &badge.object()) << "an image takes taps unless told otherwise";
  // This point lies outside the 100 x 100 badge, so only the shade could answer, and it was added
  // with raycasts off.
  EXPECT_EQ(engine_->ui().HitTest({500, 500}), nullptr)
      << "the shade is no raycast target, got " << shade.raycastTarget;
}

}  // namespace
