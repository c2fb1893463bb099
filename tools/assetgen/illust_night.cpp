/*
 * Paints five landscape scenes, numbered 301 to 305, into a caller's Scene, working from the sky
 * forward so that nearer layers mostly land on farther ones. The helpers at the top supply an
 * aurora, cloud banks, meteors and dune shading, which the scene functions combine with shared
 * painters. Ground lines are lambdas that return a y for an x, and props are usually placed with
 * the same lambda as the terrain under them. Y grows downward, so subtracting raises a line. Fixed
 * seeds drive the noise and the random draws, and finishScene comes last in every scene.
 */
#include "atmosphere.h"
#include "illustrations.h"
#include "noise.h"
#include "paint.h"
#include "props.h"

#include <cmath>

namespace {

// A curtain of light hanging from a wavy lower edge that sweeps across the sky; rays run up
// through it, and it fades from green at the hem to violet at the top.
void aurora(Scene& s, V2 from, V2 to, float height, float sway, uint32_t seed, float strength) {
  const Color low = hex(0x5cffa8), mid = hex(0x2ed8c8), high = hex(0xa060ff);
  // The lower end of the hem plus the sway and 400 pixels bounds the work. At 400 pixels below the
  // hem the spill factor is exp(-400/160), about 0.08, so little light is lost by stopping.
  int yMax = std::min(s.h, int(std::max(from.y, to.y) + sway + 400));
  for (int y = 0; y < yMax; ++y) {
    float py = float(y) + 0.5f;
    for (int x = 0; x < s.w; ++x) {
      float px = float(x) + 0.5f;
      // Not clamped, so the hem's base line carries on past either end. The two x values must
      // differ or this divides by zero.
      float t = (px - from.x) / (to.x - from.x);
      float edge = lerp(from.y, to.y, t) + sway * (std::sin(t * 9.4f + fbm1(px / 160, 2, seed) * 2) +
                                                   0.4f * (fbm1(px / 90, 3, seed + 1) - 0.5f));
      float up = edge - py;
      if (up < -8) {
        // Diffuse light spills below the hem so the sky there does not read as a solid shape.
        float spill = strength * 0.05f * std::exp(up / 160);
        s.art.add(x, y, mid * spill);
        continue;
      }
      float hem = smoothstep(-8, 3, up);
      // The curtain's height varies across x: with noise at 0.5 the factor is 0.85, so a height of
      // 170 gives a reach of 144.5 pixels. That far above the hem, fade is exp(-1), about 0.37.
      float reach = height * (0.45f + 0.8f * fbm1(px / 140, 2, seed + 2));
      float fade = std::exp(-std::max(up, 0.0f) / reach);
      float folds = 0.4f + 0.6f * smoothstep(0.25f, 0.75f, fbm1(px / 55, 3, seed + 4));
      float rays = 0.55f + 0.45f * fbm1(px / 5 + py / 300, 2, seed + 3);
      float k = hem * fade * folds * rays * strength * (0.6f + 0.8f * std::exp(-std::max(up, 0.0f) / 14));
      if (k <= 0.002f) continue;
      float h = clamp01(up / (reach * 1.6f));
      // Both halves give mid at h = 0.35, so the colour has no seam there.
      Color c = h < 0.35f ? mix(low, mid, h / 0.35f) : mix(mid, high, (h - 0.35f) / 0.65f);
      s.art.add(x, y, c * k);
      s.shade.add(x, y, hex(0x6a7c9c) * (k * 0.12f));
    }
  }
}

// A bank of cloud seen from above: a billowing top edge over a soft gradient from the lit
// crests down into shadow, with faint folds inside.
template <class Base>
void cloudBank(Scene& s, const Look& look, float spacing, float bump, Color top, Color bottom, float depthFade,
               uint32_t seed, float yEnd, Base&& base) {
  // Returns the topmost point of overlapping half-ellipse puffs, one per cell of width spacing.
  // Hashing the cell index fixes each puff, so neighbouring columns agree on its shape.
  auto crest = [&](float x) {
    float best = 1e9f;
    int i0 = int(std::floor(x / spacing));
    // Two cells either side are enough. With hashes in 0 to 1, a centre sits up to 0.8 spacings
    // into its cell and a radius is at most 1.3, so cell i0 - 3 reaches no further than i0 - 2.2 +
    // 1.3 = i0 - 0.9, short of x.
    for (int i = i0 - 2; i <= i0 + 2; ++i) {
      float cx = (float(i) + hashUnit(i, 0, seed) * 0.8f) * spacing;
      float r = spacing * (0.7f + 0.6f * hashUnit(i, 1, seed));
      float dx = x - cx;
      if (std::fabs(dx) >= r) continue;
      float h = bump * (0.5f + 0.7f * hashUnit(i, 2, seed)) * std::sqrt(1 - (dx / r) * (dx / r));
      // The base is read at the puff's centre, so the whole dome shares one level instead of
      // bending with the base line.
      best = std::min(best, base(cx) - h);
    }
    return best > 1e8f ? base(x) : best;
  };
  ridge(
      s, look, crest,
      [&](float x, float y, float below, float) {
        float folds = fbm2(x / (spacing * 0.9f), y / (bump * 0.7f), 3, seed + 1);
        // Without the folds this reaches zero at depthFade below the crest. Squaring it in the mix
        // makes the light fall off sooner.
        float k = clamp01(1 - below / depthFade + (folds - 0.5f) * 0.35f);
        Color c = mix(bottom, top, k * k);
        // A bright hem where the crests catch the low sun.
        c = mix(c, screen(top, top * 0.4f), 0.5f * (1 - smoothstep(0, 7, below)));
        return c;
      },
      yEnd);
}

struct Meteor {
  V2 head, tail;
  float brightness;
};

// Adds the streak as light that depends on the distance to the tail-head segment, then a small
// glow on the head. The two points must differ, because the projection divides by the squared
// length.
void meteor(Scene& s, const Meteor& m) {
  V2 dir = m.head - m.tail;
  float len = length(dir);
  Box box{int(std::min(m.head.x, m.tail.x) - 8), int(std::min(m.head.y, m.tail.y) - 8),
          int(std::max(m.head.x, m.tail.x) + 8), int(std::max(m.head.y, m.tail.y) + 8)};
  light(s, box, hex(0xe8f0ff), 0.15f, [&](float x, float y) {
    V2 p{x - m.tail.x, y - m.tail.y};
    // 0 at the tail and 1 at the head. It widens the streak from 0.5 to 1.6 and, squared in the
    // result, leaves the middle of the axis at a quarter of the head's strength.
    float t = clamp01(dot(p, dir) / (len * len));
    float d = sdSegment({x, y}, m.tail, m.head);
    float w = 0.5f + 1.1f * t;
    float core = std::exp(-d * d / (w * w));
    float halo = std::exp(-d * d / (w * w * 16)) * 0.25f;
    return m.brightness * t * t * (core + halo);
  });
  glow(s, m.head, 3, hex(0xf0f4ff), m.brightness * 0.6f, 0.05f);
}

// Sand dunes: sharp crests, a moonlit windward side and a shadowed lee.
template <class Height>
Color duneFace(Height&& height, float x, float below, Color shadow, Color lit, uint32_t seed, float y) {
  // Moving the sample left as the point goes deeper makes light and shade run down the face at a
  // slant instead of in vertical bands.
  float sx = x - below * 0.5f;
  // Y grows downward, so a positive slope is ground falling to the right, and it moves towards the
  // lit colour: a slope of 0.1 gives k = 0.8.
  float slope = (height(sx + 10) - height(sx - 10)) / 20;
  float k = clamp01(0.5f + slope * 3.0f);
  float ripples = fbm2(x / 60 + y / 12, y / 4, 2, seed);
  k = lerp(k, 0.45f, smoothstep(20, 260, below));
  return mix(shadow, lit, clamp01(k * 0.9f + (ripples - 0.5f) * 0.15f)) * (1 - 0.25f * smoothstep(0, 300, below));
}

}  // namespace

