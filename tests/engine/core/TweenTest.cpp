/*
 * Steps the engine by whole frames and checks the values that tweens write to their targets, and
 * when completion callbacks run. A tween belongs to a target object: destroying the object or
 * calling KillAll ends it without completion. The times are chosen against kFrame, a sixtieth of a
 * second, so the expected results follow from counting frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Tween.h"
#include "support/TestEngine.h"

namespace {

using TweenTest = testing_support::EngineTest;

TEST_F(TweenTest, ScaleXReachesItsTargetAfterTheDurationWithEaseOut) {
  auto& object = scene().CreateObject("o");
  object.transform().localScale = {1, 2, 3};
  bool done = false;
  engine_->tweens().ScaleX(object, 0, 0.5f).OnComplete([&] { done = true; });
  // 15 frames are 0.25 s, half of the duration. OutQuad gives 0.75 there, so the scale going from
  // 1 to 0 stands at 0.25.
  Frames(15);
  const float x = object.transform().localScale.x;
  EXPECT_NEAR(x, 1 - engine::ApplyEase(engine::Ease::OutQuad, 0.5f), 1e-4) << "half way the ease-out is at 0.75";
  EXPECT_FALSE(done);
  Frames(15);
  EXPECT_FLOAT_EQ(object.transform().localScale.x, 0);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(object.transform().localScale.y, 2) << "only the horizontal scale moves";
  EXPECT_FLOAT_EQ(object.transform().localScale.z, 3);
}

TEST_F(TweenTest, ZeroDurationFinishesInOneStep) {
  auto& object = scene().CreateObject("o");
  int done = 0;
  engine_->tweens().ScaleX(object, 0.25f, 0).OnComplete([&] { ++done; });
  // With no duration there is no progress to divide, yet the target value and the completion must
  // both arrive in this frame. The three frames after it show that completion is not repeated.
  Frames(1);
  EXPECT_FLOAT_EQ(object.transform().localScale.x, 0.25f);
  EXPECT_EQ(done, 1);
  Frames(3);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, CompletionRunsOnlyWhileTheTargetLives) {
  auto& object = scene().CreateObject("o");
  bool done = false;
  engine_->tweens().ScaleX(object, 0, 0.1f).OnComplete([&] { done = true; });
  scenes().DestroyImmediate(object);
  Frames(10);
  EXPECT_FALSE(done);
  EXPECT_EQ(engine_->tweens().activeCount(), 0);
}

TEST_F(TweenTest, AChainedTweenStartsWhereTheFirstEnded) {
  auto& object = scene().CreateObject("o");
  // The second tween is started from within the first one's completion. The loop below stops at an
  // active count of 0, so the new tween must be counted by the end of that same frame, or the test
  // would end with the scale at 0.
  engine_->tweens().ScaleX(object, 0, 0.125f).OnComplete([&] { engine_->tweens().ScaleX(object, 1, 0.125f); });
  int frames = 0;
  while (frames < 100) {
    Frames(1);
    ++frames;
    if (engine_->tweens().activeCount() == 0) break;
  }
  EXPECT_FLOAT_EQ(object.transform().localScale.x, 1);
  // 0.125 s is 7.5 frames, so each half ends on its eighth frame and the whole may take a little
  // more than 15 frames. The tolerance allows for that.
  EXPECT_NEAR(frames * kFrame, 0.25, 2.5 * kFrame) << "two halves of 0.125 s, each ending on a whole frame";
}

TEST_F(TweenTest, EveryEaseRunsFromZeroToOneAndOnlyOutBackOvershoots) {
  const engine::Ease eases[] = {engine::Ease::Linear, engine::Ease::OutQuad, engine::Ease::InOutQuad,
                                engine::Ease::OutCubic, engine::Ease::OutBack};
  for (engine::Ease ease : eases) {
    EXPECT_FLOAT_EQ(engine::ApplyEase(ease, 0), 0) << "ease " << static_cast<int>(ease);
    EXPECT_NEAR(engine::ApplyEase(ease, 1), 1, 1e-6) << "ease " << static_cast<int>(ease);
    float highest = 0;
    // Samples the curve at 101 points, because an overshoot lies between the two ends and cannot
    // be seen at 0 or 1.
    for (int i = 0; i <= 100; ++i) highest = std::max(highest, engine::ApplyEase(ease, i / 100.f));
    if (ease == engine::Ease::OutBack)
      EXPECT_GT(highest, 1.05f) << "expected the arrival to overshoot";
    else
      EXPECT_LE(highest, 1.f) << "ease " << static_cast<int>(ease) << " must not overshoot";
  }
}

TEST_F(TweenTest, AValueTweenWaitsItsDelayThenAppliesEachStepAndTheEnd) {
  auto& object = scene().CreateObject("o");
  std::vector<float> seen;
  bool done = false;
  // The delay is 3 frames and the duration 6, so the end is due around frame 9. After 2 + 5 = 7
  // frames a duration counted from the start would be over already, which is what the check in the
  // middle tells apart; 10 frames cover the end.
  engine_->tweens()
      .Value(object, 10, 20, 0.1f,
             [&](engine::SceneObject& target, float value) {
               EXPECT_EQ(&target, &object);
               seen.push_back(value);
             })
      .SetEase(engine::Ease::Linear)
      .SetDelay(0.05f)
      .OnComplete([&] { done = true; });
  Frames(2);
  EXPECT_TRUE(seen.empty()) << "expected nothing during the delay";
  Frames(5);
  EXPECT_FALSE(done) << "expected the duration to count from the end of the delay";
  Frames(3);
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GE(seen.front(), 10.f);
  EXPECT_FLOAT_EQ(seen.back(), 20);
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, KillAllStopsTheTargetsTweensAndNoOtherWithoutCompleting) {
  auto& object = scene().CreateObject("o");
  auto& other = scene().CreateObject("other");
  int completed = 0;
  engine_->tweens().ScaleX(object, 0, 0.5f).OnComplete([&] { ++completed; });
  engine_->tweens().Value(object, 0, 1, 0.5f, [](engine::SceneObject&, float) {}).OnComplete([&] { ++completed; });
  // Lasts 6 frames and so finishes well within the 30 below. The reference is kept to ask for the
  // state after the tween has ended.
  engine::TweenRef kept = engine_->tweens().ScaleX(other, 0, 0.1f);
  // One frame moves the scale part of the way, so the check below tells a stopped tween from one
  // that was set to its start or its end.
  Frames(1);
  engine_->tweens().KillAll(object);
  const float x = object.transform().localScale.x;
  Frames(30);
  EXPECT_EQ(completed, 0);
  EXPECT_FLOAT_EQ(object.transform().localScale.x, x) << "expected the killed tween to leave the scale alone";
  EXPECT_FLOAT_EQ(other.transform().localScale.x, 0);
  EXPECT_TRUE(kept.finished());
}

TEST_F(TweenTest, AValueTweenOfADestroyedTargetStopsWithoutApplyingOrCompleting) {
  auto* object = &scene().CreateObject("o");
  int applied = 0;
  bool done = false;
  engine_->tweens().Value(*object, 0, 1, 0.2f, [&](engine::SceneObject&, float) { ++applied; }).OnComplete([&] {
    done = true;
  });
  Frames(2);
  scenes().DestroyImmediate(*object);
  // Read after the destruction, so what the two earlier frames applied is allowed and any later
  // call is not.
  const int before = applied;
  Frames(20);
  EXPECT_EQ(applied, before);
  EXPECT_FALSE(done);
}

}  // namespace
