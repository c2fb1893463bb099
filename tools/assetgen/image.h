#pragma once

#include "color.h"

#include <cstdint>
#include <vector>

struct Pixel {
  float r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

class Image {
 public:
  Image() = default;
  Image(int w, int h) : w_(w), h_(h), px_(size_t(w) * size_t(h)) {}

  int width() const { return w_; }
  int height() const { return h_; }
  Pixel& at(int x, int y) { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
  const Pixel& at(int x, int y) const { return px_[size_t(y) * size_t(w_) + size_t(x)]; }

  void fill(Color c, float a = 1);
  // Source-over with a straight colour and coverage.
  void blend(int x, int y, Color c, float a) {
    if (a <= 0) return;
    Pixel& p = at(x, y);
    float k = 1 - a;
    p.r = p.r * k + c.r * a;
    p.g = p.g * k + c.g * a;
    p.b = p.b * k + c.b * a;
    p.a = p.a * k + a;
  }
  void add(int x, int y, Color c) {
    Pixel& p = at(x, y);
    p.r += c.r * p.a;
    p.g += c.g * p.a;
    p.b += c.b * p.a;
  }
  Color color(int x, int y) const;
  // Bilinear read of the straight colour, clamped to the edges.
  Color sample(float x, float y) const;
  // Composites `src` over this image with its top-left at (ox, oy).
  void draw(const Image& src, int ox, int oy);

 private:
  int w_ = 0, h_ = 0;
  std::vector<Pixel> px_;
};

// Area-weighted resample: every source pixel contributes by how much of it falls into the target pixel.
Image resizeArea(const Image& src, int w, int h);

// Unpremultiplied 8-bit RGBA; `dither` adds an ordered sub-LSB pattern so smooth skies do not band.
std::vector<uint8_t> toRgba8(const Image& img, bool dither);