void illust301(Scene& s) {
  const float W = float(s.w), H = float(s.h);
  sky(s, {{0.0f, hex(0x050818)}, {0.35f, hex(0x0e1a3c)}, {0.6f, hex(0x23325e)}, {0.7f, hex(0x3a4070)}});
  glow(s, {W * 0.8f, H * 0.7f}, 200, hex(0x8a5a70), 0.3f, 0.05f);
  milkyWay(s, {-W * 0.2f, H * 0.72f}, {W * 1.2f, H * 0.02f}, 120, 3010);
  stars(s, {3011, 900, H * 0.72f, 1.0f});
  auto far = [&](float x) { return H * 0.66f - 60 * fbm1(x / 260, 4, 3012); };
  ridge(s, {0.4f}, far, [&](float x, float y, float below, float) {
    return mix(hex(0x1c2448), hex(0x141a36), smoothstep(0, 120, below)) * (0.95f + 0.1f * fbm2(x / 60, y / 30, 2, 3));
  });
  auto hill = [&](float x) {
    return H * 0.76f - 90 * std::exp(-std::pow((x - W * 0.3f) / 260, 2.0f)) - 20 * fbm1(x / 90, 3, 3013);
  };
  ridge(s, {0.7f}, hill, [&](float x, float y, float below, float) {
    Color c = mix(hex(0x1e2c4a), hex(0x0c1222), smoothstep(0, 300, below));
    c = mix(hex(0x4a5a80), c, smoothstep(0, 5, below));
    return c * (0.9f + 0.2f * fbm2(x / 8, y / 30, 2, 3014));
  });
  float cx = W * 0.3f;
  // Sinks the house 14 pixels under the hilltop so its corners do not hang over the falling
  // ground.
  float cy = hill(cx) + 14;
  layer(
      s, boxAround({cx + 26, cy - 96}, 10, 22), {0.8f},
      [&](float x, float y) {
        return sdBox({x - (cx + 26), y - (cy - 96)}, {7, 20});
      },
      [&](float, float, float) { return hex(0x161a2a); });
  house(s, {cx, cy}, 96, 58, hex(0x262a40), hex(0x161a2a), 0.0f, {0.8f}, 3015);
  for (float wx : {cx - 22, cx + 20}) {
    layer(
        s, boxAround({wx, cy - 28}, 14, 14), {0.8f, 1.0f, 0.0f, false},
        [&](float x, float y) {
          return sdBox({x - wx, y - (cy - 28)}, {9, 10});
        },
        [&](float, float, float) { return hex(0xffc870); });
    glow(s, {wx, cy - 28}, 18, hex(0xffa850), 0.55f, 0.0f);
  }
  Rng pines(3016);
  for (int k = 0; k < 5; ++k) {
    // Each tree takes its numbers in a fixed order: jitter, height, then seed. An extra draw would
    // change every tree after it.
    float x = W * (0.52f + 0.07f * float(k)) + pines.range(-10, 10), h = pines.range(90, 170);
    pineTree(s, {x, hill(x) + 10}, h, h * 0.36f, hex(0x0a1220), hex(0x1c2a40), {0.85f}, uint32_t(pines.next()));
  }
  auto ground = [&](float x) { return H * 0.9f - 30 * std::sin(x / W * 2 + 2) - 10 * fbm1(x / 40, 3, 3017); };
  ridge(s, {0.95f}, ground,
        [&](float x, float y, float, float) { return hex(0x0a1016) * (0.9f + 0.2f * fbm2(x / 6, y / 20, 2, 3018)); });
  grassBlades(s, 0, W, 140, 30, hex(0x080c12), hex(0x1c2a34), {1.0f, 1.0f, 1.0f, false}, 3019, ground);
  // Fireflies.
  Rng rng(3020);
  // A braced list evaluates left to right, so x is drawn before y on any compiler.
  for (int i = 0; i < 18; ++i)
    glow(s, {rng.range(0, W), rng.range(H * 0.8f, H * 0.97f)}, 2.5f, hex(0xd8ff80), 0.8f, 0.0f);
  finishScene(s, 301);
}

