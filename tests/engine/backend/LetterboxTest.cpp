/*
 * Checks both directions of fitting a 720 by 1280 design into an output of another shape: where
 * LetterboxRect puts the frame, and which design point WindowToDesign gives for a point of the
 * window. Each test body runs once per row of its table, calls the function and compares the
 * answer with the row's expected value. The second table also covers drawables with more pixels
 * than their window.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/sdl/Letterbox.h"

namespace {

using engine::RectF;
using engine::Vec2;
using engine::WindowToDesign;

std::string Text(Vec2 v) { return "(" + std::to_string(v.x) + "," + std::to_string(v.y) + ")"; }
std::string Text(RectF r) {
  return "{" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," + std::to_string(r.h) +
         "}";
}

// The name goes into the failure message and not into the test's own name, where gtest takes only
// letters, digits and underscores; the index serves there.
struct FrameCase {
  const char* name;
  Vec2 output;
  RectF expected;
};

class LetterboxRectTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(LetterboxRectTest, PlacesTheDesignFrame) {
  const FrameCase& c = GetParam();
  RectF got = engine::LetterboxRect(c.output);
  // Compared exactly, since the frame has to land on whole pixels. One expectation over all four
  // numbers prints both rectangles once.
  EXPECT_TRUE(got.x == c.expected.x && got.y == c.expected.y && got.w == c.expected.w && got.h == c.expected.h)
      << c.name << ": expected " << Text(c.expected) << ", got " << Text(got);
}

// The smaller scale wins: for 1000 by 800 it is 800 / 1280 = 0.625, so the frame is 720 * 0.625 =
// 450 wide with (1000 - 450) / 2 = 275 to its left. At 1920 by 1080 the width of 607.5 is expected
// as 608.
INSTANTIATE_TEST_SUITE_P(Outputs, LetterboxRectTest,
                         ::testing::Values(FrameCase{"design size", {720, 1280}, {0, 0, 720, 1280}},
                                           FrameCase{"exact ratio, smaller", {450, 800}, {0, 0, 450, 800}},
                                           FrameCase{"wider: bars left and right", {1000, 800}, {275, 0, 450, 800}},
                                           FrameCase{"taller: bars above and below", {450, 1000}, {0, 100, 450, 800}},
                                           FrameCase{"landscape screen", {1920, 1080}, {656, 0, 608, 1080}},
                                           FrameCase{"odd size rounds to whole pixels", {451, 801}, {0, 0, 451, 801}},
                                           FrameCase{"empty output", {0, 0}, {0, 0, 0, 0}}),
                         [](const auto& test_info) { return std::to_string(test_info.index); });

struct PointCase {
  const char* name;
  Vec2 window;
  Vec2 drawable;
  Vec2 point;
  Vec2 expected;
};

class WindowToDesignTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(WindowToDesignTest, MapsThroughTheLetterbox) {
  const PointCase& c = GetParam();
  Vec2 got = WindowToDesign(c.point, c.window, c.drawable);
  EXPECT_NEAR(got.x, c.expected.x, 0.01f) << c.name << ": expected " << Text(c.expected) << ", got " << Text(got);
  EXPECT_NEAR(got.y, c.expected.y, 0.01f) << c.name << ": expected " << Text(c.expected) << ", got " << Text(got);
}

// Expected values follow from the drawable: x = 175 of 1000 is pixel 350 of 2000, the frame starts
// at 550 and the scale is 1.25, so (350 - 550) / 1.25 = -160. Points in the bars are not clamped
// to the design. The 4000 by 100 case needs the unrounded frame width of 56.25: (0 - 1971.875) /
// 0.078125 = -25240.
INSTANTIATE_TEST_SUITE_P(
    Windows, WindowToDesignTest,
    ::testing::Values(PointCase{"exact ratio, centre", {450, 800}, {450, 800}, {225, 400}, {360, 640}},
                      PointCase{"exact ratio, top left", {450, 800}, {450, 800}, {0, 0}, {0, 0}},
                      PointCase{"exact ratio, bottom right", {450, 800}, {450, 800}, {450, 800}, {720, 1280}},
                      PointCase{"design size is identity", {720, 1280}, {720, 1280}, {123, 456}, {123, 456}},
                      PointCase{"wider, frame's left edge", {1000, 800}, {1000, 800}, {275, 0}, {0, 0}},
                      PointCase{"wider, centre", {1000, 800}, {1000, 800}, {500, 400}, {360, 640}},
                      PointCase{"wider, point in the left bar", {1000, 800}, {1000, 800}, {100, 400}, {-280, 640}},
                      PointCase{"wider, point in the right bar", {1000, 800}, {1000, 800}, {900, 400}, {1000, 640}},
                      PointCase{"taller, frame's top edge", {450, 1000}, {450, 1000}, {225, 100}, {360, 0}},
                      PointCase{"taller, point in the top bar", {450, 1000}, {450, 1000}, {225, 50}, {360, -80}},
                      PointCase{"taller, point in the bottom bar", {450, 1000}, {450, 1000}, {225, 950}, {360, 1360}},
                      PointCase{"high DPI, drawable twice the window", {450, 800}, {900, 1600}, {225, 400}, {360, 640}},
                      PointCase{"high DPI, bottom right", {450, 800}, {900, 1600}, {450, 800}, {720, 1280}},
                      PointCase{"high DPI and wider", {1000, 800}, {2000, 1600}, {500, 400}, {360, 640}},
                      PointCase{"high DPI and wider, in the bar", {1000, 800}, {2000, 1600}, {175, 400}, {-160, 640}},
                      PointCase{
                          "a pixel off the ratio: stretched, no bar", {449, 799}, {449, 799}, {449, 799}, {720, 1280}},
                      PointCase{"past the widest view, in the bar", {4000, 100}, {4000, 100}, {0, 50}, {-25240, 640}},
                      PointCase{"empty window", {0, 0}, {0, 0}, {10, 10}, {0, 0}}),
    [](const auto& test_info) { return std::to_string(test_info.index); });

}  // namespace
