#include "engine/core/Blur.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

namespace engine {

namespace {

// Box radii in the level's own pixels, across then down, after each halving. Three boxes
// approximate a gaussian; their variance (r(r+1)/3 each, 3.3 in all) together with the blur
// already in the halved image doubles the sigma from one level to the next.
constexpr int kBoxRadii[] = {1, 1, 2};

// One RGBA pixel as four floats, so that each step below is a single vector operation on any
// target GCC or Clang supports.
using V4 = float __attribute__((vector_size(16)));

using I32x4 = std::int32_t __attribute__((vector_size(16)));
using U16x8 = std::uint16_t __attribute__((vector_size(16)));
using Bytes4 = std::uint8_t __attribute__((vector_size(4)));
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

V4 Splat(float v) { return V4{v, v, v, v}; }

int Half(int n) { return (n + 1) / 2; }

// The last few rows a stage produced: as many as the stage after it still reads.
class RowRing {
 public:
  RowRing(int width, int rows) : width_(width), rows_(rows), data_(static_cast<size_t>(width) * rows) {}
  V4* Slot(int y) { return data_.data() + static_cast<size_t>(y % rows_) * width_; }

 private:
  int width_;
  int rows_;
  std::vector<V4> data_;
};

constexpr int kMaxBoxRadius = *std::max_element(std::begin(kBoxRadii), std::end(kBoxRadii));

// A row with room for kMaxBoxRadius extra pixels on the left and one more on the right.
class PaddedRow {
 public:
  explicit PaddedRow(int width) : data_(static_cast<size_t>(width + 2 * kMaxBoxRadius + 1)) {}
  V4* get() { return data_.data() + kMaxBoxRadius; }

 private:
  std::vector<V4> data_;
};

// One box of radius r along a row, edges clamped. `in` gets r copies of its edge pixels written
// on either side (r + 1 on the right), so the running sums need no bounds checks; the two halves
// of the row run as independent sums so that neither waits on the other's additions.
void BoxRow(V4* in, V4* out, int width, int r) {
  std::fill(in - r, in, in[0]);
  std::fill(in + width, in + width + r + 1, in[width - 1]);
  const V4* p = in - r;
  const V4 inv = Splat(1.f / static_cast<float>(2 * r + 1));
  const int half = width / 2;
  V4 left = Splat(0.f), right = Splat(0.f);
  for (int i = 0; i <= 2 * r; ++i) {
    left += p[i];
    right += p[half + i];
  }
  for (int x = 0; x < half; ++x) {
    out[x] = left * inv;
    out[half + x] = right * inv;
    // One rounding per step, so a constant run adds exactly nothing.
    left += p[x + 2 * r + 1] - p[x];
    right += p[half + x + 2 * r + 1] - p[half + x];
  }
  // An odd width leaves the last pixel to the right-hand sum.
  if (width % 2) out[width - 1] = right * inv;
}

// Two straight RGBA8 pixels, widened, times their alpha: colour * alpha, and alpha * 255.
U16x8 PremultipliedPair(U16x8 v) {
  const U16x8 k255 = {255, 255, 255, 255, 255, 255, 255, 255};
  return v * __builtin_shufflevector(v, k255, 3, 3, 3, 11, 7, 7, 7, 15);
}

U16x8 LoadPair(const std::uint8_t* p) {
  Bytes8 bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  return __builtin_convertvector(bytes, U16x8);
}

I32x4 Widen(U16x8 v, bool high) {
  return high ? __builtin_convertvector(__builtin_shufflevector(v, v, 4, 5, 6, 7), I32x4)
              : __builtin_convertvector(__builtin_shufflevector(v, v, 0, 1, 2, 3), I32x4);
}

// The premultiplied mean of a 2x2 block whose left pixels start at `top` and `bottom`, in 0..255.
V4 MeanOfBlock(const std::uint8_t* top, const std::uint8_t* bottom) {
  const U16x8 t = LoadPair(top), b = LoadPair(bottom);
  if ((t[3] & t[7] & b[3] & b[7]) == 255) {
    // Opaque, the common case: colour sums fit in 16 bits and need no weighting.
    const U16x8 columns = t + b;
    const U16x8 sum = columns + __builtin_shufflevector(columns, columns, 4, 5, 6, 7, 0, 1, 2, 3);
    return __builtin_convertvector(Widen(sum, false), V4) * Splat(0.25f);
  }
  const U16x8 pt = PremultipliedPair(t), pb = PremultipliedPair(b);
  const I32x4 sum = Widen(pt, false) + Widen(pt, true) + Widen(pb, false) + Widen(pb, true);
  return __builtin_convertvector(sum, V4) * Splat(1.f / (4.f * 255.f));
}

// The same for a block cut off by the right edge, whose one column counts twice.
V4 MeanOfEdgeBlock(const std::uint8_t* top, const std::uint8_t* bottom) {
  std::uint8_t block[2][8];
  std::memcpy(block[0], top, 4);
  std::memcpy(block[0] + 4, top, 4);
  std::memcpy(block[1], bottom, 4);
  std::memcpy(block[1] + 4, bottom, 4);
  return MeanOfBlock(block[0], block[1]);
}

// Rows of the source halved by a 2x2 area filter (a missing last row or column repeats the edge),
// premultiplied, and blurred across.
class HalvedRows {
 public:
  HalvedRows(const Bitmap& src, int ringRows)
      : width(Half(src.width)), height(Half(src.height)), src_(src), ring_(width, ringRows), a_(width), b_(width) {}