void illust302(Scene& s) {
  const float W = float(s.w), H = float(s.h), hz = H * 0.6f;
  sky(s, {{0.0f, hex(0x040814)}, {0.35f, hex(0x08183a)}, {0.6f, hex(0x123050)}});
  stars(s, {3021, 800, hz, 0.9f});
  aurora(s, {0, H * 0.22f}, {W, H * 0.3f}, 170, 80, 3022, 0.75f);
  auto peaks = [&](float x) {
    // The sine factor shapes the range: it peaks near x = 0.42 W and drops to about 0.42 at the
    // right edge.
    return hz - 20 - 230 * ridged1(x / 230, 6, 3024) * (0.5f + 0.5f * std::sin(x / W * 3.0f + 0.3f));
  };
  ridge(
      s, {0.5f}, peaks,
      [&](float x, float y, float below, float) {
        float sx = x - below * 0.5f;
        float slope = (peaks(sx + 10) - peaks(sx - 10)) / 20;
        float lit = clamp01(0.5f - slope * 1.2f + (fbm2(sx / 12, y / 60, 3, 3025) - 0.5f) * 0.5f);
        // Snow is full near the crest and gone by 160 pixels below it, with the noise pulling that
        // limit up by as much as 60.
        float snow = 1 - smoothstep(60, 160, below + 60 * fbm2(x / 40, y / 40, 3, 3026));
        Color rock = mix(hex(0x0a1424), hex(0x1c3040), lit);
        Color ice = mix(hex(0x1e3a50), hex(0x7ed0b8), lit);
        return mix(rock, ice, snow);
      },
      hz + 2);
  auto shore = [&](float x) { return hz - 6 - 6 * fbm1(x / 40, 3, 3027); };
  ridge(
      s, {0.7f}, shore, [&](float, float, float, float) { return hex(0x050b14); }, hz + 2);
  Rng rng(3028);
  for (int k = 0; k < 70; ++k) {
    float x = rng.range(-5, W + 5), h = rng.range(20, 54);
    pineTree(s, {x, shore(x) + 6}, h, h * 0.36f, hex(0x050b12), hex(0x0e2028), {0.72f}, uint32_t(rng.next()));
  }
  // Starts at hz while the peaks and shore run to hz + 2, so the overlap leaves no gap at the
  // waterline.
  water(s, {hz, H, hex(0x0a1a30), hex(0x030810), 0.8f, 0.5f, 3029});
  auto rocks = [&](float x) {
    return H * 0.88f - 70 * std::exp(-std::pow((x - W * 0.2f) / 140, 2.0f)) - 20 * fbm1(x / 30, 3, 3030);
  };
  ridge(s, {0.95f}, rocks, [&](float x, float y, float below, float) {
    Color c = mix(hex(0x3a7a78), hex(0x0a1420), smoothstep(0, 40, below + 20 * fbm2(x / 20, y / 20, 2, 3032)));
    return c * (0.9f + 0.2f * fbm2(x / 10, y / 10, 2, 3031));
  });
  Rng near(3033);
  for (int k = 0; k < 6; ++k) {
    float x = near.range(W * 0.5f, W * 1.05f), h = near.range(120, 230);
    pineTree(s, {x, rocks(x) + 20}, h, h * 0.34f, hex(0x040810), hex(0x123038), {1.0f}, uint32_t(near.next()));
  }
  finishScene(s, 302);
}

