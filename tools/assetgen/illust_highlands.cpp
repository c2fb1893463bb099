/*
 * Paints five landscape scenes, one function each, from the sky down to the foreground. A scene
 * sets its sky and lights first, then stacks ridges whose depth value rises towards the viewer,
 * adds trees, mist or props between them, and ends with finishScene. Crest lines are small
 * functions of x, often shared between a ridge and whatever stands on it, so both move together
 * when one is edited. The snowy ranges get their crest from Peaks and their colour from
 * mountainFace. Y grows downwards throughout, so subtracting from a base raises a crest.
 */
#include "atmosphere.h"
#include "illustrations.h"
#include "noise.h"
#include "paint.h"
#include "props.h"

#include <cmath>

namespace {

// Mountain faces: light depends on the slope of the crest above, sampled along a slant so the
// faces break into diagonal facets; snow covers everything above a ragged snow line.
struct Peaks {
  float base, amp, scale;
  uint32_t seed;
  // Callers draw this crest and may add their own offset to it. mountainFace sees only the noise,
  // so such an offset moves the outline without changing the light.
  float height(float x) const { return base - amp * ridged1(x / scale, 6, seed); }
  // The same range without its fine detail, for large-scale lighting.
  float broad(float x) const { return base - amp * ridged1(x / scale, 2, seed); }
};

// Works out light and snow cover separately, then uses cover to choose between a lit rock colour
// and a lit snow colour. snowLine is an absolute y, so a smaller value means less snow. below is
// the depth under the crest, as ridge passes it to the paint callback.
Color mountainFace(const Peaks& p, float x, float y, float below, float snowLine, Color rockDark, Color rockLit,
                   Color snowDark, Color snowLit) {
  // Walks back up the slant to a crest position: x = 400 with below = 100 reads the crest at 350.
  // Without the shift the facets would be vertical stripes.
  float sx = x - below * 0.5f;
  // A central difference over 24 pixels. Using height here would let every small notch in the
  // crest throw its own streak of light.
  float slope = (p.broad(sx + 12) - p.broad(sx - 12)) / 24;
  // Where the crest climbs to the right, slope is negative and the face is bright: -0.2 gives
  // 0.83, while +0.2 gives 0.27.
  float facet = clamp01(0.55f - slope * 1.4f);
  // Uses sx so the streaks follow the same slant as the facets, and a much larger y divisor so
  // they run long and thin.
  float gully = fbm2(sx / 12, y / 70, 3, p.seed + 9);
  float lit = clamp01(facet * 0.85f + (gully - 0.5f) * 0.45f + 0.05f);
  // Offset of the snow line in pixels. The gully noise also feeds lit, so a gully of 0.7 brightens
  // the face by 0.09 and carries snow 18 pixels further down in the same streak.
  float ragged = 50 * (fbm2(x / 50, y / 50, 3, p.seed + 5) - 0.5f) + (gully - 0.5f) * 90;
  // Full snow from 10 pixels above the shifted line, none from 10 below it.
  float snow = 1 - smoothstep(-10, 10, y - snowLine - ragged);
  Color rock = mix(rockDark, rockLit, lit);
  // The smoothstep gives snow harder contrast than rock: lit below 0.2 is full shadow, above 0.8
  // full light.
  Color ice = mix(snowDark, snowLit, smoothstep(0.2f, 0.8f, lit));
  return mix(rock, ice, snow);
}

}  // namespace

