#pragma once

#include "noise.h"
#include "scene.h"

#include <cstdint>

// Objects that stand in a landscape. `base` is where the object meets the ground.

void pineTree(Scene& s, V2 base, float height, float width, Color col, Color lit, const Look& look, uint32_t seed);
void roundTree(Scene& s, V2 base, float height, float crown, Color trunk, Color leaves, Color leavesLit,
               const Look& look, uint32_t seed);
void palmTree(Scene& s, V2 base, float height, float lean, Color col, const Look& look, uint32_t seed);
void lighthouse(Scene& s, V2 base, float height, bool lampOn, const Look& look);
// A sailing boat; its hull rests on the water at `base`. Draws its own rippled reflection.
void sailboat(Scene& s, V2 base, float size, Color hull, Color sail, Color reflectTint, const Look& look,
              uint32_t seed);
// A small house with a pitched roof; lit windows glow at night.
void house(Scene& s, V2 base, float w, float h, Color wall, Color roof, float windowsLit, const Look& look,
           uint32_t seed);
// Vertical streaks of warm light on water below a lit window or lamp.
void lightOnWater(Scene& s, float x, float y0, float length, float width, Color col, float strength, uint32_t seed);
void birds(Scene& s, V2 centre, int count, float spread, float size, Color col, uint32_t seed);

// Grass blades standing on the profile ground(x) between x0 and x1.
template <class Ground>
void grassBlades(Scene& s, float x0, float x1, int count, float height, Color dark, Color light, const Look& look,
                 uint32_t seed, Ground&& ground);
// Small blossoms scattered below the profile top(x) down to yEnd, growing larger towards the viewer.
template <class Top>
void flowers(Scene& s, int count, float yEnd, float minSize, float maxSize, const Color* palette, int paletteSize,
             uint32_t seed, Top&& top);

void blade(Scene& s, V2 root, V2 tip, float width, Color dark, Color light, const Look& look);
void blossom(Scene& s, V2 c, float r, Color petal, Color centre, const Look& look, uint32_t seed);

template <class Ground>
void grassBlades(Scene& s, float x0, float x1, int count, float height, Color dark, Color light, const Look& look,
                 uint32_t seed, Ground&& ground) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    float x = rng.range(x0, x1);
    float h = height * rng.range(0.4f, 1.0f);
    float bend = rng.range(-0.35f, 0.35f) * h;
    V2 root{x, ground(x) + 4};
    blade(s, root, {x + bend, root.y - h}, rng.range(2.0f, 3.5f), dark, light, look);
  }
}

template <class Top>
void flowers(Scene& s, int count, float yEnd, float minSize, float maxSize, const Color* palette, int paletteSize,
             uint32_t seed, Top&& top) {
  Rng rng(seed);
  Look look{0.9f, 1.0f, 0.0f, false};
  for (int i = 0; i < count; ++i) {
    float x = rng.range(0, float(s.w));
    float t = rng.uniform();
    float y0 = top(x) + 6;
    if (y0 >= yEnd) continue;
    float y = lerp(y0, yEnd, t * t * 0.3f + t * 0.7f);
    float depth = (y - y0) / std::max(1.0f, yEnd - y0);
    float r = lerp(minSize, maxSize, depth) * rng.range(0.7f, 1.2f);
    Color petal = palette[rng.below(paletteSize)];
    blossom(s, {x, y}, r, petal, hex(0xffd84a), look, uint32_t(rng.next()));
  }
}

// A band of forest seen from afar: rows of round canopies heaped along base(x), nearer rows lower.
struct Canopy {
  float spacing = 26;
  float radius = 18;
  int rows = 4;
  const Color* palette = nullptr;
  int paletteSize = 0;
  Color gap;           // the dark between crowns
  float light = 0.5f;  // how strongly crowns are modelled by light from the upper left
  uint32_t seed = 1;
  float wobble = 0.25f;  // raggedness of each crown's edge
  float texture = 0.5f;  // strength of the leafy dabs
  float yEnd = 1e9f;     // nothing is painted below this (when a nearer layer covers it)
};
template <class Base>
void canopy(Scene& s, const Look& look, const Canopy& c, Base&& base);

template <class Base>
void canopy(Scene& s, const Look& look, const Canopy& c, Base&& base) {
  struct Crown {
    V2 centre;
    float r;
    Color tone;
  };
  // Crowns are laid out once: index i + 3 holds crown i of a row.
  const int perRow = int(float(s.w) / c.spacing) + 7;
  std::vector<Crown> crowns(size_t(perRow * c.rows));
  for (int row = 0; row < c.rows; ++row) {
    for (int k = 0; k < perRow; ++k) {
      int i = k - 3;
      float jx = hashUnit(i, row, c.seed) - 0.5f, jy = hashUnit(i, row, c.seed + 1) - 0.5f;
      float x = (float(i) + 0.5f * float(row % 2) + jx * 0.6f) * c.spacing;
      float r = c.radius * (0.75f + 0.5f * hashUnit(i, row, c.seed + 2));
      Color tone = c.palette[hash2(i, row, c.seed + 4) % uint32_t(c.paletteSize)];
      crowns[size_t(row * perRow + k)] = {{x, base(x) + float(row) * c.radius * 0.85f + jy * c.radius * 0.5f}, r, tone};
    }
  }
  auto at = [&](int row, int i) -> const Crown& {
    return crowns[size_t(row * perRow + std::clamp(i + 3, 0, perRow - 1))];
  };
  std::vector<float> baseAt(size_t(s.w));
  for (int x = 0; x < s.w; ++x) baseAt[size_t(x)] = base(float(x) + 0.5f);
  auto top = [&](float x) {
    float best = 1e9f;
    int i0 = int(std::floor(x / c.spacing));
    for (int i = i0 - 2; i <= i0 + 2; ++i) {
      const Crown& cr = at(0, i);
      float dx = x - cr.centre.x;
      if (std::fabs(dx) < cr.r) best = std::min(best, cr.centre.y - std::sqrt(cr.r * cr.r - dx * dx));
    }
    return best > 1e8f ? base(x) + c.radius : best;
  };
  ridge(
      s, look, top,
      [&](float x, float y, float, float) {
        int i0 = int(std::floor(x / c.spacing));
        float wob = 1 + (fbm2(x / 6, y / 6, 2, c.seed + 3) - 0.5f) * c.wobble;
        float dab = fbm2(x / 3, y / 3, 2, c.seed + 5);
        // Only the rows whose crowns can reach this height need testing.
        float b = baseAt[size_t(std::clamp(int(x), 0, s.w - 1))];
        int nearest = int(std::floor((y - b) / (c.radius * 0.85f))) + 1;
        for (int row = std::min(c.rows - 1, nearest + 1); row >= std::max(0, nearest - 2); --row) {
          for (int i = i0 - 2; i <= i0 + 2; ++i) {
            const Crown& cr = at(row, i);
            V2 q{(x - cr.centre.x) / cr.r, (y - cr.centre.y) / cr.r};
            if (q.x * q.x + q.y * q.y > wob * wob) continue;
            float lit = clamp01(0.55f - 0.45f * q.x - 0.55f * q.y);
            return mix(cr.tone * 0.55f, cr.tone * 1.15f,
                       clamp01(lit * c.light + (1 - c.light) * 0.5f + (dab - 0.5f) * c.texture));
          }
        }
        return c.gap;
      },
      c.yEnd);
}