void illust303(Scene& s) {
  const float W = float(s.w), H = float(s.h);
  sky(s, {{0.0f, hex(0x0a0a2a)}, {0.35f, hex(0x22205a)}, {0.55f, hex(0x5a3a7a)}, {0.62f, hex(0x9a5a80)}});
  stars(s, {3032, 900, H * 0.6f, 1.0f});
  V2 moon{W * 0.66f, H * 0.2f};
  glow(s, moon, 140, hex(0x8a80c8), 0.35f);
  glow(s, moon, 40, hex(0xfff4d0), 0.3f);
  crescentMoon(s, moon, 80, {34, -22}, hex(0xfff2c8));
  ridge(
      s, {0.25f},
      [&](float x) {
        // The fourth power gives a flat-topped block: 35 pixels from the centre it still has 94
        // percent of its height, at 105 almost none.
        return H * 0.6f - 50 * std::exp(-std::pow((x - W * 0.22f) / 70, 4.0f)) - 6 * fbm1(x / 40, 3, 3033);
      },
      [&](float, float, float below, float) { return mix(hex(0x6a4a80), hex(0x4a3a6a), smoothstep(0, 50, below)); },
      H * 0.63f);
  const Color shadows[] = {hex(0x5a3a6e), hex(0x4a2e62), hex(0x3a2452), hex(0x2a1a40)};
  const Color lits[] = {hex(0xc88a8a), hex(0xd89a88), hex(0xe0a888), hex(0xe8b48c)};
  for (int i = 0; i < 4; ++i) {
    float t = float(i) / 3.0f;
    float base = lerp(H * 0.62f, H * 0.92f, t);
    float amp = lerp(24, 95, t);
    float wl = lerp(320, 900, t);
    uint32_t seed = 3034 + uint32_t(i);
    auto dune = [&, base, amp, wl, seed](float x) {
      float ph = x / wl + fbm1(x / (wl * 1.5f), 2, seed) * 0.8f + float(i) * 0.37f;
      // The position within one dune cycle, from 0 up to 1. The rise takes 0.78 of it and the fall
      // the other 0.22, and both branches give 1 at f = 0.78, so the crest is continuous.
      float f = ph - std::floor(ph);
      // A sawtooth softened at the foot: long windward rise, short steep lee.
      float profile =
          f < 0.78f ? std::sin(f / 0.78f * kPi * 0.5f) : std::pow(std::cos((f - 0.78f) / 0.22f * kPi * 0.5f), 1.5f);
      return base - amp * profile * (0.7f + 0.5f * fbm1(x / 300, 2, seed + 1));
    };
    // The next dune's line dips no lower than its base, so painting this one to 2 pixels past that
    // base leaves no gap. The last dune runs to the bottom.
    float next = lerp(H * 0.62f, H * 0.92f, float(i + 1) / 3.0f);
    ridge(
        s, {0.35f + 0.2f * float(i)}, dune,
        [&](float x, float y, float below, float) {
          return duneFace(dune, x, below, shadows[i], lits[i], seed + 2, y);
        },
        i < 3 ? next + 2 : 1e9f);
  }
  finishScene(s, 303);
}

