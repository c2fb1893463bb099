#include "image.h"

#include "noise.h"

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
      float n = 0;
      if (dither) {
        uint32_t hv = hash2(x, y, 0x5eedu);
        // Triangular noise: the sum of two uniforms, spanning +-1 LSB.
        n = (float(hv & 0xffff) + float(hv >> 16)) / 65535.0f - 1.0f;
      }
      for (int k = 0; k < 3; ++k) out[i++] = uint8_t(int(clamp01(c[k] + n / 255.0f) * 255.0f + 0.5f));
      out[i++] = uint8_t(int(a * 255.0f + 0.5f));
    }
  }
  return out;
}