// Six ranges in morning mist, indexed from far (0) to near (5); t turns the index into 0 to 1 and
// drives spacing, relief and fog.
void illust201(Scene& s) {
  const float W = float(s.w), H = float(s.h);
  sky(s, {{0.0f, hex(0x8196c0)}, {0.25f, hex(0xb9b8d2)}, {0.42f, hex(0xf0d6c8)}, {0.55f, hex(0xf8e4c4)}});
  V2 sun{W * 0.62f, H * 0.34f};
  glow(s, sun, 170, hex(0xffd9a8), 0.45f);
  glow(s, sun, 30, hex(0xfff4e0), 0.6f);
  celestialDisc(s, sun, 30, hex(0xfffcf2), hex(0xfff0d0), false);
  wispClouds(s, {201, H * 0.08f, H * 0.32f, 0.4f, 8.0f, 160, hex(0xf6e0da), hex(0xa4a0c4), 0.6f});
  const Color layers[] = {hex(0xb4b4d0), hex(0x9aa2c4), hex(0x7e8fb2), hex(0x5f7896), hex(0x3e5a6c), hex(0x24403f)};
  const Color mist = hex(0xf2e6dc);
  for (int i = 0; i < 6; ++i) {
    float t = float(i) / 5.0f;
    // The squared term widens the gaps towards the viewer: the first step covers 0.176 of the
    // span, the last 0.224.
    float base = lerp(H * 0.42f, H * 0.86f, t * 0.85f + t * t * 0.15f);
    float tn = float(i + 1) / 5.0f;
    // Repeats the base formula one range ahead, so both must change together. For the last range
    // tn is 1.2 and the result goes unused.
    float nextBase = lerp(H * 0.42f, H * 0.86f, tn * 0.85f + tn * tn * 0.15f);
    float amp = lerp(190, 90, t);
    uint32_t seed = 2010 + uint32_t(i);
    auto top = [&](float x) {
      // Far ranges get sharp ridged crests, near ones rounder hills.
      float r = i < 3 ? ridged1(x / lerp(260, 180, t), 5, seed) : fbm1(x / 220, 4, seed);
      return base - amp * r;
    };
    Color col = layers[i];
    ridge(
        s, {0.15f + 0.17f * float(i)}, top,
        [&](float x, float y, float, float) {
          Color c = col * (0.97f + 0.08f * (fbm2(x / 70, y / 30, 3, seed) - 0.5f));
          // Mist settles in the valleys: each range fades into white towards its foot.
          float fog = smoothstep(base - amp * 0.45f, base + 40, y + 50 * (fbm2(x / 180, y / 40, 3, seed + 1) - 0.5f));
          // Capped at 0.85 for the farthest range and 0.6 for the nearest, so some of the range's
          // own colour remains.
          return mix(c, mist, fog * (0.85f - 0.25f * t));
        },
        i < 5 ? nextBase + 2 : 1e9f);
    if (i >= 4) {
      Rng rng(seed + 50);
      int trees = i == 4 ? 40 : 22;
      for (int k = 0; k < trees; ++k) {
        float x = rng.range(0, W);
        float h = (i == 4 ? 40 : 95) * rng.range(0.6f, 1.2f);
        // Feet stand 4 to 34 pixels below the crest, which keeps trunks rooted in the hill rather
        // than balanced on its edge.
        pineTree(s, {x, top(x) + 4 + rng.range(0, 30)}, h, h * 0.38f, col * 0.8f, col * 1.3f, {0.2f + 0.17f * float(i)},
                 uint32_t(rng.next()));
      }
    }
  }
  mistBand(s, H * 0.8f, H, mist, 0.45f, 2019);
  birds(s, {W * 0.35f, H * 0.22f}, 6, 70, 8, hex(0x5a5a78), 2018);
  finishScene(s, 201);
}

