/*
 * Checks tweens of the horizontal scale: their course, their completion callback and what happens
 * when the target dies. The tests start a tween on an object and step frames of fixed length, so
 * progress follows from the frame count.
 */
#include <gtest/gtest.h>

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
  // Half a second is 30 frames, so 15 is half way. Ease-out gives 1 - 0.5 * 0.5 = 0.75 there,
  // which leaves a scale of 0.25.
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
  // The second tween starts inside the callback of the first, so the active count must not be seen
  // at zero in between, or the loop below would stop early.
  engine_->tweens().ScaleX(object, 0, 0.125f).OnComplete([&] { engine_->tweens().ScaleX(object, 1, 0.125f); });
  int frames = 0;
  // The limit ends the loop if a tween never finishes. Each 0.125 s is 7.5 frames and takes 8
  // whole ones.
  while (frames < 100) {
    Frames(1);
    ++frames;
    if (engine_->tweens().activeCount() == 0) break;
  }
  EXPECT_FLOAT_EQ(object.transform().localScale.x, 1);
  EXPECT_NEAR(frames * kFrame, 0.25, 2.5 * kFrame) << "two halves of 0.125 s, each ending on a whole frame";
}

}  // namespace
