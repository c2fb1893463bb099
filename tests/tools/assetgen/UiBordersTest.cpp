/*
 * Checks the built sprites against the way slicing draws them: the parts between the borders are
 * stretched, so they must not vary along the stretch. One test names sprites that must or must not
 * have borders. The other finds the border files on disk, loads each sprite through the resource
 * store and compares its pixels, while a log sink collects whatever is logged on the way.
 */
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/ResourceStore.h"
#include "engine/sdl/SdlCodec.h"

namespace {

namespace fs = std::filesystem;

// Compares all four bytes, so a difference in alpha alone counts too.
bool SamePixel(const engine::Bitmap& b, int x0, int y0, int x1, int y1) {
  return std::memcmp(b.At(x0, y0), b.At(x1, y1), 4) == 0;
}

// Every sprite of the built assets that has a border file, by its asset path.
std::vector<std::string> BorderedSprites() {
  std::vector<std::string> paths;
  const fs::path root = VEYRIN_TEST_ASSET_DIR;
  const std::string suffix = ".borders.json";
  for (auto& entry : fs::recursive_directory_iterator(root)) {
    // generic_string writes forward slashes on each platform, the form the asset paths use.
    const std::string file = fs::relative(entry.path(), root).generic_string();
    // For example, "Images/UI/panel.borders.json" gives "Images/UI/panel". A file named by the
    // suffix alone is passed over, as its path would be empty.
    if (file.size() > suffix.size() && file.ends_with(suffix))
      paths.push_back(file.substr(0, file.size() - suffix.size()));
  }
  return paths;
}

TEST(UiBordersTest, TheStretchedShapesHaveBordersAndTheCircleKeepsNone) {
  engine::SdlCodec codec;
  engine::ResourceStore store(VEYRIN_TEST_ASSET_DIR);
  store.SetCodec(&codec);
  for (const char* path : {"Images/UI/rounded_rect", "Images/UI/panel", "Images/UI/frame"}) {
    auto sprite = store.LoadSprite(path);
    ASSERT_NE(sprite, nullptr) << store.lastError();
    EXPECT_FALSE(sprite->border.empty()) << path << " is drawn at many sizes and needs borders";
  }
  auto circle = store.LoadSprite("Images/UI/circle");
  ASSERT_NE(circle, nullptr) << store.lastError();
  EXPECT_TRUE(circle->border.empty()) << "sliced, a circle drawn larger than itself turns into a rounded square";
}

// What slicing stretches must look the same at every stretch: between the borders each row is
// one colour across and each column one colour down, so the rounded corners lie wholly inside.
TEST(UiBordersTest, EveryBorderedSpriteIsUniformBetweenItsBorders) {
  std::vector<std::string> warnings;
  auto previous = engine::SetLogSink([&](engine::LogLevel, std::string_view text) { warnings.emplace_back(text); });
  engine::SdlCodec codec;
  engine::ResourceStore store(VEYRIN_TEST_ASSET_DIR);
  store.SetCodec(&codec);
  const auto paths = BorderedSprites();
  // Keeps the loop from passing because the search found next to nothing.
  EXPECT_GE(paths.size(), 2u);
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    auto sprite = store.LoadSprite(path);
    ASSERT_NE(sprite, nullptr) << store.lastError();
    const engine::SpriteBorder b = sprite->border;
    ASSERT_FALSE(b.empty()) << "the border file did not load";
    const auto pixels = sprite->texture->pixels();
    ASSERT_NE(pixels, nullptr);
    const engine::Bitmap& bitmap = *pixels;
    const int w = bitmap.width, h = bitmap.height;
    // Covers the rows of the top and bottom borders as well, since those strips are stretched
    // sideways. With a width of 32 and borders of 12, the pixel at x 12 is the reference for x 13
    // to 19.
    for (int y = 0; y < h; ++y)
      for (int x = b.left + 1; x < w - b.right; ++x)
        ASSERT_TRUE(SamePixel(bitmap, b.left, y, x, y))
            << "row " << y << " changes at x " << x << " between the borders";
    // The same downwards, for the columns of the side borders too. Together the two passes make
    // the middle a single colour.
    for (int x = 0; x < w; ++x)
      for (int y = b.top + 1; y < h - b.bottom; ++y)
        ASSERT_TRUE(SamePixel(bitmap, x, b.top, x, y))
            << "column " << x << " changes at y " << y << " between the borders";
  }
  engine::SetLogSink(previous);
  // The message is built only when the check fails, so front() is reached only with a warning to
  // show.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

}  // namespace
