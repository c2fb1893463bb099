#pragma once

#include "noise.h"
#include "scene.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

// Sky, light and weather: the parts of a scene that are mostly gradients and noise.

void sky(Scene& s, std::initializer_list<GradientStop> stops);

// Soft radial light: a bright core of `radius` and a wide faint halo.
void glow(Scene& s, V2 c, float radius, Color col, float strength, float shadeStrength = 0.15f);

// A sun or full moon disc; craters add a faint mottling for moons.
void celestialDisc(Scene& s, V2 c, float r, Color inner, Color outer, bool craters);
// A crescent: the disc minus a shifted disc, lit side towards `-offset`.
void crescentMoon(Scene& s, V2 c, float r, V2 offset, Color col);

// Random stars above yMax (fading out towards it). density(x, y) scales how many survive.
struct StarField {
  uint32_t seed = 1;
  int count = 600;
  float yMax = 800;
  float brightness = 1.0f;
};
void stars(Scene& s, const StarField& f);
template <class Density>
void starsWhere(Scene& s, const StarField& f, Density&& density);

// A glowing band of faint light across the sky with dark dust lanes.
void milkyWay(Scene& s, V2 a, V2 b, float width, uint32_t seed);

// Long, soft streaks of cloud between y0 and y1, coloured by height.
struct WispClouds {
  uint32_t seed = 1;
  float y0 = 0, y1 = 400;
  float cover = 0.5f;    // 0 = clear, 1 = overcast
  float stretch = 6.0f;  // horizontal elongation
  float scale = 220.0f;  // feature size in pixels
  Color lit, dark;
  float opacity = 0.9f;
};
void wispClouds(Scene& s, const WispClouds& c);

// A heaped cumulus cloud built from overlapping puffs with a flat base.
void puffCloud(Scene& s, V2 base, float size, uint32_t seed, Color lit, Color shadow, float opacity = 1.0f,
               float depth = 0.1f);

// A band of fog that thickens towards y1.
void mistBand(Scene& s, float y0, float y1, Color col, float opacity, uint32_t seed);

// Mirrors everything above `horizon` into the water below it, with ripples and tint.
struct Water {
  float horizon = 700;
  float yEnd = 1280;
  Color farColor, nearColor;
  float reflectivity = 0.7f;  // at the horizon; falls off towards the viewer
  float ripple = 1.0f;
  uint32_t seed = 7;
};
void water(Scene& s, const Water& w);

// Glints of light on water in a narrowing path below a light source at x.
void glitter(Scene& s, float x, float horizon, float yEnd, float width, Color col, float strength, uint32_t seed);

// The edge wobble, the stroke texture and a gentle vignette, applied last.
void finishScene(Scene& s, uint32_t seed);

template <class Density>
void starsWhere(Scene& s, const StarField& f, Density&& density) {
  Rng rng(f.seed);
  for (int i = 0; i < f.count; ++i) {
    float x = rng.range(0, float(s.w)), y = rng.range(0, f.yMax);
    float mag = rng.uniform();
    float tint = rng.uniform();
    float keep = rng.uniform();
    if (keep > density(x, y)) continue;
    float fade = 1 - smoothstep(f.yMax * 0.55f, f.yMax, y);
    float b = (0.25f + 0.75f * mag * mag * mag) * fade * f.brightness;
    float r = 0.55f + 1.1f * mag * mag;
    Color col = tint < 0.33f ? hex(0xcfe0ff) : (tint < 0.66f ? hex(0xfff4e0) : hex(0xffffff));
    light(s, boxAround({x, y}, r * 4 + 6, r * 4 + 6), col, 0.12f, [&](float px, float py) {
      float dx = px - x, dy = py - y;
      float d2 = dx * dx + dy * dy;
      float k = b * std::exp(-d2 / (r * r));
      if (mag > 0.93f) {
        // The brightest stars get a small cross of light.
        float spike = std::exp(-std::fabs(dx) * 1.6f) * std::exp(-dy * dy / 1.2f) +
                      std::exp(-std::fabs(dy) * 1.6f) * std::exp(-dx * dx / 1.2f);
        k += 0.35f * b * spike * std::exp(-d2 / 60.0f);
      }
      return k;
    });
  }
}
