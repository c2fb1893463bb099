/*
 * Checks the engine's random numbers: range limits, spread and repeatability.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"

namespace {

TEST(RandomTest, IntegerRangeExcludesItsUpperBoundAndCoversTheRest) {
  engine::Random random(1);
  // Five values share 5000 draws, about 1000 each, so the floor of 800 leaves room for chance; the
  // fixed seed makes every run alike.
  int seen[5] = {};
  for (int i = 0; i < 5000; ++i) {
    int v = random.Range(3, 8);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 8);
    ++seen[v - 3];
  }
  for (int k = 0; k < 5; ++k) EXPECT_GT(seen[k], 800) << "value " << k + 3 << " came up " << seen[k] << " times";
  EXPECT_EQ(random.Range(4, 4), 4) << "an empty range gives its lower bound";
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
  engine::Random a(99), b(99);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

TEST(RandomTest, ValueStaysWithinZeroAndOne) {
  engine::Random random(5);
  for (int i = 0; i < 10000; ++i) {
    float v = random.value();
    ASSERT_GE(v, 0.f);
    ASSERT_LE(v, 1.f);
  }
}

}  // namespace
