#pragma once

#include "image.h"
#include "sdf.h"

#include <algorithm>
#include <cmath>
#include <vector>

// A scene paints two pictures at once: the illustration and its locked silhouette. Every shape
// is drawn into both, so the silhouette always matches the picture's composition.
struct Scene {
  Scene(int width, int height) : w(width), h(height), art(width, height), shade(width, height) {}
  int w, h;
  Image art;
  Image shade;
};

// How a shape appears in the silhouette: depth 0 is far (close to the backdrop), 1 is nearest
// and darkest. shadeOpacity 0 keeps a detail out of the silhouette entirely.
struct Look {
  float depth = 0.5f;
  float opacity = 1.0f;
  float shadeOpacity = 1.0f;
  bool rim = true;
};

Color shadeBackdrop(float v);
Color shadeTone(float depth);
inline Color shadeRim() { return hex(0x8a9bbd); }

struct Box {
  int x0, y0, x1, y1;
};

inline Box boxAround(V2 c, float rx, float ry) {
  return {int(std::floor(c.x - rx)), int(std::floor(c.y - ry)), int(std::ceil(c.x + rx)), int(std::ceil(c.y + ry))};
}

// Paints a shape given by a signed distance field. paint(x, y, d) returns the colour at a pixel.
template <class Dist, class Paint>
void layer(Scene& s, Box b, const Look& look, Dist&& dist, Paint&& paint) {
  b.x0 = std::max(b.x0, 0);
  b.y0 = std::max(b.y0, 0);
  b.x1 = std::min(b.x1, s.w);
  b.y1 = std::min(b.y1, s.h);
  const Color tone = shadeTone(look.depth);
  for (int y = b.y0; y < b.y1; ++y) {
    for (int x = b.x0; x < b.x1; ++x) {
      float px = float(x) + 0.5f, py = float(y) + 0.5f;
      float d = dist(px, py);
      float c = coverage(d);
      if (c <= 0) continue;
      s.art.blend(x, y, paint(px, py, d), c * look.opacity);
      if (look.shadeOpacity > 0) {
        Color sc = tone;
        if (look.rim) {
          float edge = std::max(0.0f, c - coverage(dist(px, py - 2.5f)));
          sc = mix(sc, shadeRim(), edge * 0.55f);
        }
        s.shade.blend(x, y, sc, c * look.shadeOpacity);
      }
    }
  }
}

// Paints everything below a horizontal profile height(x), e.g. a mountain range or a wave.
// paint(x, y, below, slope) gets the distance below the crest and the crest's slope.
template <class Height, class Paint>
void ridge(Scene& s, const Look& look, Height&& height, Paint&& paint, float yEnd = 1e9f) {
  std::vector<float> top(size_t(s.w)), slope(size_t(s.w)), inv(size_t(s.w));
  float minTop = 1e9f;
  for (int x = 0; x < s.w; ++x) {
    float px = float(x) + 0.5f;
    top[size_t(x)] = height(px);
    slope[size_t(x)] = height(px + 0.5f) - height(px - 0.5f);
    inv[size_t(x)] = 1.0f / std::sqrt(1.0f + slope[size_t(x)] * slope[size_t(x)]);
    minTop = std::min(minTop, top[size_t(x)]);
  }
  const Color tone = shadeTone(look.depth);
  int y0 = std::max(0, int(std::floor(minTop - 1)));
  int y1 = std::min(s.h, int(std::ceil(yEnd)));
  for (int y = y0; y < y1; ++y) {
    float py = float(y) + 0.5f;
    for (int x = 0; x < s.w; ++x) {
      float below = py - top[size_t(x)];
      float d = -below * inv[size_t(x)];
      float c = coverage(d);
      if (c <= 0) continue;
      float px = float(x) + 0.5f;
      s.art.blend(x, y, paint(px, py, below, slope[size_t(x)]), c * look.opacity);
      if (look.shadeOpacity > 0) {
        Color sc = tone;
        if (look.rim) sc = mix(sc, shadeRim(), 0.55f * (1 - smoothstep(0.5f, 3.0f, -d)));
        s.shade.blend(x, y, sc, c * look.shadeOpacity);
      }
    }
  }
}

// Adds light: glow(x, y) returns the amount added at a pixel.
template <class Amount>
void light(Scene& s, Box b, Color artColor, float shadeAmount, Amount&& amount) {
  b.x0 = std::max(b.x0, 0);
  b.y0 = std::max(b.y0, 0);
  b.x1 = std::min(b.x1, s.w);
  b.y1 = std::min(b.y1, s.h);
  const Color shadeColor = hex(0x9fb0d0);
  for (int y = b.y0; y < b.y1; ++y) {
    for (int x = b.x0; x < b.x1; ++x) {
      float k = amount(float(x) + 0.5f, float(y) + 0.5f);
      if (k <= 0) continue;
      s.art.add(x, y, artColor * k);
      if (shadeAmount > 0) s.shade.add(x, y, shadeColor * (k * shadeAmount));
    }
  }
}

// A steep landform: the region beside a near-vertical edge x = edge(y) (side +1 keeps the right
// of it, -1 the left), below the profile top(x) and above yBottom.
// paint(x, y, below, inward) gets the depth under the top and the distance in from the edge.
template <class Edge, class Top, class Paint>
void cliff(Scene& s, const Look& look, float side, Edge&& edge, Top&& top, float yBottom, Paint&& paint) {
  std::vector<float> topAt(size_t(s.w)), topInv(size_t(s.w));
  float minTop = 1e9f;
  for (int x = 0; x < s.w; ++x) {
    float px = float(x) + 0.5f;
    topAt[size_t(x)] = top(px);
    float sl = top(px + 0.5f) - top(px - 0.5f);
    topInv[size_t(x)] = 1 / std::sqrt(1 + sl * sl);
    minTop = std::min(minTop, topAt[size_t(x)]);
  }
  const Color tone = shadeTone(look.depth);
  int y0 = std::max(0, int(minTop) - 1), y1 = std::min(s.h, int(std::ceil(yBottom)) + 1);
  for (int y = y0; y < y1; ++y) {
    float py = float(y) + 0.5f;
    float e = edge(py);
    float es = edge(py + 0.5f) - edge(py - 0.5f);
    float eInv = 1 / std::sqrt(1 + es * es);
    for (int x = 0; x < s.w; ++x) {
      float px = float(x) + 0.5f;
      float inward = side * (px - e) * eInv;
      float below = py - topAt[size_t(x)];
      float dTop = -below * topInv[size_t(x)];
      float d = std::max(std::max(-inward, dTop), py - yBottom);
      float c = coverage(d);
      if (c <= 0) continue;
      s.art.blend(x, y, paint(px, py, below, inward), c * look.opacity);
      if (look.shadeOpacity > 0) {
        Color sc = tone;
        if (look.rim) sc = mix(sc, shadeRim(), 0.55f * (1 - smoothstep(0.5f, 3.0f, -dTop)));
        s.shade.blend(x, y, sc, c * look.shadeOpacity);
      }
    }
  }
}