// Autumn woods in three canopy bands over a leaf-strewn meadow. The number after each palette
// matches its array length, so change them together.
void illust202(Scene& s) {
  const float W = float(s.w), H = float(s.h);
  sky(s, {{0.0f, hex(0x6c9ccc)}, {0.3f, hex(0xbcd0dc)}, {0.45f, hex(0xf6dcb4)}, {0.52f, hex(0xfac890)}});
  glow(s, {W * 0.25f, H * 0.4f}, 200, hex(0xffd090), 0.4f);
  puffCloud(s, {W * 0.7f, H * 0.18f}, 80, 2021, hex(0xfff6ea), hex(0xd0b8b8), 0.9f);
  puffCloud(s, {W * 0.2f, H * 0.27f}, 55, 2022, hex(0xfff6ea), hex(0xd8c0bc), 0.8f);
  ridge(
      s, {0.1f}, [&](float x) { return H * 0.47f - 70 * fbm1(x / 200, 4, 2023); },
      [&](float, float, float below, float) { return mix(hex(0xa8a0c0), hex(0xc8b8c4), smoothstep(0, 80, below)); });
  const Color far[] = {hex(0xc08a70), hex(0xb07868), hex(0xc8a078), hex(0x9a8a70)};
  canopy(s, {0.3f}, {14, 10, 14, far, 4, hex(0x6a5058), 0.5f, 2024, 0.25f, 0.5f, H * 0.64f},
         [&](float x) { return H * 0.5f - 40 * fbm1(x / 160, 3, 2025); });
  const Color mid[] = {hex(0xd8702c), hex(0xe8a030), hex(0xc0442c), hex(0xd89040), hex(0x8a8a38), hex(0xb85a2a)};
  // This band falls to the right and the next rises to the right, so their crests cross. On a 1000
  // pixel wide scene the tilt here runs from -50 to +50.
  canopy(s, {0.55f}, {26, 20, 12, mid, 6, hex(0x4a2a24), 0.8f, 2026, 0.25f, 0.5f, H * 0.76f},
         [&](float x) { return H * 0.6f - 60 * fbm1(x / 240, 3, 2027) + (x - W * 0.5f) * 0.1f; });
  const Color nearC[] = {hex(0xe0602a), hex(0xf0a828), hex(0xc8362a), hex(0xe88a30), hex(0x9a4a24)};
  canopy(s, {0.75f}, {46, 36, 8, nearC, 5, hex(0x3a1e1a), 0.9f, 2028, 0.25f, 0.5f, H * 0.88f},
         [&](float x) { return H * 0.72f - 40 * fbm1(x / 200, 3, 2029) - (x - W * 0.5f) * 0.08f; });
  // A meadow of fallen leaves in the foreground.
  auto ground = [&](float x) { return H * 0.84f + 20 * std::sin(x / W * 2.5f) + 10 * fbm1(x / 50, 3, 2030); };
  ridge(s, {0.95f}, ground, [&](float x, float y, float below, float) {
    static const GradientStop litter[] = {{0.3f, hex(0x8a3a22)},
                                          {0.42f, hex(0xc0582a)},
                                          {0.52f, hex(0xd89030)},
                                          {0.62f, hex(0xa87a3a)},
                                          {0.72f, hex(0x6a6a2a)}};
    // One noise picks the leaf colour and a finer one varies its brightness, so the two do not
    // follow each other.
    float pick = fbm2(x / 10, y / 5, 3, 2032);
    float n = fbm2(x / 4, y / 2.5f, 2, 2031);
    return gradient(litter, pick) * (0.7f + 0.4f * n) * (1 - 0.35f * smoothstep(0, 200, below));
  });
  roundTree(s, {W * 0.08f, H * 0.98f}, 560, 360, hex(0x3a2418), hex(0xc8402a), hex(0xf0a040), {1.0f}, 2033);
  roundTree(s, {W * 0.95f, H * 1.0f}, 470, 300, hex(0x3a2418), hex(0xd87a28), hex(0xf8c850), {1.0f}, 2034);
  // Leaves drifting down.
  Rng rng(2035);
  for (int i = 0; i < 40; ++i) {
    V2 c{rng.range(0, W), rng.range(H * 0.2f, H * 0.95f)};
    // Half a turn is enough, as an ellipse looks the same after rotating by kPi.
    float r = rng.range(3, 7), turn = rng.range(0, kPi);
    // The 5 is the length of nearC.
    Color col = nearC[rng.below(5)];
    layer(
        s, boxAround(c, r + 2, r + 2), {0.9f, 1.0f, 0.0f, false},
        [&](float x, float y) {
          return sdEllipse(rotate({x - c.x, y - c.y}, turn), {r, r * 0.45f});
        },
        [&](float, float, float) { return col; });
  }
  finishScene(s, 202);
}

