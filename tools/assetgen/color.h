/*
 * Colour arithmetic and scalar easing helpers shared by the drawing code. The operators and mix do
 * not clamp, so a result can leave 0..1 until a caller limits it.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

// Straight (not premultiplied) RGB in sRGB space, 0..1.
struct Color {
  float r = 0, g = 0, b = 0;
};

inline Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Color operator-(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Color operator*(Color a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Color operator*(float k, Color a) { return a * k; }
inline Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Color mix(Color a, Color b, float t) { return a + (b - a) * t; }

// The edges may be given in falling order: smoothstep(1.3, 1.0, x) is 0 at 1.3 and rises to 1 at
// 1.0. They must not be equal, as the division is by their difference.
inline float smoothstep(float e0, float e1, float x) {
  float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

inline Color hex(uint32_t v) {
  return {float((v >> 16) & 255) / 255.0f, float((v >> 8) & 255) / 255.0f, float(v & 255) / 255.0f};
}

inline float luma(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// k = 0 gives grey, 1 leaves the colour as it is, and more than 1 strengthens it.
inline Color saturate(Color c, float k) {
  float l = luma(c);
  return mix(Color{l, l, l}, c, k);
}

// Screen blend: brightens without blowing out as fast as addition.
inline Color screen(Color a, Color b) {
  return {1 - (1 - a.r) * (1 - b.r), 1 - (1 - a.g) * (1 - b.g), 1 - (1 - a.b) * (1 - b.b)};
}

struct GradientStop {
  float t;
  Color c;
};

// Piecewise gradient with smoothed segments so the stops leave no visible bands.
template <class Stops>
Color gradient(const Stops& stops, float t) {
  // Needs at least one stop, with t ascending. Beyond either end the end colour holds.
  auto it = std::begin(stops), end = std::end(stops);
  if (t <= it->t) return it->c;
  auto prev = it;
  for (; it != end; ++it) {
    if (t <= it->t) return mix(prev->c, it->c, smoothstep(prev->t, it->t, t));
    prev = it;
  }
  return prev->c;
}

// h, s, v in 0..1.
inline Color hsv(float h, float s, float v) {
  // Drops whole turns, so 1.25 acts as 0.25; h must not be negative, because the cast rounds
  // towards zero.
  h = (h - float(int(h))) * 6;
  int i = int(h);
  float f = h - float(i);
  float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i % 6) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}