void illust304(Scene& s) {
  const float W = float(s.w), H = float(s.h);
  sky(s, {{0.0f, hex(0x060a22)}, {0.4f, hex(0x161a4a)}, {0.65f, hex(0x3a2a6a)}, {0.75f, hex(0x6a3a7a)}});
  stars(s, {3040, 1000, H * 0.75f, 0.9f});
  Rng rng(3041);
  // The radiant lies above the canvas and every head at 0.05 H or lower, so the direction has a
  // length to divide by. Tails point back to it, which makes the streaks appear to fan out from
  // one spot.
  V2 radiant{W * 0.15f, -H * 0.05f};
  for (int i = 0; i < 26; ++i) {
    V2 head{rng.range(W * 0.1f, W * 1.1f), rng.range(H * 0.05f, H * 0.6f)};
    V2 dir = head - radiant;
    dir = dir * (1 / length(dir));
    float len = rng.range(60, 220);
    meteor(s, {head, head - dir * len, rng.range(0.5f, 1.0f)});
  }
  glow(s, {W * 0.5f, H * 0.75f}, 260, hex(0x9a4a8a), 0.25f, 0.05f);
  auto range = [&](float x) {
    return H * 0.7f - 150 * ridged1(x / 200, 5, 3042) * (0.6f + 0.4f * std::cos(x / W * 4));
  };
  ridge(s, {0.45f}, range,
        [&](float, float, float below, float) { return mix(hex(0x2a2050), hex(0x1a1636), smoothstep(0, 150, below)); });
  auto hill = [&](float x) {
    return H * 0.82f - 80 * std::exp(-std::pow((x - W * 0.68f) / 220, 2.0f)) - 8 * fbm1(x / 50, 3, 3043);
  };
  ridge(s, {0.8f}, hill,
        [&](float x, float y, float, float) { return hex(0x0e0c1e) * (0.9f + 0.2f * fbm2(x / 8, y / 20, 2, 3044)); });
  float tx = W * 0.68f;
  Rng pines(3045);
  for (int k = 0; k < 4; ++k) {
    float x = tx + float(k - 1) * 46 + pines.range(-8, 8), h = pines.range(150, 260);
    pineTree(s, {x, hill(x) + 12}, h, h * 0.34f, hex(0x0a0816), hex(0x1e1a34), {0.9f}, uint32_t(pines.next()));
  }
  // A tent glowing warm on the hillside.
  float ux = W * 0.3f, uy = hill(ux) + 20;
  std::vector<V2> tent{{ux - 40, uy}, {ux, uy - 50}, {ux + 40, uy}};
  layer(
      s, boxAround({ux, uy - 25}, 44, 30), {0.85f},
      [&](float x, float y) {
        return sdPolygon({x, y}, tent);
      },
      [&](float x, float y, float) {
        // The door widens downward from 30 pixels above the tent's base, reaching a half-width of
        // 10.5 at the bottom.
        float door = std::fabs(x - ux) < (y - (uy - 30)) * 0.35f ? 1.0f : 0.0f;
        return mix(hex(0xd87a3a), hex(0xffd080), door) * (0.8f + 0.3f * clamp01((ux - x) / 40 + 0.5f));
      });
  glow(s, {ux, uy - 15}, 40, hex(0xff9a50), 0.4f, 0.0f);
  finishScene(s, 304);
}

