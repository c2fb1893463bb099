/*
 * Builds polygon outlines and measures the signed distance from a point to one. The outline makers
 * return plain vertex lists, which translated can shift and sdPolygon reads as a closed loop.
 */
#include "sdf.h"

float sdPolygon(V2 p, const std::vector<V2>& v) {
  // Needs at least one vertex, because v[0] seeds the squared distance.
  float d = dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    V2 e = v[j] - v[i];
    V2 w = p - v[i];
    V2 b = w - e * clamp01(dot(w, e) / dot(e, e));
    d = std::min(d, dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    // An edge that crosses the point's horizontal line on one side flips the sign. The half-open y
    // test counts a shared vertex once.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

std::vector<V2> regularPolygon(int n, float r, float rotation) {
  std::vector<V2> v;
  for (int i = 0; i < n; ++i) {
    float a = rotation + 2 * kPi * float(i) / float(n);
    v.push_back({r * std::sin(a), -r * std::cos(a)});
  }
  return v;
}

std::vector<V2> starPolygon(int points, float outer, float inner, float rotation) {
  std::vector<V2> v;
  for (int i = 0; i < points * 2; ++i) {
    float a = rotation + kPi * float(i) / float(points);
    float r = (i % 2 == 0) ? outer : inner;
    v.push_back({r * std::sin(a), -r * std::cos(a)});
  }
  return v;
}

std::vector<V2> translated(std::vector<V2> v, V2 offset) {
  for (V2& p : v) p = p + offset;
  return v;
}
