/*
 * Supplies 2D vector arithmetic and distance functions for shapes centred on the origin or given
 * by points. Callers move the sample point rather than the shape, merge the distances with the op
 * functions and turn the result into a blend weight with coverage.
 */
#pragma once

#include "color.h"

#include <cmath>
#include <vector>

// Signed distances in pixels: negative inside. Coverage from a distance gives anti-aliased edges.
struct V2 {
  float x = 0, y = 0;
};

inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }
inline float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float length(V2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline V2 rotate(V2 p, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

constexpr float kPi = 3.14159265358979f;

// The edge ramp is one pixel wide: d = -0.5 gives 1, d = 0 gives 0.5 and d = 0.5 gives 0.
inline float coverage(float d) { return clamp01(0.5f - d); }

inline float sdCircle(V2 p, float r) { return length(p) - r; }

inline float sdBox(V2 p, V2 half) {
  V2 q{std::fabs(p.x) - half.x, std::fabs(p.y) - half.y};
  V2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  // Outside the box only the first term counts. Inside, it is 0 and the second is the negative
  // distance to the nearest side.
  return length(outside) + std::min(std::max(q.x, q.y), 0.0f);
}

// Shrinking the box by r before growing it back keeps the outer size at half, so r must not exceed
// either half extent.
inline float sdRoundBox(V2 p, V2 half, float r) { return sdBox(p, {half.x - r, half.y - r}) - r; }

inline float sdSegment(V2 p, V2 a, V2 b) {
  V2 pa = p - a, ba = b - a;
  float h = clamp01(dot(pa, ba) / dot(ba, ba));
  return length(pa - ba * h);
}

inline float sdCapsule(V2 p, V2 a, V2 b, float r) { return sdSegment(p, a, b) - r; }

// Approximate but smooth enough for anti-aliasing at the sizes we draw.
inline float sdEllipse(V2 p, V2 r) {
  float k0 = length({p.x / r.x, p.y / r.y});
  float k1 = length({p.x / (r.x * r.x), p.y / (r.y * r.y)});
  // At the centre k0 and k1 both reach 0, so the quotient below would be undefined.
  if (k1 < 1e-6f) return -std::min(r.x, r.y);
  return k0 * (k0 - 1.0f) / k1;
}

// Exact distance to a closed polygon (winding-number sign).
float sdPolygon(V2 p, const std::vector<V2>& v);

inline float opUnion(float a, float b) { return std::min(a, b); }
inline float opSubtract(float a, float b) { return std::max(a, -b); }
inline float opIntersect(float a, float b) { return std::max(a, b); }
inline float opSmoothUnion(float a, float b, float k) {
  float h = clamp01(0.5f + 0.5f * (b - a) / k);
  // Where a equals b, h is 0.5 and the surface swells by k / 4. k must not be 0.
  return lerp(b, a, h) - k * h * (1 - h);
}

// Regular polygon / star outlines around the origin, first vertex pointing up.
std::vector<V2> regularPolygon(int n, float r, float rotation = 0);
std::vector<V2> starPolygon(int points, float outer, float inner, float rotation = 0);
std::vector<V2> translated(std::vector<V2> v, V2 offset);
