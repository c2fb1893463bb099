#pragma once

#include "atmosphere.h"
#include "noise.h"
#include "props.h"
#include "scene.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Small shapes and lights shared by the later chapters' painters.

inline Box boxOf(const std::vector<V2>& poly, float pad = 2) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (V2 p : poly) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  return {int(std::floor(x0 - pad)), int(std::floor(y0 - pad)), int(std::ceil(x1 + pad)), int(std::ceil(y1 + pad))};
}

// A filled polygon; paint(x, y, d) colours it.
template <class Paint>
void polygon(Scene& s, const std::vector<V2>& poly, const Look& look, Paint&& paint) {
  layer(
      s, boxOf(poly), look,
      [&](float x, float y) {
        return sdPolygon({x, y}, poly);
      },
      paint);
}

// An axis-aligned rectangle from (x0, y0) to (x1, y1).
template <class Paint>
void rect(Scene& s, float x0, float y0, float x1, float y1, const Look& look, Paint&& paint) {
  V2 c{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}, half{(x1 - x0) * 0.5f, (y1 - y0) * 0.5f};
  layer(
      s, boxAround(c, half.x + 2, half.y + 2), look,
      [&](float x, float y) {
        return sdBox({x - c.x, y - c.y}, half);
      },
      paint);
}

inline void solidRect(Scene& s, float x0, float y0, float x1, float y1, const Look& look, Color c) {
  rect(s, x0, y0, x1, y1, look, [&](float, float, float) { return c; });
}

inline void disc(Scene& s, V2 c, float r, const Look& look, Color col) {
  layer(
      s, boxAround(c, r + 2, r + 2), look,
      [&](float x, float y) {
        return sdCircle({x - c.x, y - c.y}, r);
      },
      [&](float, float, float) { return col; });
}

// Shafts of light fanning out from `origin` along `angle` (radians, 0 = straight down, positive
// towards +x); each shaft flickers in strength so they read as light through gaps.
inline void lightShafts(Scene& s, V2 origin, float angle, float spread, float reach, Color col, float strength,
                        uint32_t seed, float shade = 0.1f) {
  light(s, {0, 0, s.w, s.h}, col, shade, [&](float x, float y) {
    V2 d{x - origin.x, y - origin.y};
    float dist = length(d);
    if (dist < 1) return 0.0f;
    float a = std::atan2(d.x, d.y) - angle;
    if (std::fabs(a) > spread) return 0.0f;
    float band = fbm1(a * 40, 3, seed);
    float rays = smoothstep(0.45f, 0.75f, band);
    float fall = std::exp(-dist / reach) * (1 - smoothstep(spread * 0.6f, spread, std::fabs(a)));
    return strength * rays * fall;
  });
}

// Falling snow: soft flakes between y0 and y1, bigger towards the bottom.
inline void snowfall(Scene& s, int count, float y0, float y1, float rMin, float rMax, Color col, float strength,
                     uint32_t seed) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    float x = rng.range(-4, float(s.w) + 4), y = rng.range(y0, y1);
    float t = (y - y0) / std::max(1.0f, y1 - y0);
    float r = lerp(rMin, rMax, t * rng.uniform());
    float b = strength * rng.range(0.5f, 1.0f);
    light(s, boxAround({x, y}, r * 3 + 2, r * 3 + 2), col, 0.25f, [&](float px, float py) {
      float q = ((px - x) * (px - x) + (py - y) * (py - y)) / (r * r);
      return b * (q < 1 ? 1.0f - 0.3f * q : 0.7f * std::exp(-(q - 1) * 1.5f));
    });
  }
}

// A street lamp: a thin post with a glowing head at `base.y - height`.
inline void streetLamp(Scene& s, V2 base, float height, Color metal, Color lamp, const Look& look, float glowR = 30) {
  float w = std::max(1.5f, height * 0.018f);
  V2 head{base.x, base.y - height};
  layer(
      s, boxAround({base.x, base.y - height * 0.5f}, w * 6 + 8, height * 0.5f + 12), look,
      [&](float x, float y) {
        V2 p{x, y};
        float post = sdBox({x - base.x, y - (base.y - height * 0.5f)}, {w, height * 0.5f});
        float foot = sdBox({x - base.x, y - (base.y - w * 3)}, {w * 2.5f, w * 3});
        float cap = sdPolygon(
            p, {{head.x - w * 4, head.y - w * 2}, {head.x, head.y - w * 6}, {head.x + w * 4, head.y - w * 2}});
        return opUnion(opUnion(post, foot), cap);
      },
      [&](float x, float, float) { return metal * (x < base.x ? 1.2f : 0.9f); });
  disc(s, {head.x, head.y + w * 0.5f}, w * 2.6f, {look.depth, 1.0f, 0.0f, false}, lamp);
  glow(s, {head.x, head.y + w}, glowR, lamp, 0.7f, 0.05f);
}