  // Rows must be asked for in an order that stays within the ring.
  const V4* Row(int y) {
    while (produced_ <= y) Produce(produced_++);
    return ring_.Slot(y);
  }

  const int width;
  const int height;

 private:
  void Produce(int y) {
    const std::uint8_t* r0 = src_.At(0, y * 2);
    const std::uint8_t* r1 = src_.At(0, std::min(y * 2 + 1, src_.height - 1));
    V4* a = a_.get();
    V4* b = b_.get();
    const int pairs = src_.width / 2;
    for (int x = 0; x < pairs; ++x) a[x] = MeanOfBlock(r0 + x * 8, r1 + x * 8);
    if (pairs < width) a[pairs] = MeanOfEdgeBlock(r0 + pairs * 8, r1 + pairs * 8);
    BoxRow(a, b, width, kBoxRadii[0]);
    BoxRow(b, a, width, kBoxRadii[1]);
    BoxRow(a, ring_.Slot(y), width, kBoxRadii[2]);
  }

  const Bitmap& src_;
  RowRing ring_;
  PaddedRow a_, b_;
  int produced_ = 0;
};

// How many rows a stage must keep for a ColumnBox of `radius` reading them: rows y - radius
// through y + radius + 1.
constexpr int RowsReadBy(int radius) { return 2 * radius + 2; }

// One box of radius r down the columns of `Upstream`'s rows, edges clamped, as a running sum of rows.
template <class Upstream>
class ColumnBox {
 public:
  ColumnBox(Upstream& up, int radius, int ringRows)
      : width(up.width), height(up.height), up_(up), r_(radius), ring_(width, ringRows), sum_(width) {}

  const V4* Row(int y) {
    while (produced_ <= y) Produce(produced_++);
    return ring_.Slot(y);
  }

  const int width;
  const int height;

 private:
  void Produce(int y) {
    const int last = height - 1;
    V4* s = sum_.data();
    if (y == 0) {
      const V4* first = up_.Row(0);
      for (int i = 0; i < width; ++i) s[i] = first[i] * Splat(static_cast<float>(r_ + 1));
      for (int k = 1; k <= r_; ++k) {
        const V4* p = up_.Row(std::min(k, last));
        for (int i = 0; i < width; ++i) s[i] += p[i];
      }
    }
    // The newer row first: producing it must not evict the older one, which the ring still holds.
    const V4* add = up_.Row(std::min(y + r_ + 1, last));
    const V4* sub = up_.Row(std::max(y - r_, 0));
    const V4 inv = Splat(1.f / static_cast<float>(2 * r_ + 1));
    V4* out = ring_.Slot(y);
    for (int i = 0; i < width; ++i) {
      out[i] = s[i] * inv;
      s[i] += add[i] - sub[i];
    }
  }