// Two snowy ranges, with a pine slope and a snowfield in front.
void illust203(Scene& s) {
  const float W = float(s.w), H = float(s.h);
  sky(s, {{0.0f, hex(0x1f4c9c)}, {0.3f, hex(0x5a8ed0)}, {0.5f, hex(0xb8dcf2)}, {0.6f, hex(0xe4f2f8)}});
  glow(s, {W * 0.15f, H * 0.1f}, 200, hex(0xffffff), 0.25f);
  wispClouds(s, {203, H * 0.05f, H * 0.25f, 0.35f, 10.0f, 150, hex(0xffffff), hex(0xb0c8e4), 0.6f});
  Peaks back{H * 0.42f, 330, 300, 2036};
  ridge(
      s, {0.2f}, [&](float x) { return back.height(x); },
      [&](float x, float y, float below, float) {
        Color c =
            mountainFace(back, x, y, below, H * 0.36f, hex(0x6c7ea4), hex(0x98a8c8), hex(0x9cb2d8), hex(0xf2f6ff));
        return mix(c, hex(0xc8dcf0), 0.35f);
      },
      H * 0.62f);
  Peaks main{H * 0.56f, 470, 260, 2037};
  // The added term is 0 in the centre and 60 pixels at either edge, which lowers the sides and
  // keeps the summit near the middle.
  ridge(
      s, {0.45f}, [&](float x) { return main.height(x) + 60 * std::pow((x - W * 0.5f) / W, 2.0f) * 4; },
      [&](float x, float y, float below, float) {
        Color c = mountainFace(main, x, y, below, H * 0.5f, hex(0x46507a), hex(0xa8a8b8), hex(0x8aa0cc), hex(0xffffff));
        return mix(c, hex(0xc8d8ec), 0.25f * smoothstep(H * 0.45f, H * 0.7f, y));
      },
      H * 0.74f);
  mistBand(s, H * 0.55f, H * 0.72f, hex(0xdce8f4), 0.4f, 2038);
  // Snowy pine forest on the lower slopes.
  auto slope = [&](float x) { return H * 0.7f - 50 * fbm1(x / 200, 3, 2039) + (x - W * 0.5f) * 0.12f; };
  ridge(
      s, {0.7f}, slope,
      [&](float x, float y, float below, float) {
        float n = fbm2(x / 30, y / 12, 3, 2040);
        return mix(hex(0xb8c8e0), hex(0xf4f8ff), clamp01(0.7f - below / 400 + (n - 0.5f) * 0.4f));
      },
      H * 0.92f);
  Rng rng(2041);
  for (int k = 0; k < 70; ++k) {
    float x = rng.range(-10, W + 10);
    float y = slope(x) + rng.range(0, 140);
    // Taking slope(x) away again recovers the drop below the crest, so lower trees look nearer: a
    // drop of 70 gives 80 pixels before the random factor.
    float h = lerp(40, 120, (y - slope(x)) / 140) * rng.range(0.8f, 1.2f);
    pineTree(s, {x, y}, h, h * 0.42f, hex(0x1c3a38), hex(0xe8f0fa), {0.75f}, uint32_t(rng.next()));
  }
  auto ground = [&](float x) { return H * 0.88f - 30 * std::sin(x / W * 3 + 1) + 8 * fbm1(x / 40, 3, 2042); };
  ridge(s, {0.95f}, ground, [&](float x, float y, float below, float) {
    float n = fbm2(x / 40, y / 10, 3, 2043);
    return mix(hex(0xa8bcdc), hex(0xfafcff), clamp01(0.8f - below / 160 + (n - 0.5f) * 0.5f));
  });
  pineTree(s, {W * 0.1f, H * 0.96f}, 420, 190, hex(0x16302e), hex(0xf0f6ff), {1.0f}, 2044);
  pineTree(s, {W * 0.88f, H * 0.95f}, 330, 150, hex(0x16302e), hex(0xf0f6ff), {1.0f}, 2045);
  finishScene(s, 203);
}

