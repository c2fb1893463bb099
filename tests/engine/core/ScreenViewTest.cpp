#include <gtest/gtest.h>

#include <string>

#include "engine/core/ScreenView.h"

namespace {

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

INSTANTIATE_TEST_SUITE_P(Screens, VisibleDesignRectTest,
                         ::testing::Values(ViewCase{"design size", {720, 1280}, {0, 0, 720, 1280}},
                                           ViewCase{"design ratio, larger", {1080, 1920}, {0, 0, 720, 1280}},
                                           ViewCase{"taller phone", {1080, 2400}, {0, -160, 720, 1600}},
                                           ViewCase{"tablet", {1536, 2048}, {-120, 0, 960, 1280}},
                                           ViewCase{"landscape monitor", {1920, 1080}, {-778, 0, 2276, 1280}},
                                           ViewCase{"a pixel off the ratio", {449, 799}, {0, 0, 720, 1280}},
                                           ViewCase{"odd growth goes right", {1443, 1280}, {-361, 0, 1443, 1280}},
                                           ViewCase{"extreme strip stops growing", {4000, 100}, {-920, 0, 2560, 1280}},
                                           ViewCase{"empty screen", {0, 0}, {0, 0, 720, 1280}}),
                         [](const auto& test_info) { return std::to_string(test_info.index); });

}  // namespace
