#pragma once

#include "color.h"
#include "noise.h"

#include <cmath>

// Surface textures for painted landscapes.

// A weathered cliff face: vertical erosion facets, horizontal bedding lines and fine grit.
// light is 0..1 from the overall form (e.g. how much the face turns towards the sun).
inline Color cliffRock(float x, float y, float light, uint32_t seed, Color shadow, Color lit) {
  float facets = fbm2(x / 45, y / 220, 4, seed);
  float bedding = fbm2(x / 320, y / 9, 3, seed + 1);
  float lineWarp = fbm2(x / 150, y / 150, 2, seed + 2) * 6;
  float line = std::fmod(y / 38 + lineWarp + 100, 1.0f);
  float broken = smoothstep(0.5f, 0.65f, fbm2(x / 70, y / 40, 2, seed + 4));
  float lines = smoothstep(0.0f, 0.04f, line) * (1 - smoothstep(0.06f, 0.12f, line)) * broken;
  float grit = fbm2(x / 6, y / 6, 2, seed + 3);
  float k = light + (facets - 0.5f) * 1.1f + (bedding - 0.5f) * 0.35f + (grit - 0.5f) * 0.18f - lines * 0.1f;
  return mix(shadow, lit, clamp01(k));
}