// A mountain lake. hz is the waterline, and the range, shore, water and mist are all placed from
// it.
void illust204(Scene& s) {
  const float W = float(s.w), H = float(s.h), hz = H * 0.52f;
  sky(s, {{0.0f, hex(0x5f8fcc)}, {0.3f, hex(0x9cbce0)}, {0.48f, hex(0xf0e2d6)}, {0.52f, hex(0xf8e8d4)}});
  glow(s, {W * 0.7f, H * 0.3f}, 150, hex(0xfff0d8), 0.35f);
  puffCloud(s, {W * 0.3f, H * 0.16f}, 70, 2046, hex(0xffffff), hex(0xc4cce0), 0.9f);
  puffCloud(s, {W * 0.78f, H * 0.24f}, 50, 2047, hex(0xffffff), hex(0xc8d0e4), 0.85f);
  Peaks range{hz - 20, 300, 220, 2048};
  // Lowers the crest by up to 90 pixels at the edges; a quarter of the way across it is 22.5.
  ridge(
      s, {0.3f}, [&](float x) { return range.height(x) + 90 * std::pow(2 * x / W - 1, 2.0f); },
      [&](float x, float y, float below, float) {
        Color c =
            mountainFace(range, x, y, below, hz - 200, hex(0x4c5a7a), hex(0x8f98b0), hex(0xa8b8d8), hex(0xffffff));
        return mix(c, hex(0xdde4ee), 0.25f * smoothstep(0, 200, below));
      },
      hz + 2);
  // The far shore: a dense dark band of pines.
  auto shore = [&](float x) { return hz - 18 - 10 * fbm1(x / 60, 3, 2049); };
  ridge(
      s, {0.6f}, shore,
      [&](float x, float y, float, float) { return mix(hex(0x2a4a3e), hex(0x3e6650), fbm2(x / 8, y / 8, 2, 2050)); },
      hz + 2);
  Rng rng(2051);
  for (int k = 0; k < 90; ++k) {
    float x = rng.range(-5, W + 5);
    float h = rng.range(26, 60);
    pineTree(s, {x, shore(x) + 8}, h, h * 0.38f, hex(0x23402f), hex(0x4e7a58), {0.62f}, uint32_t(rng.next()));
  }
  water(s, {hz, H, hex(0xc6d2dc), hex(0x2a4a5a), 0.85f, 0.35f, 2052});
  mistBand(s, hz - 30, hz + 30, hex(0xf4f0ec), 0.35f, 2053);
  // A wooden jetty reaching out into the still water.
  float jx = W * 0.55f;
  layer(
      s, {0, int(H * 0.7f), s.w, s.h}, {0.95f},
      [&](float x, float y) {
        float t = (y - H * 0.72f) / (H * 0.28f);
        float half = lerp(30, 200, clamp01(t));
        // Intersects the tapering sides with the far end; negative means on the deck. Halfway
        // down, t = 0.5 gives a half width of 115 and a centre 20 pixels right of jx.
        float deck = std::max(std::fabs(x - jx - t * 40) - half, H * 0.72f - y);
        return deck;
      },
      [&](float x, float y, float) {
        float t = (y - H * 0.72f) / (H * 0.28f);
        // The fraction restarts at each board, and its first 12% is painted as a dark gap. The
        // growing divisor packs boards tightly at the far end; a 280 pixel deck ends at 280 / 30,
        // a little over nine boards.
        float v = std::fmod((y - H * 0.72f) / lerp(4, 30, clamp01(t)), 1.0f);
        float n = fbm2(x / 40, y / 4, 2, 2054);
        Color wood = mix(hex(0x6a4a34), hex(0xa87a52), n);
        return wood * (v < 0.12f ? 0.6f : 1.0f);
      });
  finishScene(s, 204);
}

