/*
 * Counts, for six outlines, how many bands from `RoundedOutlineBands` contain each pixel centre,
 * and compares that with a geometric test worked out separately. A pixel belongs to the ring when
 * it lies in the rounded outer shape but not in the inner one, and must then be covered exactly
 * once. A second test expects no bands for empty input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Outline.h"

namespace {

using engine::RectF;

// Whether a point lies inside `r` with its corners rounded to `radius`, worked out from the
// corner circles rather than row by row as the bands are.
bool InsideRounded(RectF r, float radius, float x, float y) {
  // The far edges are excluded, so a rectangle of no height holds no point. A 30x20 outline of
  // thickness 15 is cut to 10, its inner height is 0, and the whole outer shape is expected to be
  // filled.
  if (x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h) return false;
  const float cx = std::clamp(x, r.x + radius, r.x + r.w - radius);
  const float cy = std::clamp(y, r.y + radius, r.y + r.h - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

TEST(OutlineTest, TheBandsCoverEachPixelOfTheRoundedOutlineOnceAndNothingElse) {
  struct Case {
    const char* what;
    RectF rect;
    float thickness;
    float radius;
  };
  const Case cases[] = {
      {"square corners", {10, 20, 100, 60}, 4, 0},
      {"rounded corners", {10, 20, 100, 60}, 5, 14},
      {"corners rounder than the band is thick", {0, 0, 80, 80}, 3, 30},
      {"a radius past half the height makes a pill", {5, 5, 120, 40}, 6, 90},
      {"a band as thick as half the rectangle fills it", {0, 0, 30, 20}, 15, 6},
      {"a band thicker than the corners", {2, 3, 50, 50}, 10, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<RectF> bands = engine::RoundedOutlineBands(c.rect, c.thickness, c.radius);
    // `std::clamp` needs a radius of at most half the shorter side: 90 on 120x40 becomes 20.
    const float radius = std::min(c.radius, std::min(c.rect.w, c.rect.h) / 2);
    const float thickness = std::min(c.thickness, std::min(c.rect.w, c.rect.h) / 2);
    const RectF inner{c.rect.x + thickness, c.rect.y + thickness, c.rect.w - 2 * thickness, c.rect.h - 2 * thickness};
    int wrong = 0;
    for (int y = static_cast<int>(c.rect.y) - 2; y < static_cast<int>(c.rect.y + c.rect.h) + 2; ++y)
      for (int x = static_cast<int>(c.rect.x) - 2; x < static_cast<int>(c.rect.x + c.rect.w) + 2; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        int covered = 0;
        for (const RectF& b : bands) covered += b.Contains({px, py}) ? 1 : 0;
        const bool expected =
            InsideRounded(c.rect, radius, px, py) && !InsideRounded(inner, std::max(0.f, radius - thickness), px, py);
        // Every wrong pixel is counted, but at most five are printed.
        if (covered != (expected ? 1 : 0) && ++wrong <= 5)
          ADD_FAILURE() << "pixel (" << x << "," << y << "): expected covered " << (expected ? 1 : 0)
                        << " time(s), got " << covered;
      }
    EXPECT_EQ(wrong, 0) << "pixels drawn wrong, or twice (which would double a translucent ring's alpha)";
    // The limit grows with the radius, not the height: square corners get 6 bands for 60 rows.
    EXPECT_LE(bands.size(), static_cast<std::size_t>(4 * std::ceil(radius) + 6))
        << "expected the straight sides merged into tall bands, got " << bands.size() << " bands";
  }
}

TEST(OutlineTest, NothingForAnEmptyRectangleOrBand) {
  EXPECT_TRUE(engine::RoundedOutlineBands({0, 0, 0, 50}, 4, 8).empty());
  EXPECT_TRUE(engine::RoundedOutlineBands({0, 0, 50, -1}, 4, 8).empty());
  EXPECT_TRUE(engine::RoundedOutlineBands({0, 0, 50, 50}, 0, 8).empty());
}

}  // namespace