void illust305(Scene& s) {
  const float W = float(s.w), H = float(s.h);
  sky(s, {{0.0f, hex(0x3a4a8a)},
          {0.2f, hex(0x8a7ab0)},
          {0.36f, hex(0xf0a8a0)},
          {0.46f, hex(0xffd0a0)},
          {0.5f, hex(0xffe8c0)}});
  V2 sun{W * 0.45f, H * 0.47f};
  glow(s, sun, 220, hex(0xffb070), 0.55f);
  glow(s, sun, 50, hex(0xfff2d0), 0.8f);
  wispClouds(s, {305, H * 0.08f, H * 0.4f, 0.45f, 9.0f, 140, hex(0xffc8b0), hex(0x8a6a9a), 0.7f});
  celestialDisc(s, sun, 46, hex(0xfffcf0), hex(0xffe0a0), false);
  // Two far summits above the sea of cloud.
  auto summits = [&](float x) {
    // Two Gaussian peaks of 180 and 90 pixels, each scaled by a little ridged noise so the outline
    // is rocky.
    return H * 0.5f -
           180 * std::exp(-std::pow((x - W * 0.78f) / 110, 2.0f)) * (0.8f + 0.2f * ridged1(x / 60, 4, 3050)) -
           90 * std::exp(-std::pow((x - W * 0.12f) / 80, 2.0f)) * (0.8f + 0.2f * ridged1(x / 50, 4, 3051));
  };
  ridge(s, {0.35f}, summits, [&](float x, float, float below, float) {
    float sx = x - below * 0.5f;
    float slope = (summits(sx + 6) - summits(sx - 6)) / 12;
    float lit = clamp01(0.5f + slope * 1.5f);
    return mix(hex(0x6a5a8a), hex(0xf0b0a0), lit);
  });
  // Each bank but the last stops slightly below the next one's base level, here 0.62 H against 0.6
  // H, and spacing, bump and fade grow towards the viewer.
  cloudBank(s, {0.2f}, 60, 26, hex(0xffe4d0), hex(0xd8b4c8), 60, 3052, H * 0.62f,
            [&](float x) { return H * 0.53f + 8 * fbm1(x / 100, 2, 3053); });
  cloudBank(s, {0.35f}, 90, 40, hex(0xffd8c4), hex(0xc8a0c0), 90, 3054, H * 0.73f,
            [&](float x) { return H * 0.6f + 20 * fbm1(x / 160, 2, 3055); });
  cloudBank(s, {0.5f}, 130, 60, hex(0xffcfb8), hex(0xb088b8), 130, 3056, H * 0.85f,
            [&](float x) { return H * 0.7f + 30 * fbm1(x / 200, 2, 3057); });
  cloudBank(s, {0.65f}, 190, 80, hex(0xf8c0b0), hex(0x9a78b0), 180, 3058, H * 0.99f,
            [&](float x) { return H * 0.82f + 30 * fbm1(x / 260, 2, 3059); });
  cloudBank(s, {0.8f}, 260, 100, hex(0xf0b4ac), hex(0x8a6aa8), 240, 3060, 1e9f,
            [&](float x) { return H * 0.96f + 20 * fbm1(x / 300, 2, 3061); });
  // Added after the banks so the sun's warmth falls on the clouds as well.
  glow(s, {sun.x, H * 0.55f}, 160, hex(0xffc8a0), 0.25f);
  birds(s, {W * 0.3f, H * 0.3f}, 3, 50, 10, hex(0x5a4a6a), 3058);
  finishScene(s, 305);
}
