#include "image.h"

#include <array>
#include <cmath>

void Image::fill(Color c, float a) {
  for (Pixel& p : px_) p = {c.r * a, c.g * a, c.b * a, a};
}

Color Image::color(int x, int y) const {
  const Pixel& p = at(x, y);
  if (p.a <= 0) return {};
  return {p.r / p.a, p.g / p.a, p.b / p.a};
}

Color Image::sample(float x, float y) const {
  x = std::clamp(x - 0.5f, 0.0f, float(w_ - 1));
  y = std::clamp(y - 0.5f, 0.0f, float(h_ - 1));
  int x0 = int(x), y0 = int(y);
  int x1 = std::min(x0 + 1, w_ - 1), y1 = std::min(y0 + 1, h_ - 1);
  float fx = x - float(x0), fy = y - float(y0);
  Color top = mix(color(x0, y0), color(x1, y0), fx);
  Color bottom = mix(color(x0, y1), color(x1, y1), fx);
  return mix(top, bottom, fy);
}

void Image::draw(const Image& src, int ox, int oy) {
  for (int y = 0; y < src.height(); ++y) {
    int ty = y + oy;
    if (ty < 0 || ty >= h_) continue;
    for (int x = 0; x < src.width(); ++x) {
      int tx = x + ox;
      if (tx < 0 || tx >= w_) continue;
      const Pixel& s = src.at(x, y);
      Pixel& d = at(tx, ty);
      float k = 1 - s.a;
      d = {s.r + d.r * k, s.g + d.g * k, s.b + d.b * k, s.a + d.a * k};
    }
  }
}

namespace {

struct Tap {
  int index;
  float weight;
};

// For each target sample, the source samples it covers and their overlap lengths (normalised).
std::vector<std::vector<Tap>> areaTaps(int srcLen, int dstLen) {
  std::vector<std::vector<Tap>> taps{size_t(dstLen)};
  double scale = double(srcLen) / double(dstLen);
  for (int i = 0; i < dstLen; ++i) {
    double a = i * scale, b = (i + 1) * scale;
    for (int s = int(std::floor(a)); s < int(std::ceil(b)) && s < srcLen; ++s) {
      double overlap = std::min(b, double(s + 1)) - std::max(a, double(s));
      if (overlap > 1e-9) taps[size_t(i)].push_back({s, float(overlap / scale)});
    }
  }
  return taps;
}

}  // namespace

Image resizeArea(const Image& src, int w, int h) {
  auto tx = areaTaps(src.width(), w);
  auto ty = areaTaps(src.height(), h);
  Image mid(w, src.height());
  for (int y = 0; y < src.height(); ++y) {
    for (int x = 0; x < w; ++x) {
      Pixel acc;
      for (const Tap& t : tx[size_t(x)]) {
        const Pixel& p = src.at(t.index, y);
        acc.r += p.r * t.weight;
        acc.g += p.g * t.weight;
        acc.b += p.b * t.weight;
        acc.a += p.a * t.weight;
      }
      mid.at(x, y) = acc;
    }
  }
  Image out(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Pixel acc;
      for (const Tap& t : ty[size_t(y)]) {
        const Pixel& p = mid.at(x, t.index);
        acc.r += p.r * t.weight;
        acc.g += p.g * t.weight;
        acc.b += p.b * t.weight;
        acc.a += p.a * t.weight;
      }
      out.at(x, y) = acc;
    }
  }
  return out;
}

namespace {

// The 8 x 8 Bayer matrix as offsets in (-0.5, 0.5) of a step: each threshold once, spread so
// that any level of grey sets its pixels as evenly as eight by eight allows.
constexpr std::array<std::array<float, 8>, 8> kBayer8 = [] {
  constexpr int order[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                               {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                               {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                               {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
  std::array<std::array<float, 8>, 8> m{};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) m[size_t(y)][size_t(x)] = (float(order[y][x]) + 0.5f) / 64.0f - 0.5f;
  return m;
}();

}  // namespace

std::vector<uint8_t> toRgba8(const Image& img, bool dither) {
  std::vector<uint8_t> out(size_t(img.width()) * size_t(img.height()) * 4);
  size_t i = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const Pixel& p = img.at(x, y);
      float a = clamp01(p.a);
      float c[3] = {0, 0, 0};
      if (a > 0) {
        c[0] = p.r / p.a;
        c[1] = p.g / p.a;
        c[2] = p.b / p.a;
      }
      // An ordered dither, within half a step: it breaks up the bands of a smooth sky as random
      // noise did, but its pattern repeats every eight pixels, which deflate finds again, so a
      // picture takes a fifth less room than with noise.
      float n = dither ? kBayer8[y & 7][x & 7] : 0.0f;
      for (int k = 0; k < 3; ++k) out[i++] = uint8_t(int(clamp01(c[k] + n / 255.0f) * 255.0f + 0.5f));
      out[i++] = uint8_t(int(a * 255.0f + 0.5f));
    }
  }
  return out;
}
