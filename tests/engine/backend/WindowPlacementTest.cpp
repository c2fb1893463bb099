/*
 * Checks two start-up decisions about a window: where a remembered one may reopen given the
 * displays at hand, and which setting provides its scale. Both tests run a table of inputs through
 * one function and compare a short text made by an overload of Text, so a failed case prints the
 * whole outcome instead of a single field. The scale text also names the winning source and those
 * passed over, which makes the order of precedence part of what is compared.
 */
#include "engine/sdl/WindowPlacement.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using engine::RectI;
using engine::WindowGeometry;

// The coordinates are left out when hasPosition is false, so the tests put no demand on x and y of
// a window that is to be centred.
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
  // A saved place survives if enough of the window's top can be reached. At x -420 a 450 px wide
  // window shows 30 px and is centred; at -386 it shows 64 px and stays. A top at y 10 lies above
  // the usable area's 32, and one at 1060 leaves 20 px before 1080, so both are centred. Losing
  // the place does not lose the size, which is limited separately: 2000 px of height becomes the
  // display's 1048.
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
    // 360 by 640 is the smallest size allowed, so a saved 100 by 100 grows to it. Without displays
    // there is nothing to check the place against, and the window is centred at its saved size.
    const WindowGeometry got = engine::PlaceRememberedWindow(c.saved, c.displays, 360, 640);
    EXPECT_EQ(Text(got), c.expected) << c.what;
  }
}

std::string Text(const engine::WindowScale& s) {
  // std::to_string writes six decimals, so four characters give "1.25" from 1.250000. This suits
  // scales below 10; the largest accepted from a setting here is 4.
  std::string text = std::to_string(s.scale).substr(0, 4) + " from " + std::string(s.from);
  for (std::string_view ignored : s.ignored) text += ", ignoring " + std::string(ignored);
  return text;
}

TEST(WindowPlacementTest, TheWindowsScaleComesFromTheFirstSourceThatHoldsOne) {
  struct Case {
    const char* what;
    engine::WindowScaleSources sources;
    std::string expected;
  };
  // A DPI is divided by 96: 144 gives 1.5. A setting's value is brought to quarter steps, 1.3
  // becoming 1.25, and raised to at least 1, while --scale is taken as given. Raising differs from
  // refusing: 0.6 counts as a valid GDK_SCALE and yields 1.00, but 0.4, or 40 DPI at about 0.42,
  // is too small and ignored. At the other end 4 is accepted and 400 DPI, about 4.17, is not. An
  // ignored source lets the search go on to the next and is reported by name.
  const Case cases[] = {
      {"nothing known", {}, "1.00 from no setting"},
      {"SDL cannot tell the DPI and Xft.dpi says 192", {.xftDpi = "192"}, "2.00 from Xft.dpi"},
      {"xrdb's own spelling", {.xftDpi = " 192.0\t"}, "2.00 from Xft.dpi"},
      {"the display's DPI alone", {.displayDpi = 144.f}, "1.50 from the display's DPI"},
      {"Xft.dpi wins over the display's", {.xftDpi = "96", .displayDpi = 192.f}, "1.00 from Xft.dpi"},
      {"GDK_SCALE wins over Xft.dpi", {.gdkScale = "2", .xftDpi = "96"}, "2.00 from GDK_SCALE"},
      {"GDK_SCALE wins over QT_SCALE_FACTOR", {.gdkScale = "1", .qtScaleFactor = "2"}, "1.00 from GDK_SCALE"},
      {"QT_SCALE_FACTOR in quarter steps", {.qtScaleFactor = "1.3"}, "1.25 from QT_SCALE_FACTOR"},
      {"--scale wins over everything, exactly",
       {.asked = 1.3f, .gdkScale = "2", .displayDpi = 192.f},
       "1.30 from --scale"},
      {"a low DPI does not shrink the window", {.xftDpi = "72"}, "1.00 from Xft.dpi"},
      {"a scale below 1 neither", {.gdkScale = "0.6"}, "1.00 from GDK_SCALE"},
      {"one below the smallest there is",
       {.gdkScale = "0.4", .xftDpi = "40"},
       "1.00 from no setting, ignoring GDK_SCALE, ignoring Xft.dpi"},
      {"garbage in GDK_SCALE", {.gdkScale = "two", .xftDpi = "144"}, "1.50 from Xft.dpi, ignoring GDK_SCALE"},
      {"a number with text after it", {.gdkScale = "2x"}, "1.00 from no setting, ignoring GDK_SCALE"},
      {"zero",
       {.gdkScale = "0", .qtScaleFactor = "0.0"},
       "1.00 from no setting, ignoring GDK_SCALE, ignoring QT_SCALE_FACTOR"},
      {"negative",
       {.qtScaleFactor = "-2", .displayDpi = 120.f},
       "1.25 from the display's DPI, ignoring QT_SCALE_FACTOR"},
      {"huge", {.gdkScale = "1e30", .xftDpi = "100000"}, "1.00 from no setting, ignoring GDK_SCALE, ignoring Xft.dpi"},
      {"not a number at all",
       {.gdkScale = "nan", .qtScaleFactor = "inf"},
       "1.00 from no setting, ignoring GDK_SCALE, ignoring QT_SCALE_FACTOR"},
      {"blank", {.xftDpi = "  "}, "1.00 from no setting, ignoring Xft.dpi"},
      {"the largest scale there is", {.gdkScale = "4"}, "4.00 from GDK_SCALE"},
      {"a display's DPI past it", {.displayDpi = 400.f}, "1.00 from no setting, ignoring the display's DPI"},
      {"a display's DPI of nothing", {.displayDpi = 0.f}, "1.00 from no setting, ignoring the display's DPI"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(engine::ChooseWindowScale(c.sources)), c.expected) << c.what;
}

}  // namespace
