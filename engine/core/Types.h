#pragma once

#include <algorithm>
#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static Color White() { return {1, 1, 1, 1}; }
  static Color Black() { return {0, 0, 0, 1}; }
  static Color Gray(float g, float a = 1) { return {g, g, g, a}; }
  bool operator==(const Color&) const = default;
};

// Design-space rectangle: origin top left, y grows downwards.
struct RectF {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  Vec2 Center() const { return {x + w / 2, y + h / 2}; }
  RectF Intersect(const RectF& o) const {
    float l = std::max(x, o.x), t = std::max(y, o.y);
    float r = std::min(x + w, o.x + o.w), b = std::min(y + h, o.y + o.h);
    return {l, t, std::max(0.f, r - l), std::max(0.f, b - t)};
  }
};

// Pixel rectangle inside a bitmap.
struct RectI {
  int x = 0, y = 0, w = 0, h = 0;
};

// The fixed design resolution every screen is laid out in.
inline constexpr float kDesignWidth = 720;
inline constexpr float kDesignHeight = 1280;

}  // namespace engine