// Summer hills under far peaks. Props are drawn inside the loop, straight after the hill they
// stand on and before the next nearer one.
void illust205(Scene& s) {
  const float W = float(s.w), H = float(s.h);
  sky(s, {{0.0f, hex(0x3a80d0)}, {0.3f, hex(0x7ab4e8)}, {0.45f, hex(0xcde6f6)}});
  glow(s, {W * 0.8f, H * 0.12f}, 120, hex(0xfffae8), 0.5f);
  celestialDisc(s, {W * 0.8f, H * 0.12f}, 34, hex(0xffffff), hex(0xfff8d8), false);
  puffCloud(s, {W * 0.3f, H * 0.25f}, 100, 2055, hex(0xffffff), hex(0xb0c2dc));
  puffCloud(s, {W * 0.75f, H * 0.34f}, 60, 2056, hex(0xffffff), hex(0xb8c8e0), 0.95f);
  Peaks far{H * 0.48f, 160, 200, 2057};
  ridge(
      s, {0.15f}, [&](float x) { return far.height(x); },
      [&](float x, float y, float below, float) {
        Color c = mountainFace(far, x, y, below, H * 0.41f, hex(0x7a96c0), hex(0xa4bcdc), hex(0xc0d4ee), hex(0xffffff));
        return mix(c, hex(0xc8e0f4), 0.3f);
      },
      H * 0.55f);
  const Color greens[] = {hex(0x8cc060), hex(0x6aa848), hex(0x4a9040), hex(0x38783a)};
  float bases[] = {H * 0.52f, H * 0.6f, H * 0.7f};
  for (int i = 0; i < 3; ++i) {
    uint32_t seed = 2058 + uint32_t(i);
    auto hill = [&](float x) {
      // The phase shift of 2 per hill stops the swells lining up.
      return bases[i] - 60 * fbm1(x / 260, 3, seed) - 25 * std::sin(x / W * 3 + float(i) * 2);
    };
    Color g = greens[i];
    ridge(
        s, {0.3f + 0.2f * float(i)}, hill,
        [&](float x, float y, float below, float) {
          // Sunlit swells and shaded hollows, with short grass strokes on top.
          float swell = fbm2(x / 220, y / 90, 3, seed);
          float strokes = fbm2(x / 4, y / 16, 2, seed + 1);
          float crest = 1 - smoothstep(0, 30, below);
          // With both noises at 0.5 the factor is 1.14 on the crest and 1.02 from 30 pixels down.
          Color c = g * (0.82f + 0.4f * swell + 0.08f * (strokes - 0.5f) + 0.12f * crest);
          return c * (1 - 0.12f * smoothstep(0, 220, below));
        },
        i < 2 ? bases[i + 1] + 26 : H * 0.8f);
    if (i == 0) {
      Rng rng(2067);
      for (int k = 0; k < 14; ++k) {
        float x = rng.range(0, W), h = rng.range(22, 36);
        roundTree(s, {x, hill(x) + rng.range(4, 40)}, h, h * 0.8f, hex(0x3a3024), hex(0x3a6a30), hex(0x7aa850), {0.4f},
                  uint32_t(rng.next()));
      }
    }
    if (i == 1) {
      house(s, {W * 0.25f, hill(W * 0.25f) + 24}, 46, 30, hex(0xf2ead8), hex(0xb04a3a), 0.0f, {0.55f}, 2068);
      roundTree(s, {W * 0.72f, hill(W * 0.72f) + 10}, 210, 160, hex(0x4a3424), hex(0x3a7a34), hex(0x9ccc60), {0.6f},
                2061);
    }
  }
  // Also passed to the grass and flowers, so they follow the same ground line.
  auto meadow = [&](float x) { return H * 0.78f - 20 * std::sin(x / W * 2.2f + 0.5f) - 10 * fbm1(x / 80, 3, 2062); };
  ridge(s, {0.95f}, meadow, [&](float x, float y, float below, float) {
    float strokes = fbm2(x / 5, y / 28, 3, 2063);
    return mix(hex(0x2e6a2a), hex(0x9ad05a), clamp01(0.7f - below / 500 + (strokes - 0.5f) * 0.8f));
  });
  const Color palette[] = {hex(0xffffff), hex(0xffe04a), hex(0xf06080), hex(0xb070e0), hex(0xff9a3a), hex(0x6aa0ff)};
  grassBlades(s, 0, W, 220, 22, hex(0x3a7a2a), hex(0x9ad05a), {0.9f, 1.0f, 1.0f, false}, 2069, meadow);
  flowers(s, 700, H, 3, 15, palette, 6, 2064, meadow);
  grassBlades(s, 0, W, 120, 60, hex(0x2e6a2a), hex(0xa8dc68), {1.0f, 1.0f, 1.0f, false}, 2065,
              [&](float x) { return H - 40 + 30 * fbm1(x / 50, 2, 2066); });
  finishScene(s, 205);
}
