/*
 * Checks the arithmetic that fits a 720 x 1280 design onto a screen of another shape. The scale is
 * the smaller of width / 720 and height / 1280, so the whole design stays in view and the other
 * axis grows to fill the screen. The first suite tests that visible rectangle by itself; the
 * second takes the insets off it to get the safe part, and checks that both functions agree on the
 * view.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/ScreenView.h"

namespace {

// One screen and the design rectangle it should show. The name appears in failure messages only:
// it holds spaces, which gtest does not allow in test names, so the instances are named by index.
struct ViewCase {
  const char* name;
  engine::Vec2 screen;
  engine::RectI expected;
};

class VisibleDesignRectTest : public ::testing::TestWithParam<ViewCase> {};

TEST_P(VisibleDesignRectTest, GrowsAlongTheScreensLongerAxis) {
  const ViewCase& c = GetParam();
  engine::RectI got = engine::VisibleDesignRect(c.screen);
  EXPECT_TRUE(got.x == c.expected.x && got.y == c.expected.y && got.w == c.expected.w && got.h == c.expected.h)
      << c.name << ": got {" << got.x << "," << got.y << "," << got.w << "," << got.h << "}";
}

// Growth is split over both sides. For 1080 x 2400 the scale is 1.5, the height 2400 / 1.5 = 1600,
// and half of the extra 320 puts y at -160. An odd growth puts the spare pixel on the right: 723
// gives 361 on the left and 362 on the right. Growth of about one pixel is dropped, as for 449 x
// 799, and the width stops at 3072.
INSTANTIATE_TEST_SUITE_P(Screens, VisibleDesignRectTest,
                         ::testing::Values(ViewCase{"design size", {720, 1280}, {0, 0, 720, 1280}},
                                           ViewCase{"design ratio, larger", {1080, 1920}, {0, 0, 720, 1280}},
                                           ViewCase{"taller phone", {1080, 2400}, {0, -160, 720, 1600}},
                                           ViewCase{"tablet", {1536, 2048}, {-120, 0, 960, 1280}},
                                           ViewCase{"landscape monitor", {1920, 1080}, {-778, 0, 2276, 1280}},
                                           ViewCase{"a pixel off the ratio", {449, 799}, {0, 0, 720, 1280}},
                                           ViewCase{"odd growth goes right", {1443, 1280}, {-361, 0, 1443, 1280}},
                                           ViewCase{"a 21:9 phone turned fills", {2520, 1080}, {-1133, 0, 2987, 1280}},
                                           ViewCase{"extreme strip stops growing", {4000, 100}, {-1176, 0, 3072, 1280}},
                                           ViewCase{"empty screen", {0, 0}, {0, 0, 720, 1280}}),
                         [](const auto& test_info) { return std::to_string(test_info.index); });

struct FrameCase {
  const char* name;
  engine::Vec2 screen;
  // In the order top, right, bottom, left: at scale 1, {10, 20, 30, 40} gives x 40, y 10, width
  // 720 - 60 and height 1280 - 40.
  engine::Insets insets;  // screen pixels
  engine::RectF safe;     // design pixels
};

// Insets in screen pixels become design pixels at the view's scale, whole; one larger than a
// third of its side is a third.
TEST(ScreenFrameTest, TheSafePartIsTheVisibleRectangleLessTheInsetsInDesignPixels) {
  // For 1170 x 2532 the scale is 1.625 and the view is 1558 high from y = -139. The top inset 141
  // becomes 87 and the bottom 102 becomes 63, so the safe part starts at -52 and is 1558 - 150 =
  // 1408 high. The limit of a third rounds down: 1280 / 3 gives 426.
  const FrameCase cases[] = {
      {"no insets", {1080, 2400}, {}, {0, -160, 720, 1600}},
      {"a notch and a home bar, 390 x 844 at 3x", {1170, 2532}, {141, 0, 102, 0}, {0, -52, 720, 1408}},
      {"turned: the notch at a side", {2532, 1170}, {0, 141, 63, 141}, {-871, 0, 2462, 1211}},
      {"design size, one to one", {720, 1280}, {10, 20, 30, 40}, {40, 10, 660, 1240}},
      {"an inset past a third of its side", {720, 1280}, {900, 0, 0, 0}, {0, 426, 720, 854}},
      {"negative and NaN insets are none", {720, 1280}, {-5, std::nanf(""), 0, 0}, {0, 0, 720, 1280}},
      {"no screen yet", {0, 0}, {50, 50, 50, 50}, {0, 0, 720, 1280}},
  };
  for (const FrameCase& c : cases) {
    const engine::ScreenFrame frame = engine::ScreenFrameFor(c.screen, c.insets);
    const engine::RectI view = engine::VisibleDesignRect(c.screen);
    EXPECT_TRUE(frame.visible.x == view.x && frame.visible.y == view.y && frame.visible.w == view.w &&
                frame.visible.h == view.h)
        << c.name << ": expected the visible rectangle to be the view";
    const engine::RectF& got = frame.safe;
    EXPECT_TRUE(got.x == c.safe.x && got.y == c.safe.y && got.w == c.safe.w && got.h == c.safe.h)
        << c.name << ": expected {" << c.safe.x << "," << c.safe.y << "," << c.safe.w << "," << c.safe.h << "}, got {"
        << got.x << "," << got.y << "," << got.w << "," << got.h << "}";
  }
  EXPECT_TRUE(engine::ScreenFrameFor({1920, 1080}, {}).landscape());
  EXPECT_FALSE(engine::ScreenFrameFor({1080, 1920}, {}).landscape());
}

}  // namespace
