/*
 * Exercises the blur chain: the free function that computes blurred levels from a bitmap, and the
 * chain object that wraps a texture, numbers its levels and maps a blur amount onto them. Helpers
 * build synthetic bitmaps, wrap them as textures and reduce results to a few statistics. The
 * image-quality tests call the free function directly, while the mapping, sharing and rectangle
 * tests go through the chain; one test ties the two together byte for byte. Indices differ between
 * them: chain level k is entry k - 1 of the computed vector, because level 0 is the source.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Blur.h"

using engine::Bitmap;
using engine::BlurBlend;
using engine::BlurChain;
using engine::RectI;
using engine::Texture;

namespace {

// Field order matches the byte order of a bitmap pixel. Colours are not premultiplied by alpha: a
// case such as {200, 100, 50, 128} has red above its alpha.
struct Rgba {
  std::uint8_t r, g, b, a;
};

Bitmap Uniform(int w, int h, Rgba c) {
  Bitmap bitmap(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = bitmap.At(x, y);
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  }
  return bitmap;
}

// The top-left square is black, and squares alternate with the parity of column plus row: with
// squares of 16, pixel (16, 0) gives (1 + 0) % 2 = 1, so white. The square size must not be zero,
// since it is a divisor. Alpha stays at 255, so these images test colour alone.
Bitmap Checkerboard(int w, int h, int square) {
  Bitmap bitmap(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t v = ((x / square + y / square) % 2) ? 255 : 0;
      std::uint8_t* p = bitmap.At(x, y);
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  }
  return bitmap;
}

// The bitmap is taken by value, so a caller passing an lvalue keeps its own copy to compare
// against. The default name matters: the level names are expected to be built from "src".
std::shared_ptr<const Texture> MakeTexture(Bitmap bitmap, std::string name = "src") {
  return std::make_shared<const Texture>(std::move(bitmap), std::move(name));
}

struct Stats {
  double mean = 0;
  double variance = 0;
};

// Mean and variance of the red channel.
Stats RedStats(const Bitmap& b) {
  double sum = 0, sumSq = 0;
  // Converting the width first makes the product a double, so it cannot overflow an int. An empty
  // bitmap would divide zero by zero and give NaN.
  const double n = static_cast<double>(b.width) * b.height;
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      double v = b.At(x, y)[0];
      sum += v;
      sumSq += v * v;
    }
  }
  Stats s;
  s.mean = sum / n;
  // Mean of the squares minus the square of the mean. Half black and half white gives 32512.5 -
  // 127.5 * 127.5 = 16256.25, the contrast that the checkerboard tests start from.
  s.variance = sumSq / n - s.mean * s.mean;
  return s;
}

// Mean of one channel over a rectangle of the bitmap.
double MeanChannel(const Bitmap& b, int channel, int x0, int y0, int x1, int y1) {
  double sum = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) sum += b.At(x, y)[channel];
  }
  // The right and bottom bounds are exclusive, so the area is the plain product of the
  // differences. The rectangle must hold at least one pixel, or the result is NaN.
  return sum / ((x1 - x0) * (y1 - y0));
}

struct BlendCase {
  int levels;
  float amount;
  BlurBlend expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// type. It makes a failing case readable instead of a dump of bytes.
void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.levels << " levels, amount " << c.amount; }

class BlurBlendTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlurBlendTest, MapsTheAmountLinearlyOntoTheLevels) {
  const BlendCase& c = GetParam();
  BlurChain chain(MakeTexture(Uniform(8, 8, {10, 20, 30, 255})), c.levels);
  // The expected pairs hold only for this exact number of levels, so a chain that settled on
  // another count stops the test here.
  ASSERT_EQ(chain.maxLevel(), c.levels);
  BlurBlend got = chain.Blend(c.amount);
  EXPECT_EQ(got.lower, c.expected.lower) << "amount " << c.amount;
  EXPECT_EQ(got.upper, c.expected.upper) << "amount " << c.amount;
  // Amounts such as 0.6 have no exact float form, so the fraction is compared with a tolerance
  // while the two level numbers must match exactly.
  EXPECT_NEAR(got.upperAlpha, c.expected.upperAlpha, 1e-5f) << "amount " << c.amount;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The position is amount times levels: its whole part is the lower level and its fraction the
// alpha of the upper one. With 4 levels, 0.6 gives 2.4, so levels 2 and 3 at alpha 0.4. A position
// exactly on a level names that level twice with alpha 0, so 1.0 never asks for a level 5. Amounts
// below 0 or above 1 are clamped, and NaN counts as no blur.
INSTANTIATE_TEST_SUITE_P(Amounts, BlurBlendTest,
                         ::testing::Values(BlendCase{4, 0.f, {0, 0, 0.f}}, BlendCase{4, 1.f, {4, 4, 0.f}},
                                           BlendCase{4, 0.125f, {0, 1, 0.5f}}, BlendCase{4, 0.25f, {1, 1, 0.f}},
                                           BlendCase{4, 0.5f, {2, 2, 0.f}}, BlendCase{4, 0.6f, {2, 3, 0.4f}},
                                           BlendCase{4, 0.9f, {3, 4, 0.6f}}, BlendCase{4, 0.999f, {3, 4, 0.996f}},
                                           BlendCase{4, 0.001f, {0, 1, 0.004f}}, BlendCase{4, -0.5f, {0, 0, 0.f}},
                                           BlendCase{4, 7.f, {4, 4, 0.f}}, BlendCase{4, kNaN, {0, 0, 0.f}},
                                           BlendCase{3, 0.5f, {1, 2, 0.5f}}, BlendCase{3, 1.f, {3, 3, 0.f}},
                                           BlendCase{3, 0.f, {0, 0, 0.f}}, BlendCase{1, 0.3f, {0, 1, 0.3f}}));

TEST(BlurChain, LevelZeroIsTheSourceTextureItself) {
  auto source = MakeTexture(Checkerboard(16, 16, 2));
  BlurChain chain(source);
  // Compares addresses, since equal pixels would not show whether the source had been duplicated.
  EXPECT_EQ(chain.levelTexture(0).get(), source.get()) << "expected level 0 to share the source, got a copy";
  EXPECT_EQ(&chain.level(0), source.get());
  // The level count is left to the chain's default, so the loop asks the chain for its highest
  // level rather than assuming one.
  for (int k = 1; k <= chain.maxLevel(); ++k) {
    EXPECT_NE(chain.level(k).id(), source->id()) << "level " << k;
    EXPECT_EQ(chain.level(k).name(), "src#blur" + std::to_string(k));
  }
}

TEST(BlurChain, LevelsMatchTheFreeFunction) {
  Bitmap bitmap = Checkerboard(40, 24, 3);
  std::vector<Bitmap> levels = engine::ComputeBlurLevels(bitmap, 3);
  BlurChain chain(MakeTexture(bitmap), 3);
  ASSERT_EQ(levels.size(), 3u);
  for (int k = 1; k <= 3; ++k) {
    // Exact equality holds only while both routes do the same arithmetic. Level 0 is left out
    // because the free function does not return the source.
    EXPECT_EQ(chain.level(k).pixels()->pixels, levels[static_cast<size_t>(k - 1)].pixels) << "level " << k;
  }
}

TEST(BlurChain, NullSourceGivesEmptyLevelsWithoutCrashing) {
  BlurChain chain(nullptr, 2);
  ASSERT_EQ(chain.maxLevel(), 2);
  // Even level 0, which has no texture behind it, must yield a reference that can be asked for its
  // width.
  for (int k = 0; k <= 2; ++k) EXPECT_EQ(chain.level(k).width(), 0) << "level " << k;
  // The level count survives a null source, so blending works as usual: 1.0 * 2 lands on level 2.
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(chain.Blend(1.f), (BlurBlend{2, 2, 0.f}));
}

struct SizeCase {
  int width, height, levels;
  std::vector<std::pair<int, int>> expected;  // sizes of levels 1..N
};

void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.width << "x" << c.height << ", " << c.levels << " levels";
}

class BlurLevelSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(BlurLevelSizeTest, HalvesPerLevelRoundingUp) {
  const SizeCase& c = GetParam();
  std::vector<Bitmap> levels = engine::ComputeBlurLevels(Uniform(c.width, c.height, {1, 2, 3, 4}), c.levels);
  // Must be fatal, because the loop indexes the expected sizes by the computed level.
  ASSERT_EQ(levels.size(), c.expected.size());
  for (size_t k = 0; k < levels.size(); ++k) {
    EXPECT_EQ(std::make_pair(levels[k].width, levels[k].height), c.expected[k])
        << "level " << k + 1 << ": expected " << c.expected[k].first << "x" << c.expected[k].second << ", got "
        << levels[k].width << "x" << levels[k].height;
    EXPECT_EQ(levels[k].pixels.size(), static_cast<size_t>(levels[k].width) * levels[k].height * 4);
  }
}

// Each level halves the one before it, rounding up: 721 gives 361, then 181, then 91. A side of 1
// stays 1, so no level of a valid image becomes empty. Requested counts are clamped too: 0 still
// yields one level, and 100 yields kMaxBlurLevels of them.
INSTANTIATE_TEST_SUITE_P(
    Sizes, BlurLevelSizeTest,
    ::testing::Values(SizeCase{720, 1280, 4, {{360, 640}, {180, 320}, {90, 160}, {45, 80}}},
                      SizeCase{721, 1279, 3, {{361, 640}, {181, 320}, {91, 160}}},
                      SizeCase{1, 1, 4, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}}, SizeCase{3, 2, 3, {{2, 1}, {1, 1}, {1, 1}}},
                      SizeCase{1, 9, 3, {{1, 5}, {1, 3}, {1, 2}}}, SizeCase{8, 8, 0, {{4, 4}}},
                      SizeCase{2, 2, 100, std::vector<std::pair<int, int>>(engine::kMaxBlurLevels, {1, 1})}));

// Three ways a bitmap can contradict itself: no size at all, 10 bytes where 4 x 4 pixels need 64,
// and a negative width. The result still has the requested number of levels, each empty, so
// callers can index by level without checking the input first.
TEST(BlurLevels, MalformedBitmapsGiveEmptyLevels) {
  Bitmap empty;
  Bitmap shortPixels(4, 4);
  shortPixels.pixels.resize(10);
  Bitmap negative;
  negative.width = -3;
  negative.height = 2;
  for (const Bitmap* b : {&empty, &shortPixels, &negative}) {
    std::vector<Bitmap> levels = engine::ComputeBlurLevels(*b, 3);
    ASSERT_EQ(levels.size(), 3u);
    for (const Bitmap& level : levels) {
      EXPECT_EQ(level.width, 0);
      EXPECT_TRUE(level.pixels.empty());
    }
  }
}

struct UniformCase {
  int width, height;
  Rgba color;
};

void PrintTo(const UniformCase& c, std::ostream* os) {
  *os << c.width << "x" << c.height << " of (" << int(c.color.r) << ", " << int(c.color.g) << ", " << int(c.color.b)
      << ", " << int(c.color.a) << ")";
}

class BlurUniformTest : public ::testing::TestWithParam<UniformCase> {};

// A blur of one flat colour must return that colour exactly. Borders are the first thing to break
// this: counting samples outside the image as black or transparent would darken the edge pixels.
TEST_P(BlurUniformTest, StaysExactlyUniformIncludingEdgesAndAlpha) {
  const UniformCase& c = GetParam();
  std::vector<Bitmap> levels = engine::ComputeBlurLevels(Uniform(c.width, c.height, c.color), 4);
  for (size_t k = 0; k < levels.size(); ++k) {
    const Bitmap& level = levels[k];
    int wrong = 0;
    for (int y = 0; y < level.height; ++y) {
      for (int x = 0; x < level.width; ++x) {
        const std::uint8_t* p = level.At(x, y);
        // A fully transparent pixel has no colour to keep.
        const bool ok = c.color.a == 0
                            ? p[3] == 0
                            : p[0] == c.color.r && p[1] == c.color.g && p[2] == c.color.b && p[3] == c.color.a;
        // Only the first bad pixel of a level is printed, and the rest are counted for the summary
        // below. The short circuit matters: the counter rises only for pixels that failed.
        if (!ok && wrong++ == 0) {
          ADD_FAILURE() << "level " << k + 1 << " pixel (" << x << ", " << y << "): expected (" << int(c.color.r)
                        << ", " << int(c.color.g) << ", " << int(c.color.b) << ", " << int(c.color.a) << "), got ("
                        << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]) << ", " << int(p[3]) << ")";
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "level " << k + 1 << ": pixels that changed";
  }
}

// The case with alpha 1 is the hardest on precision: premultiplied and rounded to a byte, 77 * 1 /
// 255 becomes 0 and the colour could not be recovered. The images one to three pixels across have
// borders nearer than the blur reaches.
INSTANTIATE_TEST_SUITE_P(Images, BlurUniformTest,
                         ::testing::Values(UniformCase{64, 48, {200, 100, 50, 255}},
                                           UniformCase{37, 23, {255, 255, 255, 255}},
                                           UniformCase{37, 23, {0, 0, 0, 255}},
                                           UniformCase{30, 30, {200, 100, 50, 128}},
                                           UniformCase{30, 30, {1, 254, 77, 1}}, UniformCase{30, 30, {9, 9, 9, 0}},
                                           UniformCase{1, 1, {12, 34, 56, 78}}, UniformCase{3, 2, {250, 0, 128, 255}},
                                           UniformCase{2, 3, {250, 0, 128, 200}}, UniformCase{1, 7, {5, 6, 7, 255}},
                                           UniformCase{7, 1, {5, 6, 7, 255}}));

TEST(BlurLevels, CheckerboardLosesContrastLevelByLevelAndKeepsItsMean) {
  Bitmap board = Checkerboard(256, 256, 16);
  std::vector<Bitmap> levels = engine::ComputeBlurLevels(board, 4);
  // Starting from the source makes level 1 prove a drop as well; after that each level is measured
  // against the one before it.
  Stats previous = RedStats(board);
  for (size_t k = 0; k < levels.size(); ++k) {
    Stats s = RedStats(levels[k]);
    EXPECT_LT(s.variance, previous.variance * 0.9)
        << "level " << k + 1 << ": expected variance well below " << previous.variance << ", got " << s.variance;
    // The board has equally many black and white squares, so its mean is 127.5. Drift would show
    // as the picture growing lighter or darker with the blur.
    EXPECT_NEAR(s.mean, 127.5, 1.0) << "level " << k + 1 << ": expected the mean brightness to stay";
    previous = s;
  }
  EXPECT_LT(previous.variance, 100.0) << "expected the strongest level to be nearly flat, got variance "
                                      << previous.variance;
}

// The spread (sigma) of a vertical black-to-white edge across the middle row, in source pixels.
double EdgeSigma(const Bitmap& level, double sourcePerLevelPixel) {
  const int y = level.height / 2;
  double total = 0, mean = 0, meanSq = 0;
  for (int x = 1; x < level.width; ++x) {
    // The step between neighbours is the weight of that position, so the row's differences act as
    // a distribution whose standard deviation is the spread. A hard edge has a single step and a
    // spread of 0.
    const double step = level.At(x, y)[0] - level.At(x - 1, y)[0];
    // The boundary between pixels x - 1 and x, scaled to source pixels so that levels of different
    // sizes can be compared.
    const double at = x * sourcePerLevelPixel;
    total += step;
    mean += step * at;
    meanSq += step * at * at;
  }
  // The total is the net rise along the row, 255 for a full black-to-white edge. A row without a
  // net rise would divide by zero.
  mean /= total;
  return std::sqrt(meanSq / total - mean * mean);
}

// The image is wide so that the blur of the edge at 512 has faded well before the sides; at the
// strongest level the expected spread is 32 source pixels.
TEST(BlurLevels, EdgeSpreadRoughlyDoublesLevelByLevel) {
  Bitmap edge(1024, 16);
  for (int y = 0; y < edge.height; ++y) {
    for (int x = 0; x < edge.width; ++x) {
      std::uint8_t* p = edge.At(x, y);
      p[0] = p[1] = p[2] = x >= edge.width / 2 ? 255 : 0;
      p[3] = 255;
    }
  }
  std::vector<Bitmap> levels = engine::ComputeBlurLevels(edge, 4);
  double previous = 0;
  for (size_t k = 0; k < levels.size(); ++k) {
    const double sigma = EdgeSigma(levels[k], static_cast<double>(edge.width) / levels[k].width);
    // Index 0 is level 1 and gives 4 source pixels, then 8, 16 and 32. The bounds below allow 3 to
    // 5.2 for level 1 and 24 to 41.6 for level 4.
    const double expected = std::ldexp(1.0, static_cast<int>(k) + 2);  // about 2^(level + 1)
    EXPECT_GT(sigma, 0.75 * expected) << "level " << k + 1 << ": expected sigma near " << expected << ", got " << sigma;
    EXPECT_LT(sigma, 1.3 * expected) << "level " << k + 1 << ": expected sigma near " << expected << ", got " << sigma;
    // Level 1 has no level before it to form a ratio with. The others should come near 2, and 1.6
    // leaves room for sampling error.
    if (k > 0) {
      EXPECT_GT(sigma / previous, 1.6) << "level " << k + 1 << ": expected the spread to grow, got " << previous
                                       << " then " << sigma;
    }
    previous = sigma;
  }
}

TEST(BlurLevels, FirstLevelIsAlreadyVisiblySoft) {
  // Squares of 16 source pixels are 8 level pixels: a mere halving would keep them hard, while a
  // blur of about 4 source pixels (sigma) softens their edges and keeps the squares.
  std::vector<Bitmap> levels = engine::ComputeBlurLevels(Checkerboard(128, 128, 16), 1);
  Stats s = RedStats(levels[0]);
  // The unblurred board has a variance of 127.5 squared, 16256.25, so the result must fall between
  // about 813 and 9754.
  EXPECT_LT(s.variance, 0.6 * 127.5 * 127.5) << "expected level 1 to soften edges, got variance " << s.variance;
  EXPECT_GT(s.variance, 0.05 * 127.5 * 127.5) << "expected level 1 to keep some structure, got variance " << s.variance;
}

// The right half is green but fully transparent, so its colour must carry no weight. Averaging
// colour without weighting by alpha would mix that green into the red along the edge.
TEST(BlurLevels, TransparentPixelsDoNotBleedTheirColour) {
  Bitmap b(48, 32);
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      std::uint8_t* p = b.At(x, y);
      const bool opaque = x < b.width / 2;
      p[0] = opaque ? 255 : 0;
      p[1] = opaque ? 0 : 255;
      p[2] = 0;
      p[3] = opaque ? 255 : 0;
    }
  }
  std::vector<Bitmap> levels = engine::ComputeBlurLevels(b, 4);
  for (size_t k = 0; k < levels.size(); ++k) {
    const Bitmap& level = levels[k];
    bool sawPartial = false;
    for (int y = 0; y < level.height; ++y) {
      for (int x = 0; x < level.width; ++x) {
        const std::uint8_t* p = level.At(x, y);
        // Where alpha is 0 the colour is invisible and may hold anything.
        if (p[3] == 0) continue;
        sawPartial |= p[3] < 255;
        // Red may fall one step short through rounding, but no trace of green is accepted.
        ASSERT_TRUE(p[0] >= 254 && p[1] == 0 && p[2] == 0)
            << "level " << k + 1 << " pixel (" << x << ", " << y << ") alpha " << int(p[3])
            << ": expected pure red, got (" << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]) << ")";
      }
    }
    // Without this, levels that had not been blurred at all would pass the colour check above.
    EXPECT_TRUE(sawPartial) << "level " << k + 1 << ": expected the edge to blur into partial alpha";
  }
}

TEST(BlurLevels, ImageKeepsItsOrientation) {
  // Red grows to the right, green downwards; a non-square image catches transposed or flipped output.
  Bitmap b(128, 64);
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      std::uint8_t* p = b.At(x, y);
      p[0] = static_cast<std::uint8_t>(x * 2);
      p[1] = static_cast<std::uint8_t>(y * 4);
      p[2] = 0;
      p[3] = 255;
    }
  }
  std::vector<Bitmap> levels = engine::ComputeBlurLevels(b, 3);
  for (size_t k = 0; k < levels.size(); ++k) {
    const Bitmap& l = levels[k];
    const int w = l.width, h = l.height;
    // Compares the outer quarters. In the source, red averages 31 over the left quarter and 223
    // over the right one, so a gap of 100 leaves room for the blur to flatten the ends, while a
    // mirrored image fails.
    const double left = MeanChannel(l, 0, 0, 0, w / 4, h), right = MeanChannel(l, 0, w - w / 4, 0, w, h);
    const double top = MeanChannel(l, 1, 0, 0, w, h / 4), bottom = MeanChannel(l, 1, 0, h - h / 4, w, h);
    EXPECT_LT(left + 100, right) << "level " << k + 1 << ": expected red to grow left to right, got " << left << " vs "
                                 << right;
    EXPECT_LT(top + 100, bottom) << "level " << k + 1 << ": expected green to grow top to bottom, got " << top << " vs "
                                 << bottom;
    const std::uint8_t* centre = l.At(w / 2, h / 2);
    // Green gets the wider tolerance because it climbs twice as fast per pixel. The centre pixel
    // of level 3 covers source columns 64 to 71 and rows 32 to 39, which average 135 in red and
    // 142 in green.
    EXPECT_NEAR(centre[0], 128, 12) << "level " << k + 1 << ": expected the centre to stay in place";
    EXPECT_NEAR(centre[1], 128, 24) << "level " << k + 1 << ": expected the centre to stay in place";
  }
}

// Swaps the sides and moves whole four-byte pixels, so the channels keep their order.
Bitmap Transposed(const Bitmap& b) {
  Bitmap t(b.height, b.width);
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) std::copy(b.At(x, y), b.At(x, y) + 4, t.At(y, x));
  }
  return t;
}

TEST(BlurLevels, BlursAcrossAndDownAlike) {
  // The same blur both ways: blurring the transposed image must give the transposed result.
  Bitmap b(61, 61);
  // A fixed seed gives the same noise on each run, so a failure can be repeated. The unsigned
  // state wraps around by definition, and the noise fills alpha as well as the colours.
  std::uint32_t state = 7;
  for (std::uint8_t& v : b.pixels) {
    state = state * 1664525u + 1013904223u;
    v = static_cast<std::uint8_t>(state >> 24);
  }
  std::vector<Bitmap> straight = engine::ComputeBlurLevels(b, 4);
  std::vector<Bitmap> turned = engine::ComputeBlurLevels(Transposed(b), 4);
  for (size_t k = 0; k < straight.size(); ++k) {
    const Bitmap expected = Transposed(straight[k]);
    // Both sizes must agree before the loop below walks the two byte arrays with one index.
    ASSERT_EQ(turned[k].width, expected.width);
    ASSERT_EQ(turned[k].height, expected.height);
    int worst = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i) {
      worst = std::max(worst, std::abs(int(expected.pixels[i]) - int(turned[k].pixels[i])));
    }
    // One step of difference is allowed for rounding; a kernel that differed between the
    // directions would show far more on noise.
    EXPECT_LE(worst, 1) << "level " << k + 1 << ": expected rows and columns blurred alike, got a difference of "
                        << worst;
  }
}

struct RectCase {
  int width, height, level;
  RectI source;
  RectI expected;
};

void PrintTo(const RectCase& c, std::ostream* os) {
  *os << c.width << "x" << c.height << " level " << c.level << " rect {" << c.source.x << ", " << c.source.y << ", "
      << c.source.w << ", " << c.source.h << "}";
}

class BlurLevelRectTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(BlurLevelRectTest, ScalesTheSourceRectangleToTheLevel) {
  const RectCase& c = GetParam();
  BlurChain chain(MakeTexture(Uniform(c.width, c.height, {0, 0, 0, 255})), 4);
  RectI got = chain.LevelRect(c.level, c.source);
  EXPECT_TRUE(got.x == c.expected.x && got.y == c.expected.y && got.w == c.expected.w && got.h == c.expected.h)
      << "expected {" << c.expected.x << ", " << c.expected.y << ", " << c.expected.w << ", " << c.expected.h
      << "}, got {" << got.x << ", " << got.y << ", " << got.w << ", " << got.h << "}";
}

// Rectangles scale by level size over source size, which for odd sizes is not an exact power of
// two. At level 4 of a 64-pixel image, 10 / 16 rounds to 1, and a width of 2 / 16 is raised to 1
// so there is something to sample. Position 63 / 16 would round to 4, outside a level 4 pixels
// wide, and is held at 3.
INSTANTIATE_TEST_SUITE_P(Rects, BlurLevelRectTest,
                         ::testing::Values(RectCase{720, 1280, 0, {0, 0, 720, 1280}, {0, 0, 720, 1280}},
                                           RectCase{720, 1280, 1, {0, 0, 720, 1280}, {0, 0, 360, 640}},
                                           RectCase{720, 1280, 4, {0, 0, 720, 1280}, {0, 0, 45, 80}},
                                           RectCase{720, 1280, 2, {360, 640, 360, 640}, {90, 160, 90, 160}},
                                           RectCase{721, 1279, 1, {0, 0, 721, 1279}, {0, 0, 361, 640}},
                                           RectCase{64, 64, 4, {10, 10, 2, 2}, {1, 1, 1, 1}},
                                           RectCase{64, 64, 4, {63, 63, 1, 1}, {3, 3, 1, 1}}));

}  // namespace
