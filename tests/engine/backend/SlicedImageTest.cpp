#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "BackendTestSupport.h"
#include "engine/core/ui/Widgets.h"
#include "engine/headless/HeadlessPlatform.h"

namespace {

using backend_test::PixelAt;
using backend_test::PixelNear;
using backend_test::Rgba;
using engine::Color;
using engine::RectF;

// Images with bordered sprites drawn by the software canvas, read back pixel by pixel.
class SlicedImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string problem = backend_test::LinkSystemFonts(dir_.path());
    ASSERT_TRUE(problem.empty()) << problem;
    platform_ = std::make_unique<engine::HeadlessPlatform>(dir_.path(), engine::Vec2{720, 1280});
  }
  engine::Canvas& Begin() {
    engine::Canvas& canvas = platform_->BeginFrame();
    canvas.Clear(Color::Black());
    return canvas;
  }
  engine::Bitmap EndAndRead() {
    platform_->EndFrame();
    auto frame = platform_->ReadFrame();
    EXPECT_TRUE(frame);
    return frame ? *frame : engine::Bitmap(720, 1280);
  }
  static engine::Image SlicedImage(engine::Bitmap bitmap, engine::SpriteBorder border) {
    const int w = bitmap.width, h = bitmap.height;
    auto texture = std::make_shared<const engine::Texture>(std::move(bitmap), "shape");
    engine::Image image;
    image.sprite = std::make_shared<const engine::Sprite>(engine::Sprite{"shape", texture, {0, 0, w, h}, border});
    return image;
  }

  backend_test::TempDir dir_;
  std::unique_ptr<engine::HeadlessPlatform> platform_;
};

// Half-transparent white over black shows every pixel drawn once as mid grey: a pixel drawn
// twice is lighter, one missed stays black.
TEST_F(SlicedImageTest, SeamsNeitherOverlapNorGapBetweenPixels) {
  engine::Image image = SlicedImage(backend_test::SolidBitmap(12, 12, {255, 255, 255, 255}), {3, 3, 3, 3});
  image.color = {1, 1, 1, 0.5f};
  const float fractions[] = {0, 0.25f, 0.5f, 0.75f, 0.1f, 0.9f};
  engine::Canvas& canvas = Begin();
  std::vector<RectF> drawn;
  for (int row = 0; row < 6; ++row)
    for (int column = 0; column < 6; ++column) {
      // Sizes from narrower than the borders up to several times the sprite.
      const RectF rect{10 + column * 118 + fractions[row], 10 + row * 200 + fractions[column],
                       4.3f + column * 19.7f + fractions[row], 5.1f + row * 33.4f + fractions[(row + column) % 6]};
      image.Draw(canvas, rect);
      drawn.push_back(rect);
    }
  engine::Bitmap frame = EndAndRead();
  for (const RectF& r : drawn) {
    const int left = static_cast<int>(std::round(r.x)), right = static_cast<int>(std::round(r.x + r.w));
    const int top = static_cast<int>(std::round(r.y)), bottom = static_cast<int>(std::round(r.y + r.h));
    const std::string where = "in [" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) +
                              ", " + std::to_string(r.h) + "]";
    for (int y = top - 1; y <= bottom; ++y)
      for (int x = left - 1; x <= right; ++x) {
        const bool inside = x >= left && x < right && y >= top && y < bottom;
        ASSERT_TRUE(PixelNear(frame, x, y, inside ? Rgba{128, 128, 128, 255} : Rgba{0, 0, 0, 255}, 1))
            << where << (inside ? ": drawn other than once" : ": drawn outside its rectangle");
      }
  }
}

// A sprite whose every corner pixel differs from the others: drawn larger or smaller, at a
// fractional position, the corners arrive unscaled, pixel for pixel.
TEST_F(SlicedImageTest, CornersKeepTheirPixelsAtAnySizeAndShrinkEvenlyWhenTheyMust) {
  engine::Bitmap bitmap = backend_test::SolidBitmap(16, 16, {40, 40, 200, 255});
  auto cornerPixel = [](int x, int y) { return Rgba{200 + x, 10 * y, 255 - 7 * x - 3 * y, 255}; };
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if ((x < 4 || x >= 12) && (y < 4 || y >= 12))
        for (int k = 0; k < 4; ++k) bitmap.At(x, y)[k] = static_cast<std::uint8_t>(cornerPixel(x, y)[k]);
  engine::Image image = SlicedImage(std::move(bitmap), {4, 4, 4, 4});

  engine::Canvas& canvas = Begin();
  image.Draw(canvas, {100.4f, 200.6f, 150.2f, 61.7f});  // covers x 100 to 250 and y 201 to 261
  image.Draw(canvas, {400, 200, 40, 6});                // 6 px tall: every corner shrinks to 3 x 3
  engine::Bitmap frame = EndAndRead();

  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_TRUE(PixelNear(frame, 100 + x, 201 + y, cornerPixel(x, y))) << "top left";
      EXPECT_TRUE(PixelNear(frame, 247 + x, 201 + y, cornerPixel(12 + x, y))) << "top right";
      EXPECT_TRUE(PixelNear(frame, 100 + x, 258 + y, cornerPixel(x, 12 + y))) << "bottom left";
      EXPECT_TRUE(PixelNear(frame, 247 + x, 258 + y, cornerPixel(12 + x, 12 + y))) << "bottom right";
    }
  EXPECT_TRUE(PixelNear(frame, 175, 230, {40, 40, 200, 255})) << "the centre stretches";

  // The shrunk corners: 3 px of corner at each end, across and down, and the centre between.
  for (int x : {400, 402, 437, 439}) EXPECT_NE(PixelAt(frame, x, 201)[1], 40) << "corner at x " << x;
  for (int x : {403, 420, 436}) EXPECT_TRUE(PixelNear(frame, x, 203, {40, 40, 200, 255}, 2)) << "edge at x " << x;
  EXPECT_TRUE(PixelNear(frame, 420, 206, {0, 0, 0, 255})) << "nothing below the 6 px";
}

}  // namespace
