#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/sdl/SdlCodec.h"
#include "ui/Palette.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<engine::Bitmap> DecodeIcon(const std::string& name, std::string* error) {
  const fs::path file = fs::path(VEYRIN_TEST_WEB_ICON_DIR) / name;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = "cannot open " + file.string();
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  engine::SdlCodec codec;
  return codec.Decode(bytes, error);
}

// The screens' night blue as the generator writes it to 8 bits.
std::array<int, 3> Night() {
  const auto to8 = [](float v) { return int(v * 255.0f + 0.5f); };
  return {to8(gameui::kNight.r), to8(gameui::kNight.g), to8(gameui::kNight.b)};
}

std::string NightHex() {
  const auto [r, g, b] = Night();
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
  return text;
}

struct Coverage {
  int translucent = 0;  // pixels less than fully opaque
  int art = 0;          // pixels of another colour than the night blue
  int artOutside = 0;   // of those, with their centre outside the circle
  int cards = 0;        // pixels far from the night blue: the cards, not the light behind them
  double farthest = 0;  // the cards' farthest pixel centre from the icon's, as a fraction of the side
};

Coverage Measure(const engine::Bitmap& icon, double radius) {
  const auto night = Night();
  const double centre = icon.width / 2.0, limit = radius * icon.width;
  Coverage c;
  for (int y = 0; y < icon.height; ++y)
    for (int x = 0; x < icon.width; ++x) {
      const std::uint8_t* p = icon.At(x, y);
      if (p[3] != 255) ++c.translucent;
      if (p[0] == night[0] && p[1] == night[1] && p[2] == night[2]) continue;
      ++c.art;
      const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
      if (d > limit) ++c.artOutside;
      if (std::abs(p[0] - night[0]) + std::abs(p[1] - night[1]) + std::abs(p[2] - night[2]) < 90) continue;
      ++c.cards;
      c.farthest = std::max(c.farthest, d / icon.width);
    }
  return c;
}

nlohmann::json Manifest() {
  return nlohmann::json::parse(ReadText(fs::path(VEYRIN_SOURCE_DIR) / "web/page/manifest.webmanifest"));
}

// An icon's purposes are a list separated by spaces, "any" when it names none.
bool IsMaskable(const nlohmann::json& icon) {
  std::istringstream purposes(icon.value("purpose", "any"));
  for (std::string purpose; purposes >> purpose;)
    if (purpose == "maskable") return true;
  return false;
}

TEST(WebIconsTest, EachIconTheManifestNamesIsTheSizeItSays) {
  std::set<std::string> maskable, any;
  const auto manifest = Manifest();
  for (const auto& entry : manifest.at("icons")) {
    const std::string src = entry.at("src"), sizes = entry.at("sizes");
    const std::string name = fs::path(src).filename().string();
    std::string error;
    const auto icon = DecodeIcon(name, &error);
    ASSERT_TRUE(icon) << error;
    EXPECT_EQ(std::to_string(icon->width) + "x" + std::to_string(icon->height), sizes)
        << "expected " << src << " to be " << sizes;
    // One icon for both would have the art either cut by the mask or small with a clear rim.
    EXPECT_TRUE(!IsMaskable(entry) || entry.at("purpose") == "maskable")
        << "expected " << src << " maskable only, got \"" << entry.at("purpose").get<std::string>() << '"';
    (IsMaskable(entry) ? maskable : any).insert(sizes);
  }
  const std::set<std::string> wanted{"192x192", "512x512"};
  EXPECT_EQ(maskable, wanted) << "expected maskable icons at 192 and 512";
  EXPECT_EQ(any, wanted) << "expected icons of any purpose at 192 and 512";
}

// A launcher cuts a maskable icon to its own shape, anything that holds the circle of 40 % of the
// side around the centre: the art must lie within it, on a background with nothing clear, and
// still fill it rather than sit small in the middle.
TEST(WebIconsTest, MaskableIconsAreOpaqueWithTheArtInsideTheSafeCircle) {
  const auto manifest = Manifest();
  int checked = 0;
  for (const auto& entry : manifest.at("icons")) {
    if (!IsMaskable(entry)) continue;
    const std::string name = fs::path(entry.at("src").get<std::string>()).filename().string();
    SCOPED_TRACE(name);
    std::string error;
    const auto icon = DecodeIcon(name, &error);
    ASSERT_TRUE(icon) << error;
    const Coverage c = Measure(*icon, 0.4);
    EXPECT_EQ(c.translucent, 0) << "expected every pixel opaque, got " << c.translucent << " that are not";
    EXPECT_EQ(c.artOutside, 0) << "expected the art inside the safe circle, got " << c.artOutside
                               << " pixels outside it";
    ++checked;
    EXPECT_GT(c.farthest, 0.32) << "expected the cards to reach near the safe circle's rim, got " << c.farthest;
    EXPECT_GT(c.cards, icon->width * icon->height * 15 / 100)
        << "expected the cards to cover 15 % of the icon, got " << c.cards << " pixels";
  }
  EXPECT_GT(checked, 0) << "expected maskable icons in the manifest, got none";
}

// The home screen of a phone that takes the page's apple-touch-icon fills what is clear with black.
TEST(WebIconsTest, TheTouchIconIsOpaqueOnTheNightBlue) {
  const std::string page = ReadText(fs::path(VEYRIN_SOURCE_DIR) / "web/page/index.html");
  std::smatch link;
  ASSERT_TRUE(std::regex_search(page, link, std::regex(R"re(<link rel="apple-touch-icon"[^>]*href="([^"]+)")re")))
      << "expected an apple-touch-icon link in index.html";
  const std::string name = fs::path(link[1].str()).filename().string();
  std::string error;
  const auto icon = DecodeIcon(name, &error);
  ASSERT_TRUE(icon) << error;
  EXPECT_EQ(icon->width, 180) << "expected a 180 px icon, got " << icon->width;
  EXPECT_EQ(icon->height, 180) << "expected a 180 px icon, got " << icon->height;
  const Coverage c = Measure(*icon, 0.5);
  EXPECT_EQ(c.translucent, 0) << "expected every pixel opaque, got " << c.translucent << " that are not";
  EXPECT_EQ(c.artOutside, 0) << "expected the corners the night blue, got " << c.artOutside << " other pixels";
}

// The splash, the status bar and the icons' background are one colour, the screens' own.
TEST(WebIconsTest, ThePageTakesItsColoursFromThePalette) {
  const auto manifest = Manifest();
  EXPECT_EQ(manifest.at("background_color"), NightHex());
  EXPECT_EQ(manifest.at("theme_color"), NightHex());
  const std::string page = ReadText(fs::path(VEYRIN_SOURCE_DIR) / "web/page/index.html");
  std::smatch meta;
  ASSERT_TRUE(std::regex_search(page, meta, std::regex(R"re(<meta name="theme-color" content="([^"]+)")re")))
      << "expected a theme-color in index.html";
  EXPECT_EQ(meta[1].str(), NightHex());
}

}  // namespace
