/*
 * Draws on the headless canvas and checks the pixels that come back. Begin opens a frame cleared
 * to one colour, the test draws, and EndAndRead closes the frame and returns its bitmap; shapes
 * and textures are probed at chosen pixels, while text is scanned for ink. Derived fixtures shrink
 * the cache limits before the platform is built, or add a codec and a store to follow a picture's
 * pixels between file, memory and upload. The last suite builds platforms over broken font
 * directories and reads the error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BackendTestSupport.h"
#include "engine/core/ResourceStore.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/sdl/SdlCodec.h"
#include "support/LogCapture.h"

namespace {

using backend_test::PixelNear;
using backend_test::Rgba;
using backend_test::SolidBitmap;
using backend_test::TempDir;
using engine::Color;
using engine::RectF;
using engine::RectI;
using engine::TextAlign;
using engine::TextStyle;

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// One platform serves the whole test, so what the canvas caches in one frame is still there in the
// next; several tests below rely on that.
class HeadlessCanvasTest : public ::testing::Test {
 protected:
  // limits_ is handed over at construction, so a derived fixture has to change it before calling
  // this. A failed ASSERT here makes gtest skip the test body, which would otherwise use a null
  // platform_.
  void SetUp() override {
    std::string problem = backend_test::LinkSystemFonts(dir_.path());
    ASSERT_TRUE(problem.empty()) << problem;
    platform_ = std::make_unique<engine::HeadlessPlatform>(dir_.path(), engine::Vec2{720, 1280}, limits_);
  }

  // Clearing gives each frame a known background, which the ink scans compare against.
  engine::Canvas& Begin(Color background = Color::Black()) {
    engine::Canvas& canvas = platform_->BeginFrame();
    canvas.Clear(background);
    return canvas;
  }

  engine::Bitmap EndAndRead() {
    platform_->EndFrame();
    std::optional<engine::Bitmap> frame = platform_->ReadFrame();
    EXPECT_TRUE(frame) << "expected a frame, got none";
    // A blank bitmap of full size keeps the caller's probes, which go up to 719,1279, inside the
    // pixels after a failure.
    if (!frame) return engine::Bitmap(720, 1280);
    EXPECT_EQ(frame->width, 720);
    EXPECT_EQ(frame->height, 1280);
    return *frame;
  }

  // Destroyed after platform_, since members go in reverse order, so the fonts stay on disk for as
  // long as the platform lives.
  TempDir dir_;
  engine::SdlCanvasLimits limits_;
  std::unique_ptr<engine::HeadlessPlatform> platform_;
};

TEST_F(HeadlessCanvasTest, FillRectCoversExactlyItsPixels) {
  // The far edges are exclusive: x runs from 100 to 149 and y from 200 to 239. The probes take
  // both extreme corners and the first pixel beyond each side.
  Begin().FillRect({100, 200, 50, 40}, {1, 0, 0, 1});
  engine::Bitmap frame = EndAndRead();
  EXPECT_TRUE(PixelNear(frame, 100, 200, {255, 0, 0, 255}));
  EXPECT_TRUE(PixelNear(frame, 149, 239, {255, 0, 0, 255}));
  EXPECT_TRUE(PixelNear(frame, 99, 210, kBlack));
  EXPECT_TRUE(PixelNear(frame, 150, 210, kBlack));
  EXPECT_TRUE(PixelNear(frame, 110, 199, kBlack));
  EXPECT_TRUE(PixelNear(frame, 110, 240, kBlack));
}

TEST_F(HeadlessCanvasTest, AnOutlineIsABandWithRoundedCornersDrawnOnce) {
  engine::Canvas& canvas = Begin();
  // A band 6 px wide lies inside the rectangle, so the top side fills rows 200 to 205. The corner
  // radius is 20, which leaves the pixel at the rectangle's very corner unpainted.
  canvas.DrawOutline({100, 200, 200, 100}, 6, 20, {1, 1, 0, 1});
  // Drawn at half alpha to reveal overlaps: one blend of white over black gives 128, while a pixel
  // painted twice would come out near 191.
  canvas.DrawOutline({400, 200, 200, 100}, 6, 20, {1, 1, 1, 0.5f});
  engine::Bitmap frame = EndAndRead();
  constexpr Rgba kYellow{255, 255, 0, 255};
  EXPECT_TRUE(PixelNear(frame, 200, 200, kYellow)) << "the top side";
  EXPECT_TRUE(PixelNear(frame, 200, 205, kYellow)) << "the top side's inner row";
  EXPECT_TRUE(PixelNear(frame, 200, 206, kBlack)) << "inside the band";
  EXPECT_TRUE(PixelNear(frame, 100, 250, kYellow)) << "the left side";
  EXPECT_TRUE(PixelNear(frame, 299, 250, kYellow)) << "the right side";
  EXPECT_TRUE(PixelNear(frame, 200, 250, kBlack)) << "the middle";
  EXPECT_TRUE(PixelNear(frame, 100, 200, kBlack)) << "a rounded corner leaves its tip";
  EXPECT_TRUE(PixelNear(frame, 299, 299, kBlack)) << "and so does the opposite one";
  EXPECT_TRUE(PixelNear(frame, 99, 250, kBlack)) << "left of the rectangle";
  // A half-transparent band blends once everywhere, its corners included.
  EXPECT_TRUE(PixelNear(frame, 500, 202, {128, 128, 128, 255}, 1));
  EXPECT_TRUE(PixelNear(frame, 400, 250, {128, 128, 128, 255}, 1));
  // Measured from the corner's centre at 420,220 this pixel is about 17.7 px away, between the
  // band's inner radius of 14 and its outer radius of 20, so it lies on the bend itself.
  EXPECT_TRUE(PixelNear(frame, 406, 208, {128, 128, 128, 255}, 1)) << "where a corner bends";
}

TEST_F(HeadlessCanvasTest, ClearFillsTheWholeFrame) {
  Begin({0.2f, 0.4f, 0.6f, 1});
  engine::Bitmap frame = EndAndRead();
  // A channel is scaled by 255: 0.2 gives 51, 0.4 gives 102 and 0.6 gives 153. The two probes are
  // opposite corners of the frame.
  EXPECT_TRUE(PixelNear(frame, 0, 0, {51, 102, 153, 255}, 1));
  EXPECT_TRUE(PixelNear(frame, 719, 1279, {51, 102, 153, 255}, 1));
}

TEST_F(HeadlessCanvasTest, FillRectBlendsByItsAlpha) {
  Begin({0, 0, 1, 1}).FillRect({0, 0, 720, 1280}, {1, 0, 0, 0.5f});
  // Half of the red and half of the blue remain, 127.5 each; the tolerance covers rounding either
  // way.
  EXPECT_TRUE(PixelNear(EndAndRead(), 360, 640, {128, 0, 127, 255}, 2));
}

TEST_F(HeadlessCanvasTest, TextureKeepsOrientationAndChannelOrder) {
  engine::Bitmap bitmap(2, 2);
  // Four different colours, so that a flip, a turn or red swapped with blue each puts a wrong
  // colour somewhere.
  const Rgba texels[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) bitmap.At(i % 2, i / 2)[k] = static_cast<std::uint8_t>(texels[i][k]);
  engine::Texture texture(std::move(bitmap), "quad");
  // Drawn at its own size, one texel to a pixel, so the colours can be compared exactly with no
  // scaling in between.
  Begin().DrawTexture(texture, {0, 0, 2, 2}, {300, 400, 2, 2}, Color::White());
  engine::Bitmap frame = EndAndRead();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(PixelNear(frame, 300 + i % 2, 400 + i / 2, texels[i]));
}

TEST_F(HeadlessCanvasTest, SourceRectSelectsPartOfTheTexture) {
  engine::Bitmap bitmap(2, 1);
  // Each texel is four bytes in the order red, green, blue, alpha: the left one becomes red and
  // the right one blue.
  bitmap.At(0, 0)[0] = 255, bitmap.At(0, 0)[3] = 255;
  bitmap.At(1, 0)[2] = 255, bitmap.At(1, 0)[3] = 255;
  engine::Texture texture(std::move(bitmap));
  engine::Canvas& canvas = Begin();
  // Picks the blue texel and stretches it to 40 px. Probing near two opposite corners shows that
  // no red from its neighbour leaks in.
  canvas.DrawTexture(texture, {1, 0, 1, 1}, {0, 0, 40, 40}, Color::White());
  canvas.DrawTexture(texture, {}, {100, 0, 40, 40}, Color::White());
  engine::Bitmap frame = EndAndRead();
  EXPECT_TRUE(PixelNear(frame, 5, 5, {0, 0, 255, 255}));
  EXPECT_TRUE(PixelNear(frame, 35, 35, {0, 0, 255, 255}));
  // A source rect with no area draws the whole texture.
  EXPECT_TRUE(PixelNear(frame, 105, 20, {255, 0, 0, 255}));
  // With the whole texture stretched to 40 px, each texel fills 20: x 105 lies in the red half and
  // x 135 in the blue.
  EXPECT_TRUE(PixelNear(frame, 135, 20, {0, 0, 255, 255}));
}

// Slices that meet at a fractional edge, as a button's nine do at any scale, leave no pixel
// between them unpainted, and neither overpaints the other's side.
TEST_F(HeadlessCanvasTest, PicturesMeetingAtAFractionalEdgeLeaveNoSeam) {
  const engine::Texture white(SolidBitmap(4, 4, {255, 255, 255, 255}));
  struct Case {
    const char* name;
    float edge;
  };
  // The seam is tried at several fractions of a pixel, since rounding can go either way; the whole
  // number is the plain case to compare with.
  const Case cases[] = {{"a quarter", 30.25f}, {"a half", 30.5f}, {"three quarters", 30.75f}, {"whole", 31.f}};
  for (const Case& c : cases) {
    engine::Canvas& canvas = Begin();
    // Left and right of `edge` on row 0..40, above and below it on column 100..140.
    canvas.DrawTexture(white, {}, {10.6f, 0, c.edge - 10.6f, 40}, Color::White());
    // This slice ends between 50.95 and 51.7, depending on the edge, so it reaches past the last
    // column scanned.
    canvas.DrawTexture(white, {}, {c.edge, 0, 20.7f, 40}, Color::White());
    canvas.DrawTexture(white, {}, {100, 10.6f, 40, c.edge - 10.6f}, Color::White());
    canvas.DrawTexture(white, {}, {100, c.edge, 40, 20.7f}, Color::White());
    engine::Bitmap frame = EndAndRead();
    int gaps = 0;
    // Positions 12 to 49 are inside the outer ends of both slices, which also fall on fractions,
    // so a gap found here can come from the seam alone.
    for (int i = 12; i < 50; ++i) {
      // Adds 1 when the red channel is below full white, so a pixel that is partly blended counts
      // as a gap just like a black one.
      gaps += frame.At(i, 20)[0] < 255;
      gaps += frame.At(120, i)[0] < 255;
    }
    EXPECT_EQ(gaps, 0) << c.name << ": expected slices meeting at " << c.edge << " to leave no gap, got " << gaps
                       << " unpainted pixel(s)";
  }
}

// A texture known to be opaque is copied instead of blended; the picture must not change, nor
// must later blended draws of the same upload.
TEST_F(HeadlessCanvasTest, AnOpaqueDrawGivesTheBlendedPictureAndLeavesLaterDrawsBlended) {
  engine::Bitmap bitmap(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      std::uint8_t* p = bitmap.At(x, y);
      // The colour changes with x and y, up to 7 * 32 = 224, so a copy that samples a different
      // place than the blend would show. Alpha is 255 throughout, which is what DrawOpaqueTexture
      // expects.
      p[0] = static_cast<std::uint8_t>(x * 32), p[1] = static_cast<std::uint8_t>(y * 32), p[2] = 200, p[3] = 255;
    }
  engine::Texture texture(std::move(bitmap), "opaque");
  const Color gray{0.4f, 0.4f, 0.4f, 1};
  engine::Canvas& canvas = Begin({1, 0, 0, 1});
  // The order matters. A blended and an opaque draw are followed by translucent ones of the same
  // texture, so a blend setting left behind by the opaque draw would spoil the pictures in the
  // lower row.
  canvas.DrawTexture(texture, {}, {0, 0, 100, 100}, gray);
  canvas.DrawOpaqueTexture(texture, {}, {200, 0, 100, 100}, gray);
  canvas.DrawOpaqueTexture(texture, {}, {0, 200, 100, 100}, {1, 1, 1, 0.5f});
  canvas.DrawTexture(texture, {}, {200, 200, 100, 100}, {1, 1, 1, 0.5f});
  engine::Bitmap frame = EndAndRead();
  for (int y = 0; y < 100; y += 7)
    for (int x = 0; x < 100; x += 7) {
      // The right picture, drawn as opaque, is compared with the blended left one at the same
      // offset.
      EXPECT_TRUE(PixelNear(frame, 200 + x, y, backend_test::PixelAt(frame, x, y))) << x << "," << y;
      const Rgba blended = backend_test::PixelAt(frame, 200 + x, 200 + y);
      EXPECT_TRUE(PixelNear(frame, x, 200 + y, blended)) << "a translucent tint still blends, at " << x << "," << y;
      // The background is full red, so half of it, 127.5, remains whatever red the texture adds. A
      // lower value would mean the picture was copied over the background.
      EXPECT_GE(blended[0], 127) << "the red under it shows through half";
    }
}

// The expected value is texel times tint, channel by channel, laid over the background by the
// product of the two alphas.
struct TintCase {
  const char* name;
  Rgba texel;
  Color tint;
  Color background;
  Rgba expected;
};

// Joins the fixture above with a parameter, which keeps Begin and EndAndRead available to the
// parameterised test.
class HeadlessCanvasTintTest : public HeadlessCanvasTest, public ::testing::WithParamInterface<TintCase> {};

TEST_P(HeadlessCanvasTintTest, TextureIsMultipliedByTheTint) {
  const TintCase& c = GetParam();
  engine::Texture texture(SolidBitmap(4, 4, c.texel));
  Begin(c.background).DrawTexture(texture, {0, 0, 4, 4}, {200, 300, 40, 40}, c.tint);
  engine::Bitmap frame = EndAndRead();
  EXPECT_TRUE(PixelNear(frame, 220, 320, c.expected, 2)) << c.name;
  // Pixel 0,0 lies outside the drawn rectangle and so holds the background as the canvas rendered
  // it, which saves converting the case's float colour.
  EXPECT_TRUE(PixelNear(frame, 199, 320, backend_test::PixelAt(frame, 0, 0))) << c.name << ": outside the rect";
}

// For the half-transparent tint, red gives 255 * 0.5 = 127.5 and the blue behind it keeps the
// same, hence 128 and 127 within the tolerance of 2. The cases are named by index because their
// names contain spaces, which gtest does not accept in a test name.
INSTANTIATE_TEST_SUITE_P(
    Tints, HeadlessCanvasTintTest,
    ::testing::Values(
        TintCase{
            "white tint keeps the texel", {10, 120, 230, 255}, Color::White(), Color::Black(), {10, 120, 230, 255}},
        TintCase{"colour tint multiplies channels", kWhite, {1, 0.5f, 0, 1}, Color::Black(), {255, 128, 0, 255}},
        TintCase{"black tint darkens fully", kWhite, {0, 0, 0, 1}, Color::White(), kBlack},
        TintCase{"tint alpha blends", {255, 0, 0, 255}, {1, 1, 1, 0.5f}, {0, 0, 1, 1}, {128, 0, 127, 255}},
        TintCase{"texel alpha blends", {0, 255, 0, 128}, Color::White(), Color::Black(), {0, 128, 0, 255}},
        TintCase{"zero alpha draws nothing", kWhite, {1, 1, 1, 0}, Color::Black(), kBlack}),
    [](const auto& test_info) { return std::to_string(test_info.index); });

TEST_F(HeadlessCanvasTest, NestedClipsIntersectAndPopRestores) {
  engine::Canvas& canvas = Begin();
  canvas.PushClip({100, 100, 200, 200});
  // The inner clip sticks out of the outer one above and to the right. If it replaced the outer
  // clip instead of being intersected with it, the probes at 200,99 and 300,120 would be white.
  canvas.PushClip({150, 50, 200, 100});  // leaves x 150..300, y 100..150
  canvas.FillRect({0, 0, 720, 1280}, Color::White());
  canvas.PopClip();
  // Runs after one pop, so it must see the outer clip as it was: wider than the intersection, yet
  // still cutting this strip at x 100 and 300 and at y 300.
  canvas.FillRect({0, 250, 720, 100}, {1, 0, 0, 1});  // only y 250..300 of the outer clip
  canvas.PopClip();
  // Both clips are popped by now, so the strip has to reach x 0, which lay outside either of them.
  canvas.FillRect({0, 1200, 720, 80}, {0, 0, 1, 1});
  engine::Bitmap frame = EndAndRead();

  EXPECT_TRUE(PixelNear(frame, 150, 100, kWhite));
  EXPECT_TRUE(PixelNear(frame, 299, 149, kWhite));
  EXPECT_TRUE(PixelNear(frame, 149, 120, kBlack)) << "left of the inner clip";
  EXPECT_TRUE(PixelNear(frame, 300, 120, kBlack)) << "right of the outer clip";
  EXPECT_TRUE(PixelNear(frame, 200, 99, kBlack)) << "above the outer clip";
  EXPECT_TRUE(PixelNear(frame, 200, 150, kBlack)) << "below the inner clip";
  EXPECT_TRUE(PixelNear(frame, 100, 250, {255, 0, 0, 255}));
  EXPECT_TRUE(PixelNear(frame, 299, 299, {255, 0, 0, 255}));
  EXPECT_TRUE(PixelNear(frame, 99, 270, kBlack)) << "outside the outer clip";
  EXPECT_TRUE(PixelNear(frame, 300, 270, kBlack)) << "outside the outer clip";
  EXPECT_TRUE(PixelNear(frame, 0, 1279, {0, 0, 255, 255})) << "no clip after the last pop";
}

TEST_F(HeadlessCanvasTest, DisjointClipsDrawNothing) {
  engine::Texture texture(SolidBitmap(2, 2, kWhite));
  engine::Canvas& canvas = Begin();
  canvas.PushClip({0, 0, 100, 100});
  // The two clips share no pixel. An empty intersection has to mean that nothing is drawn, and
  // must not be mistaken for having no clip.
  canvas.PushClip({200, 200, 100, 100});
  // A fill, a texture and a text are tried in turn, since each is a different kind of draw call
  // that has to respect the empty clip.
  canvas.FillRect({0, 0, 720, 1280}, Color::White());
  canvas.DrawTexture(texture, {}, {0, 0, 720, 1280}, Color::White());
  canvas.DrawText("Hidden", {0, 0, 720, 1280}, {64, Color::White()});
  canvas.PopClip();
  canvas.PopClip();
  engine::Bitmap frame = EndAndRead();
  // Samples every tenth pixel both ways, 9216 probes; ASSERT stops at the first bad one rather
  // than reporting thousands.
  for (int y = 0; y < 1280; y += 10)
    for (int x = 0; x < 720; x += 10) ASSERT_TRUE(PixelNear(frame, x, y, kBlack));
}

TEST_F(HeadlessCanvasTest, ClipAppliesToTexturesAndText) {
  engine::Texture texture(SolidBitmap(2, 2, kWhite));
  engine::Canvas& canvas = Begin();
  canvas.PushClip({0, 0, 360, 1280});
  // Spans x 300 to 419, so the clip cuts it at 360: column 359 is painted and column 360 is not.
  canvas.DrawTexture(texture, {}, {300, 100, 120, 20}, Color::White());
  canvas.DrawText("WWWWWWWWWW", {0, 500, 720, 100}, {60, Color::White()});
  canvas.PopClip();
  engine::Bitmap frame = EndAndRead();
  EXPECT_TRUE(PixelNear(frame, 359, 110, kWhite));
  EXPECT_TRUE(PixelNear(frame, 360, 110, kBlack));
  // Looks at each pixel right of the clip, because thin strokes could slip between sparse samples.
  for (int y = 500; y < 600; ++y)
    for (int x = 360; x < 720; ++x) ASSERT_TRUE(PixelNear(frame, x, y, kBlack)) << "text beyond the clip";
}

TEST_F(HeadlessCanvasTest, ClipLeftPushedDoesNotOutliveTheFrame) {
  backend_test::LogCapture log;
  // The frame is ended without PopClip, to leave a clip of 10x10 behind.
  platform_->BeginFrame().PushClip({0, 0, 10, 10});
  platform_->EndFrame();
  Begin().FillRect({0, 0, 720, 1280}, Color::White());
  engine::Bitmap frame = EndAndRead();
  // The point 500,500 is far outside the forgotten clip, so it turns white only if the new frame
  // started without it.
  EXPECT_TRUE(PixelNear(frame, 500, 500, kWhite));
  EXPECT_NE(log.Joined().find("clip"), std::string::npos) << "expected a warning about the clip, got: " << log.Joined();
}

TEST_F(HeadlessCanvasTest, UnbalancedPopIsHarmless) {
  backend_test::LogCapture log;
  engine::Canvas& canvas = Begin();
  // Pops with nothing pushed. The drawing after it must still work, and the mistake must leave a
  // line in the log.
  canvas.PopClip();
  canvas.FillRect({0, 0, 10, 10}, Color::White());
  EXPECT_TRUE(PixelNear(EndAndRead(), 5, 5, kWhite));
  EXPECT_FALSE(log.lines().empty()) << "expected a warning, got none";
}

// Bounds of the pixels that differ from the background.
struct Ink {
  int count = 0;
  // The starting bounds lie outside any frame, so the first ink pixel replaces them all. With no
  // ink they stay as they are, and right - left is then meaningless: check count first.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  Rgba brightest{0, 0, 0, 0};
};

// Compares for exact equality, so faint pixels at the edge of a stroke count as ink too. The
// background has to match the colour given to Begin, or the whole area counts as ink.
Ink FindInk(const engine::Bitmap& frame, RectI area, Rgba background = kBlack) {
  Ink ink;
  for (int y = area.y; y < area.y + area.h; ++y)
    for (int x = area.x; x < area.x + area.w; ++x) {
      Rgba p = backend_test::PixelAt(frame, x, y);
      if (p == background) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
      // Ranks pixels by the sum of their three colour channels; on a tie the one found first
      // stays.
      if (p[0] + p[1] + p[2] > ink.brightest[0] + ink.brightest[1] + ink.brightest[2]) ink.brightest = p;
    }
  return ink;
}

constexpr RectI kWholeFrame{0, 0, 720, 1280};

struct AlignCase {
  const char* name;
  TextAlign align;
};
// Becomes part of the gtest test name, so the case names must be plain letters, digits or
// underscores.
std::string AlignName(const ::testing::TestParamInfo<AlignCase>& info) { return info.param.name; }

class HeadlessCanvasTextTest : public HeadlessCanvasTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(HeadlessCanvasTextTest, TextStaysInItsBoxAtItsAlignment) {
  const AlignCase& c = GetParam();
  const RectF box{100, 600, 520, 80};
  Begin().DrawText("Hello, cards", box, {40, Color::White(), c.align});
  engine::Bitmap frame = EndAndRead();
  Ink inside = FindInk(frame, {100, 600, 520, 80});
  // Scanned a second time over the whole frame: the two counts are equal exactly when no ink lies
  // outside the box.
  Ink everywhere = FindInk(frame, kWholeFrame);
  ASSERT_GT(inside.count, 200) << c.name << ": expected text pixels in the box, got " << inside.count;
  EXPECT_EQ(everywhere.count, inside.count)
      << c.name << ": expected no text pixels outside the box, got " << everywhere.count - inside.count;
  // To be compared with the box's centre, 100 + 520 / 2 = 360.
  int inkCentreX = (inside.left + inside.right) / 2;
  switch (c.align) {
    case TextAlign::Left:
      EXPECT_LE(inside.left, 106) << c.name << ": expected the text at the box's left, got x " << inside.left;
      break;
    case TextAlign::Center: EXPECT_NEAR(inkCentreX, 360, 4) << c.name << ": expected the text centred"; break;
    case TextAlign::Right:
      // The box ends at x 620. The slack of a few pixels leaves room for the blank space a glyph
      // carries at its side.
      EXPECT_GE(inside.right, 612) << c.name << ": expected the text at the box's right, got x " << inside.right;
      break;
  }
  // The box's middle is 600 + 80 / 2 = 640. The wider tolerance is there because the ink of a line
  // need not lie evenly about the line's middle.
  EXPECT_NEAR((inside.top + inside.bottom) / 2, 640, 8) << c.name << ": expected the text centred vertically";
}

INSTANTIATE_TEST_SUITE_P(Alignments, HeadlessCanvasTextTest,
                         ::testing::Values(AlignCase{"Left", TextAlign::Left}, AlignCase{"Centre", TextAlign::Center},
                                           AlignCase{"Right", TextAlign::Right}),
                         AlignName);

TEST_F(HeadlessCanvasTest, TextTakesItsColour) {
  Begin().DrawText("Red", {0, 0, 720, 200}, {80, {1, 0, 0, 1}});
  // Stroke edges are blended with the background, so the brightest pixel is used: it comes from
  // inside a stroke, where the colour is undiluted. The large size makes strokes thick enough to
  // have such pixels.
  Ink ink = FindInk(EndAndRead(), kWholeFrame);
  ASSERT_GT(ink.count, 0) << "expected text pixels, got none";
  EXPECT_EQ(ink.brightest, (Rgba{255, 0, 0, 255}))
      << "expected pure red strokes, got " << backend_test::RgbaText(ink.brightest);
}

TEST_F(HeadlessCanvasTest, LongTextWrapsInsideTheBoxWidth) {
  const std::string text = "Match every pair of cards before the time runs out";
  Begin().DrawText(text, {0, 0, 720, 100}, {20, Color::White()});
  Ink oneLine = FindInk(EndAndRead(), kWholeFrame);
  // These two are assertions because the rest depends on them: had the text been narrower than 300
  // px, or already on two lines, the second drawing would prove nothing about wrapping.
  ASSERT_GT(oneLine.right - oneLine.left, 300) << "expected the text wider than the narrow box on one line";
  ASSERT_LT(oneLine.bottom - oneLine.top, 2 * 20) << "expected one line in the wide box";
  Begin().DrawText(text, {200, 400, 300, 400}, {20, Color::White()});
  Ink wrapped = FindInk(EndAndRead(), kWholeFrame);
  ASSERT_GT(wrapped.count, 0) << "expected text pixels, got none";
  EXPECT_GE(wrapped.left, 200) << "expected no text left of the box, got x " << wrapped.left;
  EXPECT_LE(wrapped.right, 499) << "expected no text right of the box, got x " << wrapped.right;
  // The single line's ink height is the yardstick: at 20 px, wrapped text has to be more than 30
  // px high.
  int lineHeight = oneLine.bottom - oneLine.top, wrappedHeight = wrapped.bottom - wrapped.top;
  EXPECT_GT(wrappedHeight, lineHeight * 3 / 2)
      << "expected several lines, each " << lineHeight << " high, got a height of " << wrappedHeight;
}

// The runs of rows holding ink, top to bottom.
struct Band {
  int top;
  int bottom;
};
// A row counts when some pixel's red channel is 128 or more, so faint edges do not join lines, and
// the text must be drawn in a colour with strong red. Both ends of a band are inclusive. A blank
// row ends a band, so a letter with a detached dot, such as i, could split one line into two; the
// texts used with it have none.
std::vector<Band> InkBands(const engine::Bitmap& frame) {
  std::vector<Band> bands;
  for (int y = 0; y < frame.height; ++y) {
    bool ink = false;
    for (int x = 0; x < frame.width && !ink; ++x)
      ink = frame.pixels[(static_cast<std::size_t>(y) * frame.width + x) * 4] >= 128;
    if (!ink) continue;
    if (!bands.empty() && bands.back().bottom == y - 1)
      bands.back().bottom = y;
    else
      bands.push_back({y, y});
  }
  return bands;
}

// Appends whole pieces, so the result may run past the requested size: 21 bytes repeated up to
// 100000 give 4762 pieces, or 100002 bytes. The piece must not be empty, or the loop would not
// end.
std::string Repeated(const std::string& piece, std::size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += piece;
  return out;
}

TEST_F(HeadlessCanvasTest, AHundredThousandCharactersShowTheLinesTheBoxHoldsEndingInAnEllipsis) {
  const TextStyle style{30, Color::White(), TextAlign::Left};
  // Measures the font's line pitch instead of assuming one. The same letter stands on both lines,
  // so the distance between the tops of their ink is the distance between the lines.
  Begin().DrawText("a\na", {0, 0, 720, 400}, style);
  const std::vector<Band> two = InkBands(EndAndRead());
  ASSERT_EQ(two.size(), 2u) << "expected two lines of \"a\"";
  const int pitch = two[1].top - two[0].top;
  struct Case {
    const char* name;
    std::string text;
  };
  // The first text has no space and can be broken only inside the word; the second can be broken
  // between words.
  const Case cases[] = {
      {"one word", std::string(100000, 'a')},
      {"many words", Repeated("cards and more cards ", 100000)},
  };
  for (const Case& c : cases) {
    for (int lines : {1, 3}) {
      // Half a pitch is added so that the wanted lines fit with some room, but one more does not.
      // With a pitch of 35, one line gets a box 52 px high and three lines get 122.
      const RectF box{100, 300, 400, static_cast<float>(lines * pitch + pitch / 2)};
      Begin().DrawText(c.text, box, style);
      const engine::Bitmap frame = EndAndRead();
      const std::vector<Band> bands = InkBands(frame);
      ASSERT_EQ(bands.size(), static_cast<std::size_t>(lines))
          << c.name << ": expected " << lines << " lines in a box " << box.h << " high, got " << bands.size();
      Ink ink = FindInk(frame, kWholeFrame);
      EXPECT_GE(ink.left, 100) << c.name;
      EXPECT_LE(ink.right, 499) << c.name << ": expected no text right of the box, got x " << ink.right;
      EXPECT_GE(ink.top, 300) << c.name;
      EXPECT_LE(ink.bottom, static_cast<int>(box.y + box.h)) << c.name;
      // The last line ends in three dots on its baseline, not in letters.
      const Band last = bands.back();
      // Starts as an empty range, top below bottom, which the first strong pixel replaces. The
      // scan covers the last four ink columns of the last line, where a dot is just a few rows
      // high and a letter would be taller.
      int dotsTop = last.bottom + 1, dotsBottom = -1;
      for (int y = last.top; y <= last.bottom; ++y)
        for (int x = ink.right - 3; x <= ink.right; ++x)
          if (frame.pixels[(static_cast<std::size_t>(y) * frame.width + x) * 4] >= 128)
            dotsTop = std::min(dotsTop, y), dotsBottom = std::max(dotsBottom, y);
      EXPECT_LE(dotsBottom - dotsTop, 6) << c.name << ": expected the line to end in a dot, got ink " << dotsTop
                                         << " to " << dotsBottom;
    }
  }
}

TEST_F(HeadlessCanvasTest, NewlinesBreakLines) {
  Begin().DrawText("One\nTwo", {0, 0, 720, 400}, {40, Color::White()});
  Ink ink = FindInk(EndAndRead(), kWholeFrame);
  EXPECT_GT(ink.bottom - ink.top, 60) << "expected two lines, got a height of " << ink.bottom - ink.top;
}

TEST_F(HeadlessCanvasTest, BoldTextUsesTheBoldFont) {
  Begin().DrawText("Heavy words", {0, 0, 720, 200}, {48, Color::White()});
  Ink regular = FindInk(EndAndRead(), kWholeFrame);
  TextStyle bold{48, Color::White()};
  bold.bold = true;
  Begin().DrawText("Heavy words", {0, 0, 720, 200}, bold);
  Ink heavy = FindInk(EndAndRead(), kWholeFrame);
  // Bold strokes are thicker, so the same words need over a tenth more ink: 4000 pixels in regular
  // ask for more than 4400.
  EXPECT_GT(heavy.count, regular.count * 11 / 10)
      << "expected bold to cover more pixels than " << regular.count << ", got " << heavy.count;
}

TEST_F(HeadlessCanvasTest, LargerSizeGivesTallerText) {
  Begin().DrawText("Size", {0, 0, 720, 400}, {20, Color::White()});
  Ink small = FindInk(EndAndRead(), kWholeFrame);
  Begin().DrawText("Size", {0, 0, 720, 400}, {80, Color::White()});
  Ink large = FindInk(EndAndRead(), kWholeFrame);
  int smallH = small.bottom - small.top, largeH = large.bottom - large.top;
  // The size grows from 20 to 80, four times, and the tolerance is one small height, so anything
  // from three to five times passes. Glyph heights are rounded to pixels, which weighs more at the
  // small size.
  EXPECT_NEAR(largeH, smallH * 4, smallH) << "expected about four times the height " << smallH << ", got " << largeH;
}

TEST_F(HeadlessCanvasTest, NonUtf8TextDrawsLikeItsReplacementAndIsRetriedNoMoreThanOnce) {
  backend_test::LogCapture log;
  // None of these bytes can occur in valid UTF-8. The length is passed along with them, so the
  // string holds exactly the three.
  Begin().DrawText(std::string("\xff\xfe\xfd", 3), {0, 0, 720, 100}, {30, Color::White()});
  const engine::Bitmap bad = EndAndRead();
  // Whatever the font makes of the bytes stays inside the box, and a second frame draws the
  // same (from the text cache, or as the same remembered failure) without logging again.
  Ink ink = FindInk(bad, kWholeFrame);
  // Drawing nothing is accepted as well, so the bounds are checked when there is ink to have
  // bounds.
  if (ink.count > 0) {
    EXPECT_GE(ink.top, 0);
    EXPECT_LE(ink.bottom, 99) << "nothing drawn outside the text's box";
  }
  const std::size_t linesAfterFirst = log.lines().size();
  Begin().DrawText(std::string("\xff\xfe\xfd", 3), {0, 0, 720, 100}, {30, Color::White()});
  const engine::Bitmap again = EndAndRead();
  // Compares the whole frame, so the second attempt has to match the first in every pixel, whether
  // or not the text could be drawn.
  EXPECT_EQ(again.pixels, bad.pixels);
  EXPECT_EQ(log.lines().size(), linesAfterFirst) << "a failure is remembered, not logged every frame: " << log.Joined();
}

class HeadlessCanvasSmallCacheTest : public HeadlessCanvasTest {
 protected:
  // The limits are set before the base SetUp, which passes them to the platform. The texture
  // budget is 49152 bytes, enough for three textures of 64x64 at four bytes a pixel.
  void SetUp() override {
    limits_.textureCacheBytes = 3 * 64 * 64 * 4;
    limits_.textCacheBytes = 64 * 1024;
    HeadlessCanvasTest::SetUp();
  }
};

TEST_F(HeadlessCanvasSmallCacheTest, TextureCacheStaysWithinItsBudget) {
  // All ten textures stay alive in this vector, so the cache cannot shrink merely because a
  // texture is gone; it has to evict uploads that are still wanted.
  std::vector<std::unique_ptr<engine::Texture>> textures;
  for (int i = 0; i < 10; ++i)
    textures.push_back(std::make_unique<engine::Texture>(SolidBitmap(64, 64, {i * 20, 255 - i * 20, 7, 255})));
  // Ten textures need 163840 bytes, over three times the budget, so uploads are evicted while a
  // frame is still being drawn. The second round asks again for textures that lost their upload,
  // and their colours must still be right.
  for (int round = 0; round < 2; ++round) {
    engine::Canvas& canvas = Begin();
    for (int i = 0; i < 10; ++i) canvas.DrawTexture(*textures[i], {}, {i * 70.f, 0, 64, 64}, Color::White());
    engine::Bitmap frame = EndAndRead();
    EXPECT_LE(platform_->canvas().textureCacheBytes(), limits_.textureCacheBytes)
        << "expected at most " << limits_.textureCacheBytes << " bytes cached, got "
        << platform_->canvas().textureCacheBytes();
    for (int i = 0; i < 10; ++i)
      EXPECT_TRUE(PixelNear(frame, i * 70 + 32, 32, {i * 20, 255 - i * 20, 7, 255}))
          << "texture " << i << ", round " << round;
  }
}

TEST_F(HeadlessCanvasSmallCacheTest, TextureLargerThanTheBudgetStillDraws) {
  // At 262144 bytes this one picture exceeds the whole budget, yet it has to be drawn and not
  // refused.
  engine::Texture big(SolidBitmap(256, 256, {0, 200, 100, 255}));
  Begin().DrawTexture(big, {}, {0, 0, 256, 256}, Color::White());
  EXPECT_TRUE(PixelNear(EndAndRead(), 128, 128, {0, 200, 100, 255}));
}

TEST_F(HeadlessCanvasSmallCacheTest, TextCacheStaysWithinItsBudget) {
  for (int i = 0; i < 60; ++i) {
    // Each number gives a new string, so every pass brings a text the cache has not seen. The
    // budget is checked after each frame, not just at the end.
    Begin().DrawText("Score " + std::to_string(i * 137), {0, 0, 720, 100}, {40, Color::White()});
    platform_->EndFrame();
    ASSERT_LE(platform_->canvas().textCacheBytes(), limits_.textCacheBytes)
        << "expected at most " << limits_.textCacheBytes << " bytes cached after text " << i << ", got "
        << platform_->canvas().textCacheBytes();
  }
  // The same text as the loop's first pass, with 59 others drawn since.
  Begin().DrawText("Score 0", {0, 0, 720, 100}, {40, Color::White()});
  EXPECT_GT(FindInk(EndAndRead(), kWholeFrame).count, 0) << "expected an evicted text to draw again";
}

// A picture the store let go must not keep its upload: the next upload drops it.
TEST_F(HeadlessCanvasTest, AGoneTexturesUploadIsDroppedAndItsIdNeverComesBack) {
  constexpr std::size_t kBytes = 64 * 64 * 4;
  auto first = std::make_unique<engine::Texture>(SolidBitmap(64, 64, {200, 0, 0, 255}));
  // A copy shares the original's upload, so that upload has to last until both are gone.
  auto copy = std::make_unique<engine::Texture>(*first);
  const std::uint64_t firstId = first->id();
  Begin().DrawTexture(*first, {}, {0, 0, 64, 64}, Color::White());
  EndAndRead();
  ASSERT_EQ(platform_->canvas().textureCacheBytes(), kBytes);

  // The copy is still alive here, so uploading the second texture must not drop the first one's
  // upload: two are held, 32768 bytes.
  first.reset();
  engine::Texture second(SolidBitmap(64, 64, {0, 200, 0, 255}));
  Begin().DrawTexture(second, {}, {0, 0, 64, 64}, Color::White());
  EndAndRead();
  EXPECT_EQ(platform_->canvas().textureCacheBytes(), 2 * kBytes)
      << "expected a live copy to keep the shared upload, got " << platform_->canvas().textureCacheBytes() << " bytes";

  // Now nothing refers to the first upload. Uploading the third texture drops it, so the total
  // stays at two uploads instead of rising to three.
  copy.reset();
  engine::Texture third(SolidBitmap(64, 64, {0, 0, 200, 255}));
  engine::Canvas& canvas = Begin();
  canvas.DrawTexture(second, {}, {0, 0, 64, 64}, Color::White());
  canvas.DrawTexture(third, {}, {70, 0, 64, 64}, Color::White());
  engine::Bitmap frame = EndAndRead();
  EXPECT_EQ(platform_->canvas().textureCacheBytes(), 2 * kBytes)
      << "expected the gone texture's upload dropped, got " << platform_->canvas().textureCacheBytes() << " bytes";
  EXPECT_TRUE(PixelNear(frame, 32, 32, {0, 200, 0, 255}));
  EXPECT_TRUE(PixelNear(frame, 102, 32, {0, 0, 200, 255}));

  for (int i = 0; i < 100; ++i) {
    // Each texture is destroyed before the next is made, which would invite the reuse of an id if
    // freed ones were handed out again.
    engine::Texture fresh(SolidBitmap(1, 1, {}));
    ASSERT_GT(fresh.id(), firstId) << "expected a new texture never to take a freed one's id";
    ASSERT_NE(fresh.id(), second.id());
    ASSERT_NE(fresh.id(), third.id());
  }
}

// A picture read from a file is not kept twice once uploaded: the texture lets its pixels go and
// decodes them again from the file when a new renderer (another screen size), a blur or a save
// asks for them. One made from pixels alone has nowhere to read them again and keeps them.
class HeadlessCanvasPixelsTest : public HeadlessCanvasTest {
 protected:
  static constexpr Rgba kRed{200, 0, 0, 255};
  // The base fixture goes first. The picture is then written as a real PNG, so that the store has
  // a file to decode now and to return to later.
  void SetUp() override {
    HeadlessCanvasTest::SetUp();
    std::string why;
    ASSERT_TRUE(codec_.WritePng(SolidBitmap(8, 8, kRed), dir_.path() / "picture.png", &why)) << why;
    store_.SetCodec(&codec_);
  }
  // Draws the texture over the frame's top-left corner and reads the frame.
  engine::Bitmap Draw(const engine::Texture& texture) {
    // An 8x8 picture is stretched to 16x16, so the tests probe 8,8, the middle of what was drawn.
    Begin().DrawTexture(texture, {}, {0, 0, 16, 16}, Color::White());
    return EndAndRead();
  }

  // Declared before store_, which is given a pointer to it, so the codec is destroyed after the
  // store.
  engine::SdlCodec codec_;
  engine::ResourceStore store_{dir_.path()};
};

TEST_F(HeadlessCanvasPixelsTest, AStoredPictureLetsItsPixelsGoOnceUploadedAndReadsThemAgainFromItsFile) {
  auto texture = store_.LoadTexture("picture");
  ASSERT_NE(texture, nullptr) << store_.lastError();
  ASSERT_TRUE(texture->holdsPixels()) << "expected the pixels kept until a renderer has them";
  EXPECT_TRUE(PixelNear(Draw(*texture), 8, 8, kRed));
  // The order of these checks is the point: the pixels are held after loading, and drawing one
  // frame makes the texture give them up.
  EXPECT_FALSE(texture->holdsPixels()) << "expected the pixels let go once uploaded";
  // 256 bytes are still counted although the texture no longer holds them, so letting pixels go
  // does not make the picture look free to the store.
  EXPECT_EQ(store_.imageBytes(), 8u * 8 * 4) << "expected the store to count the picture wherever it is kept";

  // With no pixels in memory this decodes the file anew and hands the result to the caller; the
  // texture itself stays empty.
  auto again = texture->pixels();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(PixelNear(*again, 3, 5, kRed)) << "expected the same pixels decoded again";
  EXPECT_FALSE(texture->holdsPixels()) << "expected a reader's copy not to be kept in the texture";

  // Another size builds a new renderer, whose upload reads the file again.
  platform_->SetScreenSize({720, 1000});
  // Going to another size and back forces a new renderer, yet leaves the 720x1280 frame that
  // EndAndRead checks for.
  platform_->SetScreenSize({720, 1280});
  EXPECT_TRUE(PixelNear(Draw(*texture), 8, 8, kRed)) << "expected the picture drawn by the new renderer";
}

TEST_F(HeadlessCanvasPixelsTest, ATextureMadeFromPixelsKeepsThem) {
  engine::Texture texture(SolidBitmap(8, 8, kRed), "made");
  EXPECT_TRUE(PixelNear(Draw(texture), 8, 8, kRed));
  EXPECT_TRUE(texture.holdsPixels()) << "expected pixels with no file behind them kept";
  // The refusal is reported as false: no file stands behind these pixels, so letting them go would
  // lose the picture.
  EXPECT_FALSE(texture.ReleasePixels());
}

TEST_F(HeadlessCanvasPixelsTest, APictureWhoseFileWentDrawsNothingAndSaysWhich) {
  auto texture = store_.LoadTexture("picture");
  ASSERT_NE(texture, nullptr) << store_.lastError();
  // Drawn once so that the pixels are uploaded and let go. The file is removed after that; while
  // the texture still held its pixels, a missing file would make no difference.
  Draw(*texture);
  ASSERT_FALSE(texture->holdsPixels());
  std::filesystem::remove(dir_.path() / "picture.png");
  testing_support::LogCapture log;
  EXPECT_EQ(texture->pixels(), nullptr);
  // The old renderer could still draw from its upload. A new one has none and needs the file,
  // which is gone, so the frame stays black.
  platform_->SetScreenSize({720, 1000});
  platform_->SetScreenSize({720, 1280});
  EXPECT_TRUE(PixelNear(Draw(*texture), 8, 8, kBlack)) << "expected nothing drawn";
  EXPECT_NE(log.Joined(engine::LogLevel::Error).find("picture.png"), std::string::npos)
      << "expected the missing file named, got: " << log.Joined();
}

// Describes a font directory: which system fonts are linked, which files are written by hand, and
// which file the error must name.
struct FontCase {
  const char* name;
  std::vector<std::string> present;
  std::vector<std::pair<std::string, std::string>> written;  // name, contents
  std::string expectedInError;
};

// Stands apart from HeadlessCanvasTest, whose SetUp links working fonts and builds a platform;
// here building the platform is what should fail.
class HeadlessFontErrorTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(HeadlessFontErrorTest, ConstructionFailsNamingTheFontFile) {
  const FontCase& c = GetParam();
  TempDir dir;
  // Made up front, so that the directory exists even when no font is linked and the handwritten
  // files have somewhere to go.
  std::filesystem::create_directories(dir.path() / "Fonts");
  // With an empty list the call is skipped altogether, which leaves the directory without system
  // fonts.
  if (!c.present.empty()) {
    std::string problem = backend_test::LinkSystemFonts(dir.path(), c.present);
    ASSERT_TRUE(problem.empty()) << problem;
  }
  for (const auto& [name, contents] : c.written) backend_test::WriteFile(dir.path() / "Fonts" / name, contents);
  try {
    engine::HeadlessPlatform platform(dir.path());
    // Reached when the constructor did not throw. The catch takes std::runtime_error, so an
    // exception of an unrelated type fails the test as well.
    FAIL() << c.name << ": expected construction to fail";
  } catch (const std::runtime_error& e) {
    // The full path is looked for, not just the file name, so the message tells which directory
    // was searched.
    std::string expected = (dir.path() / "Fonts" / c.expectedInError).string();
    EXPECT_NE(std::string(e.what()).find(expected), std::string::npos)
        << c.name << ": expected the error to name " << expected << ", got \"" << e.what() << "\"";
  }
}

// With no fonts at all the regular one must be named, so it has to be checked before the bold. The
// last two cases have both files in place, but one holds plain text and the other is empty, so
// finding a file is not enough to pass.
INSTANTIATE_TEST_SUITE_P(
    Fonts, HeadlessFontErrorTest,
    ::testing::Values(FontCase{"no fonts", {}, {}, "DejaVuSans.ttf"},
                      FontCase{"bold missing", {"DejaVuSans.ttf"}, {}, "DejaVuSans-Bold.ttf"},
                      FontCase{"regular missing", {"DejaVuSans-Bold.ttf"}, {}, "DejaVuSans.ttf"},
                      FontCase{"regular is not a font",
                               {"DejaVuSans-Bold.ttf"},
                               {{"DejaVuSans.ttf", "not a font at all"}},
                               "DejaVuSans.ttf"},
                      FontCase{
                          "bold is empty", {"DejaVuSans.ttf"}, {{"DejaVuSans-Bold.ttf", ""}}, "DejaVuSans-Bold.ttf"}),
    [](const auto& test_info) { return std::to_string(test_info.index); });

}  // namespace
