#include "engine/sdl/WindowPlacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::RectI;
using engine::WindowGeometry;

std::string Text(const WindowGeometry& g) {
  return (g.hasPosition ? std::to_string(g.x) + "," + std::to_string(g.y) + " " : std::string("centred ")) +
         std::to_string(g.width) + "x" + std::to_string(g.height) + (g.fullscreen ? " full screen" : "");
}

TEST(WindowPlacementTest, ARememberedWindowOpensOnADisplayThatIsThereNow) {
  // A laptop's screen less its panel, and a larger display to its right.
  const std::vector<RectI> two{{0, 32, 1920, 1048}, {1920, 0, 2560, 1440}};
  const std::vector<RectI> laptop{two[0]};
  struct Case {
    const char* what;
    std::vector<RectI> displays;
    WindowGeometry saved;
    std::string expected;
  };
  const Case cases[] = {
      {"kept where it was", two, {100, 100, true, 450, 800, false}, "100,100 450x800"},
      {"on the second display", two, {2200, 200, true, 600, 1000, false}, "2200,200 600x1000"},
      {"the second display is gone", laptop, {2200, 200, true, 600, 1000, false}, "centred 600x1000"},
      {"above every display", two, {100, -500, true, 450, 800, false}, "centred 450x800"},
      {"under the panel at the top", laptop, {100, 10, true, 450, 800, false}, "centred 450x800"},
      {"only its right edge on the display", laptop, {-420, 100, true, 450, 800, false}, "centred 450x800"},
      {"a grip's width on the display is enough", laptop, {-386, 100, true, 450, 800, false}, "-386,100 450x800"},
      {"its top below the display", laptop, {100, 1060, true, 450, 800, false}, "centred 450x800"},
      {"far away", two, {90000, 90000, true, 450, 800, false}, "centred 450x800"},
      {"too tall for the display it is on", laptop, {100, 40, true, 450, 2000, false}, "100,40 450x1048"},
      {"too tall, without a place, for the primary one", two, {0, 0, false, 3000, 3000, false}, "centred 1920x1048"},
      {"below the smallest size", laptop, {100, 100, true, 100, 100, false}, "100,100 360x640"},
      {"full screen is kept", laptop, {100, 100, true, 450, 800, true}, "100,100 450x800 full screen"},
      {"no display known", {}, {100, 100, true, 450, 800, false}, "centred 450x800"},
  };
  for (const Case& c : cases) {
    const WindowGeometry got = engine::PlaceRememberedWindow(c.saved, c.displays, 360, 640);
    EXPECT_EQ(Text(got), c.expected) << c.what;
  }
}

TEST(WindowPlacementTest, TheDefaultWindowGrowsWithTheDisplaysDpiInQuarterSteps) {
  struct Case {
    float dpi;
    float scale;
  };
  const Case cases[] = {{96, 1},      {72, 1},  {120, 1.25f}, {144, 1.5f}, {192, 2},
                        {220, 2.25f}, {400, 3}, {0, 1},       {-5, 1},     {1e30f, 3}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(engine::DpiScale(c.dpi), c.scale) << c.dpi << " dpi";
}

}  // namespace