  Upstream& up_;
  const int r_;
  RowRing ring_;
  std::vector<V4> sum_;
  int produced_ = 0;
};

// Four values already rounded into 0..255, as bytes.
void StoreBytes(V4 v, std::uint8_t* o) {
  constexpr int kLow = std::endian::native == std::endian::little ? 0 : 3;
  const Bytes16 wide = std::bit_cast<Bytes16>(__builtin_convertvector(v, I32x4));
  const Bytes4 bytes = __builtin_shufflevector(wide, wide, kLow, 4 + kLow, 8 + kLow, 12 + kLow);
  std::memcpy(o, &bytes, sizeof bytes);
}

// Back from premultiplied floats to straight RGBA8.
void StoreRow(const V4* in, std::uint8_t* o, int width) {
  const V4 zero = Splat(0.f), top = Splat(255.f), half = Splat(0.5f);
  for (int x = 0; x < width; ++x, o += 4) {
    V4 c = in[x];
    const float alpha = c[3];
    // Below this the pixel rounds to fully transparent and its colour is noise.
    if (alpha < 1.f / 512.f) {
      std::memset(o, 0, 4);
      continue;
    }
    // Nearly opaque pixels differ from their straight colour by far less than one step.
    if (alpha < 254.99f) {
      const float k = 255.f / alpha;
      c *= V4{k, k, k, 1.f};
    }
    c = c < zero ? zero : c;
    c = c > top ? top : c;
    StoreBytes(c + half, o);
  }
}

// The next level: `src` halved and blurred. Rows stream through the stages, so only a few rows
// of intermediate floats exist at a time.
Bitmap HalveAndBlur(const Bitmap& src) {
  HalvedRows across(src, RowsReadBy(kBoxRadii[0]));
  ColumnBox<HalvedRows> down1(across, kBoxRadii[0], RowsReadBy(kBoxRadii[1]));
  ColumnBox<decltype(down1)> down2(down1, kBoxRadii[1], RowsReadBy(kBoxRadii[2]));
  // Each output row is stored before the next is asked for.
  ColumnBox<decltype(down2)> down3(down2, kBoxRadii[2], 1);
  Bitmap out(across.width, across.height);
  for (int y = 0; y < out.height; ++y) StoreRow(down3.Row(y), out.At(0, y), out.width);
  return out;
}

bool IsWellFormed(const Bitmap& b) {
  return b.width > 0 && b.height > 0 && b.pixels.size() == static_cast<size_t>(b.width) * b.height * 4;
}

std::atomic<std::uint64_t> levelsComputed{0};

}  // namespace

std::uint64_t BlurLevelsComputed() { return levelsComputed.load(); }

std::vector<Bitmap> ComputeBlurLevels(const Bitmap& source, int levels) {
  levels = std::clamp(levels, 1, kMaxBlurLevels);
  std::vector<Bitmap> result;
  result.reserve(static_cast<size_t>(levels));
  if (!IsWellFormed(source)) {
    result.resize(static_cast<size_t>(levels));
    return result;
  }
  ++levelsComputed;
  // Each level is made from the one before; the 8-bit step between them is far below what the
  // following blur smooths away.
  const Bitmap* input = &source;
  for (int k = 1; k <= levels; ++k) {
    result.push_back(HalveAndBlur(*input));
    input = &result.back();
  }
  return result;
}

BlurChain::BlurChain(std::shared_ptr<const Texture> source, int levels) {
  if (!source) source = std::make_shared<const Texture>(Bitmap{});
  // Decoded again for this if the source let its pixels go; an unreadable one blurs to nothing.
  const std::shared_ptr<const Bitmap> pixels = source->pixels();
  std::vector<Bitmap> blurred = ComputeBlurLevels(pixels ? *pixels : Bitmap{}, levels);
  levels_.reserve(blurred.size() + 1);
  const std::string name = source->name();
  levels_.push_back(std::move(source));
  for (size_t k = 0; k < blurred.size(); ++k) {
    levels_.push_back(std::make_shared<const Texture>(std::move(blurred[k]), name + "#blur" + std::to_string(k + 1)));
  }
}

BlurBlend BlurBlendFor(float amount, int maxLevel) {
  const int top = std::max(maxLevel, 0);
  if (!(amount > 0.f)) return {};
  if (amount >= 1.f) return {top, top, 0.f};
  const float t = amount * static_cast<float>(top);
  const int lower = std::min(static_cast<int>(t), top);
  const float frac = t - static_cast<float>(lower);
  if (lower >= top || frac <= 0.f) return {lower, lower, 0.f};
  return {lower, lower + 1, frac};
}

std::string BlurLevelPath(std::string_view picture, int level) {
  return std::string(picture) + ".blur" + std::to_string(level);
}

BlurSize BlurLevelSize(int width, int height, int level) {
  for (int k = 0; k < level; ++k) {
    width = Half(width);
    height = Half(height);
  }
  return {width, height};
}

RectI BlurChain::LevelRect(int index, RectI sourceRect) const { return BlurLevelRect(index, sourceRect, level(index)); }

RectI BlurLevelRect(int index, RectI sourceRect, const Texture& tex) {
  if (index == 0) return sourceRect;
  const double scale = std::ldexp(1.0, -index);
  auto map = [scale](int v, int limit) { return std::clamp(static_cast<int>(std::lround(v * scale)), 0, limit); };
  int x0 = map(sourceRect.x, tex.width());
  int x1 = map(sourceRect.x + sourceRect.w, tex.width());
  int y0 = map(sourceRect.y, tex.height());
  int y1 = map(sourceRect.y + sourceRect.h, tex.height());
  // Keep at least one pixel, so a small sprite still samples its own neighbourhood.
  if (x1 <= x0 && tex.width() > 0) {
    x1 = std::min(x0 + 1, tex.width());
    x0 = x1 - 1;
  }
  if (y1 <= y0 && tex.height() > 0) {
    y1 = std::min(y0 + 1, tex.height());
    y0 = y1 - 1;
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
