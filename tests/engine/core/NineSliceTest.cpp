/*
 * Checks the geometry that cuts a bordered sprite into at most nine pieces and lays them over a
 * rectangle. Pieces wraps the engine call, which fills a fixed array and returns a count, and
 * hands back just the filled part. The table test proves an exact tiling on whole pixels and
 * checks the two outer corners; the others try seams at many fractions of a pixel, rectangles with
 * nothing to draw, and the rule for when borders can slice at all.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/DrawList.h"
#include "engine/core/ui/NineSlice.h"
#include "engine/core/ui/Widgets.h"

namespace {

using engine::Color;
using engine::RectF;
using engine::RectI;
using engine::SlicePiece;
using engine::SpriteBorder;

std::string Show(RectF r) {
  std::ostringstream s;
  s << "[" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "]";
  return s.str();
}

std::vector<SlicePiece> Pieces(RectI src, SpriteBorder border, RectF dst) {
  std::array<SlicePiece, 9> out;
  const int n = engine::SlicePieces(src, border, dst, out);
  return {out.begin(), out.begin() + n};
}

// Works as a test for overlap because the intersection of rectangles that merely touch has no
// width or no height, so the product is zero.
float Overlap(RectF a, RectF b) {
  const RectF o = a.Intersect(b);
  return o.w * o.h;
}

bool Whole(float v) { return std::floor(v) == v; }

struct TileCase {
  const char* what;
  // Border fields come in the order left, top, right, bottom, in sprite pixels.
  SpriteBorder border;
  RectF dst;
  int pieces;
  // The sizes the top-left and the bottom-right corners are drawn at; the borders shrink alike
  // on both axes.
  float cornerW, cornerH;
  // Size of the last piece; it differs from the first when the borders are uneven, and equals it
  // when one piece covers everything.
  float lastW, lastH;
};

void PrintTo(const TileCase& c, std::ostream* os) { *os << c.what; }

class SlicePiecesTileTest : public ::testing::TestWithParam<TileCase> {};

// The pieces cover the destination rounded to whole pixels, each pixel once, and the corners
// keep the size of the borders unless the destination is too small for them.
TEST_P(SlicePiecesTileTest, PiecesTileTheRoundedRectangleOnWholePixels) {
  const TileCase& c = GetParam();
  // Starts away from 0,0, as a sprite inside a larger texture would, so pieces that ignore the
  // source origin are caught.
  const RectI src{3, 5, 40, 30};
  auto pieces = Pieces(src, c.border, c.dst);
  ASSERT_EQ(static_cast<int>(pieces.size()), c.pieces) << c.what;

  // The edges are rounded, not the size. A rectangle at 10.3 that is 101.45 wide runs from 10 to
  // round(111.75) = 112, so it covers 102 pixels.
  const float left = std::round(c.dst.x), top = std::round(c.dst.y);
  const float right = std::round(c.dst.x + c.dst.w), bottom = std::round(c.dst.y + c.dst.h);
  float area = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const RectF d = pieces[i].dst;
    EXPECT_TRUE(Whole(d.x) && Whole(d.y) && Whole(d.w) && Whole(d.h)) << c.what << ": piece " << Show(d);
    EXPECT_TRUE(d.x >= left && d.y >= top && d.x + d.w <= right && d.y + d.h <= bottom)
        << c.what << ": piece " << Show(d) << " leaves " << Show({left, top, right - left, bottom - top});
    for (std::size_t k = i + 1; k < pieces.size(); ++k)
      EXPECT_EQ(Overlap(d, pieces[k].dst), 0) << c.what << ": " << Show(d) << " overlaps " << Show(pieces[k].dst);
    const RectI s = pieces[i].src;
    EXPECT_TRUE(s.x >= src.x && s.y >= src.y && s.x + s.w <= src.x + src.w && s.y + s.h <= src.y + src.h)
        << c.what << ": a piece reads outside the sprite";
    area += d.w * d.h;
  }
  // Every piece lies inside the rectangle and no two overlap, so an equal area can only mean that
  // each pixel is covered exactly once.
  EXPECT_EQ(area, (right - left) * (bottom - top)) << c.what << ": expected the pieces to leave no gap";

  // Pieces come row by row, so the first is at the top left and the last at the bottom right.
  const SlicePiece& corner = pieces.front();
  EXPECT_EQ(corner.dst.x, left) << c.what;
  EXPECT_EQ(corner.dst.y, top) << c.what;
  EXPECT_EQ(corner.dst.w, c.cornerW) << c.what << ": top-left corner " << Show(corner.dst);
  EXPECT_EQ(corner.dst.h, c.cornerH) << c.what << ": top-left corner " << Show(corner.dst);
  // Without a left or top border the first piece is no corner, and its source size is not a border
  // size. Where both exist, the corner is read whole even when it is drawn smaller.
  if (c.border.left > 0 && c.border.top > 0) {
    EXPECT_EQ(corner.src.w, c.border.left) << c.what << ": the corner is read whole";
    EXPECT_EQ(corner.src.h, c.border.top) << c.what;
  }
  const SlicePiece& last = pieces.back();
  EXPECT_EQ(last.dst.x + last.dst.w, right) << c.what;
  EXPECT_EQ(last.dst.y + last.dst.h, bottom) << c.what;
  EXPECT_EQ(last.dst.w, c.lastW) << c.what << ": bottom-right corner " << Show(last.dst);
  EXPECT_EQ(last.dst.h, c.lastH) << c.what << ": bottom-right corner " << Show(last.dst);
}

// Borders of 8 + 8 in a width of 8 shrink by 8 / 16 = 0.5 to 4, on both axes. A height of 6 for
// borders of 4 + 4 gives 6 / 8 = 0.75, so corners of 8 x 4 become 6 x 3. In both cases, and at a
// width of exactly 16, the middle strip is empty and is left out, so six pieces remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlicePiecesTileTest,
    ::testing::Values(TileCase{"larger, on whole pixels", {8, 8, 8, 8}, {10, 20, 200, 100}, 9, 8, 8, 8, 8},
                      TileCase{"larger, between pixels", {8, 6, 4, 2}, {10.3f, 20.7f, 101.45f, 57.6f}, 9, 8, 6, 4, 2},
                      TileCase{"smaller than the sprite", {8, 8, 8, 8}, {0.5f, 0.5f, 20, 17}, 9, 8, 8, 8, 8},
                      TileCase{"exactly the borders wide", {8, 8, 8, 8}, {0, 0, 16, 40}, 6, 8, 8, 8, 8},
                      TileCase{"too narrow: both axes shrink by half", {8, 8, 8, 8}, {0, 0, 8, 40}, 6, 4, 4, 4, 4},
                      TileCase{"too short: both axes shrink by a quarter", {8, 4, 8, 4}, {0, 0, 100, 6}, 6, 6, 3, 6, 3},
                      TileCase{"sides only", {6, 0, 6, 0}, {2.25f, 3.75f, 50, 9.5f}, 3, 6, 9, 6, 9},
                      TileCase{"top and bottom only", {0, 5, 0, 5}, {0, 0, 33.3f, 70}, 3, 33, 5, 33, 5},
                      TileCase{"no borders stretch as one piece", {0, 0, 0, 0}, {1.5f, 2.5f, 9, 9}, 1, 9, 9, 9, 9}),
    [](const auto& test_info) {
      std::string name;
      // GoogleTest accepts only letters, digits and underscores in a name, so other characters
      // become underscores. The cast matters because isalnum is undefined for negative char
      // values.
      for (char ch : std::string(test_info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(SlicePieces, NeighboursShareTheirSeamsAtEveryFractionOfAPixel) {
  // Edges that move by small steps: a seam is never left open or drawn twice between them.
  for (float offset = 0; offset < 1; offset += 0.05f) {
    for (float grow = 0; grow < 1; grow += 0.1f) {
      // Each edge gets its own fraction, so the four sides do not round in step with each other.
      const RectF dst{100 + offset, 50 + offset / 3, 60 + grow, 45 - grow};
      auto pieces = Pieces({0, 0, 24, 24}, {7, 7, 7, 7}, dst);
      // Must stop the test on failure, because the loops below index all nine pieces as row * 3 +
      // column.
      ASSERT_EQ(pieces.size(), 9u) << Show(dst);
      for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column) {
          const RectF a = pieces[row * 3 + column].dst, b = pieces[row * 3 + column + 1].dst;
          EXPECT_EQ(a.x + a.w, b.x) << Show(dst) << ": row " << row << " between columns " << column;
        }
      for (int row = 0; row < 2; ++row) {
        const RectF a = pieces[row * 3].dst, b = pieces[(row + 1) * 3].dst;
        EXPECT_EQ(a.y + a.h, b.y) << Show(dst) << ": between rows " << row;
      }
    }
  }
}

TEST(SlicePieces, NothingToDrawGivesNoPieces) {
  const float nan = std::nanf("");
  // The third rectangle has a size, but its edges at 5 and 5.3 both round to 5, so no pixel is
  // left. The last two make sure that NaN and infinity give no pieces either.
  for (RectF dst : {RectF{0, 0, 0, 10}, RectF{0, 0, 10, 0}, RectF{5, 5, 0.3f, 0.3f}, RectF{nan, 0, 10, 10},
                    RectF{0, 0, INFINITY, 10}})
    EXPECT_TRUE(Pieces({0, 0, 24, 24}, {7, 7, 7, 7}, dst).empty()) << Show(dst);
}

TEST(CanSlice, OnlyBordersThatLeaveACentreSlice) {
  // On a 10 x 10 sprite borders of 5 and 4 leave a centre one pixel wide and slice, while 5 and 5
  // leave none. One border alone is enough, but a negative one or one wider than the sprite rules
  // slicing out.
  struct Case {
    SpriteBorder border;
    bool slices;
  };
  for (Case c :
       {Case{{4, 4, 4, 4}, true}, Case{{0, 9, 0, 0}, true}, Case{{5, 0, 4, 0}, true}, Case{{}, false},
        Case{{5, 0, 5, 0}, false}, Case{{0, 6, 0, 4}, false}, Case{{-1, 2, 2, 2}, false}, Case{{12, 0, 0, 0}, false}}) {
    // The sprite has no texture, so the answer has to come from its rectangle and borders alone.
    engine::Sprite sprite{"s", nullptr, {0, 0, 10, 10}, c.border};
    EXPECT_EQ(engine::CanSlice(sprite), c.slices) << "borders " << c.border.left << "," << c.border.top << ","
                                                  << c.border.right << "," << c.border.bottom << " on a 10 x 10 sprite";
  }
}

}  // namespace
