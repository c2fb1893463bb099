/*
 * Paints five seaside pictures, one per function, onto the Scene it is handed. Work runs from far
 * to near: sky, glows and clouds, then distant land, water, and last the things close to the
 * viewer, so later paint lies over earlier paint and the order of calls matters. Positions are
 * fractions of the width and height plus pixel offsets, with y growing downwards. Outlines are
 * small lambdas, and the same lambda is reused to set foam, a lighthouse or flowers on that
 * outline. Constant seeds feed the noise and random draws, and finishScene closes each picture.
 */
#include "atmosphere.h"
#include "illustrations.h"
#include "noise.h"
#include "paint.h"
#include "props.h"

#include <cmath>

void illust101(Scene& s) {
  const float W = float(s.w), H = float(s.h), hz = H * 0.6f;
  // The last colour stop, 0.6, is the same fraction as hz above, so the palest band meets the
  // water. Move the two together.
  sky(s, {{0.0f, hex(0x4a5c98)}, {0.26f, hex(0x9a8cc0)}, {0.47f, hex(0xefb2a6)}, {0.6f, hex(0xffd8a2)}});
  V2 sun{W * 0.3f, hz - 16};
  glow(s, sun, 150, hex(0xffb888), 0.45f);
  wispClouds(s, {101, H * 0.08f, H * 0.5f, 0.5f, 7.0f, 180, hex(0xffc9b8), hex(0x8f78a6), 0.75f});
  glow(s, sun, 45, hex(0xfff0d0), 0.7f);
  celestialDisc(s, sun, 44, hex(0xfffcec), hex(0xffdc9c), false);
  // The smoothstep edges run from high to low, so the land is tallest at the left border and sinks
  // to nothing at 0.32 W. Ending at hz + 2 tucks its base under the water painted next, leaving no
  // line of sky between them.
  ridge(
      s, {0.1f}, [&](float x) { return hz - 34 * smoothstep(W * 0.32f, 0, x) * (0.5f + 0.6f * fbm1(x / 70, 4, 11)); },
      [&](float, float, float, float) { return hex(0xa38aae); }, hz + 2);
  water(s, {hz, H, hex(0xe2b0a8), hex(0x34487a), 0.75f, 0.8f, 3});
  glitter(s, sun.x, hz, H, 45, hex(0xfff0c8), 0.9f, 17);

  // The headland, falling steeply to the sea on its left.
  const float foot = H * 0.9f;
  // Gives the x of the rock face at height y. The last term moves it 0.1 px left per pixel of
  // descent, so with H = 1000 the foot at 900 stands 40 px further left than at 500. Slow noise
  // bends the face and fast noise roughens it.
  auto edge = [&](float y) {
    return W * 0.57f + 60 * (fbm1(y / 110, 3, 21) - 0.5f) + 10 * (fbm1(y / 9, 2, 24) - 0.5f) - (y - H * 0.5f) * 0.1f;
  };
  // Gives the y of the brow. The last term adds up to 40 px left of 0.45 W, which rounds the brow
  // down towards the sea, and is gone by 0.7 W.
  auto cliffTop = [&](float x) {
    return H * 0.5f + 26 * fbm1(x / 90, 4, 22) + (x - W) * 0.06f + 40 * (1 - smoothstep(W * 0.45f, W * 0.7f, x));
  };
  // The 1.0f goes with land to the right of the edge; illust102 passes -1.0f for land on the left.
  cliff(s, {0.85f}, 1.0f, edge, cliffTop, foot, [&](float x, float y, float below, float inward) {
    // Brightest at the seaward brow: inward 0 and below 0 give 0.8, while inward 200 and below 100
    // give 0.4 - 0.12 = 0.28.
    float form = 0.4f + 0.4f * (1 - smoothstep(0, 140, inward)) - 0.12f * smoothstep(0, 60, below - 30);
    Color c = cliffRock(x, y, form, 31, hex(0x3f3350), hex(0xe6a888));
    c = c * (1 - 0.3f * smoothstep(H * 0.55f, foot, y));
    // Turf is solid to about 8 px under the brow and gone by 20. The noise added to the depth
    // makes its lower border ragged.
    float grass = 1 - smoothstep(8, 20, below + 10 * fbm2(x / 14, y / 14, 2, 33));
    return mix(c, mix(hex(0x56704c), hex(0xa9b26c), clamp01(0.8f - inward / 300)), grass);
  });
  // Foam where the swell breaks against the foot of the rocks.
  light(s, {0, int(foot - 40), s.w, int(foot + 40)}, hex(0xfff0e4), 0.0f, [&](float x, float y) {
    // With the smoothstep below, foam begins 50 px to seaward of the face and is full 10 px before
    // it, so the open sea at the left stays clear.
    float inside = x - edge(foot) + 20;
    float d = y - foot - 4 * std::sin(x / 23);
    float n = fbm2(x / 9, y / 4, 3, 77);
    return 0.8f * std::exp(-d * d / 40) * smoothstep(0.4f, 0.65f, n) * smoothstep(-30, 10, inside);
  });
  // Asking cliffTop for the ground here keeps the tower on the headland if its outline changes;
  // the extra 8 px sinks the base into the turf.
  float lhX = W * 0.78f;
  lighthouse(s, {lhX, cliffTop(lhX) + 8}, 250, true, {0.9f});
  birds(s, {W * 0.62f, H * 0.26f}, 5, 70, 9, hex(0x3d3450), 1011);
  finishScene(s, 101);
}

void illust102(Scene& s) {
  const float W = float(s.w), H = float(s.h), hz = H * 0.5f;
  sky(s, {{0.0f, hex(0x2a6cc0)}, {0.3f, hex(0x5ea2de)}, {0.47f, hex(0xb4daf2)}, {0.5f, hex(0xdcf0f8)}});
  glow(s, {W * 0.85f, -40}, 220, hex(0xfff6dc), 0.35f);
  // The clouds shrink towards the horizon, from 125 at 0.19 H to 40 at 0.44 H, which reads as
  // distance.
  puffCloud(s, {W * 0.3f, H * 0.19f}, 125, 1021, hex(0xffffff), hex(0xa9bcd8));
  puffCloud(s, {W * 0.82f, H * 0.31f}, 85, 1022, hex(0xfdfdff), hex(0xb2c3dc));
  puffCloud(s, {W * 0.55f, H * 0.42f}, 55, 1023, hex(0xf6f9ff), hex(0xbfcde2), 0.9f);
  puffCloud(s, {W * 0.12f, H * 0.44f}, 40, 1025, hex(0xf6f9ff), hex(0xc5d2e6), 0.85f);
  ridge(
      s, {0.12f}, [&](float x) { return hz - 34 * smoothstep(W * 0.6f, W, x) * (0.6f + 0.5f * fbm1(x / 50, 4, 12)); },
      [&](float x, float y, float below, float) {
        Color c = mix(hex(0x8fb2c8), hex(0x7ea4bc), fbm2(x / 40, y / 10, 3, 5));
        return mix(hex(0x9fc4b0), c, smoothstep(0, 6, below));
      },
      hz + 2);
  water(s, {hz, H, hex(0x86c6de), hex(0x0f7d8c), 0.25f, 1.4f, 9});
  glitter(s, W * 0.75f, hz, H * 0.8f, 70, hex(0xffffff), 0.4f, 23);

  // Chalk headlands stepping away along the coast, paler with distance.
  struct Headland {
    // All in pixels except haze, which is the share of haze colour from 0 to 1. The top is the
    // smaller y, and foot - top is used as a divisor, so it must stay above zero.
    float edgeX, top, foot, haze;
    uint32_t seed;
  };
  // Listed from far to near because the loop paints in this order. The heights come to 35, 111 and
  // 310 px.
  const Headland lands[] = {{W * 0.66f, hz - 30, hz + 5, 0.65f, 1},
                            {W * 0.5f, hz - 85, hz + 26, 0.35f, 2},
                            {W * 0.3f, hz - 190, hz + 120, 0.0f, 3}};
  for (const Headland& l : lands) {
    float height = l.foot - l.top;
    // Noise and slope scale with the height, so the small far headlands keep the shape of the near
    // one. The 0.12 term pushes the foot seaward, by 37 px on the tallest.
    auto edge = [&](float y) {
      float t = (y - l.top) / height;
      return l.edgeX + height * (0.22f * (fbm1(y / (height * 0.4f), 3, l.seed) - 0.5f) + 0.12f * t) +
             3 * (fbm1(y / 6, 2, l.seed + 5) - 0.5f);
    };
    // Squaring the shoulder keeps the top nearly level inland and bends it down close to the face,
    // by up to 0.18 of the height.
    auto top = [&](float x) {
      float shoulder = smoothstep(l.edgeX - height * 0.9f, l.edgeX + height * 0.1f, x);
      return l.top + height * 0.18f * shoulder * shoulder - (l.edgeX - x) * 0.05f +
             height * 0.05f * fbm1(x / 40, 3, l.seed + 7);
    };
    Color haze = hex(0xb9d6e8);
    // Less haze means nearer: the first Look value comes to 0.475, 0.625 and 0.8 for the three
    // headlands.
    cliff(s, {0.3f + 0.5f * (1 - l.haze)}, -1.0f, edge, top, l.foot, [&](float x, float y, float below, float inward) {
      float form = 0.62f + 0.3f * (1 - smoothstep(0, height * 0.5f, inward)) - 0.2f * smoothstep(0, height, below);
      Color c = cliffRock(x * 1.4f, y * 1.4f, form, 51 + l.seed, hex(0x8a93a8), hex(0xfbf6ea));
      float grass =
          1 - smoothstep(height * 0.04f, height * 0.09f, below + height * 0.04f * fbm2(x / 12, y / 12, 2, 52));
      c = mix(c, mix(hex(0x4d8a3c), hex(0x9ccc5c), fbm2(x / 25, y / 10, 3, 53)), grass);
      // Haze goes on last so that rock and turf fade by the same share.
      return mix(c, haze, l.haze);
    });
    light(s, {0, int(l.foot - 20), s.w, int(l.foot + 30)}, hex(0xffffff), 0.0f, [&](float x, float y) {
      float d = y - l.foot - 2;
      // Measured from the face towards the sea: foam is full up to the face and fades out 40 px
      // beyond it.
      float reach = x - edge(l.foot) - 10;
      float n = fbm2(x / 8, y / 4, 3, 88 + l.seed);
      return 0.7f * (1 - l.haze) * std::exp(-d * d / (4 + height * 0.05f)) * smoothstep(0.45f, 0.7f, n) *
             (1 - smoothstep(-10, 30, reach));
    });
  }

  // The grassy top we stand on, with flowers and a fringe of tall grass against the sea.
  auto ground = [&](float x) {
    // Rises to the right, with a 30 px mound at 0.7 W. Left of the mound the base of pow is
    // negative, which is defined only because the exponent is a whole number; a fractional one
    // would give NaN.
    return H * 0.8f + (W - x) * 0.12f - 30 * std::exp(-std::pow((x - W * 0.7f) / 160, 2.0f)) + 12 * fbm1(x / 60, 3, 93);
  };
  ridge(s, {1.0f}, ground, [&](float x, float y, float below, float) {
    float strokes = fbm2(x / 4, y / 30, 3, 94);
    Color g = mix(hex(0x3d7a2c), hex(0x94c456), clamp01(0.65f - below / 300 + (strokes - 0.5f) * 0.8f));
    return g;
  });
  const Color palette[] = {hex(0xffffff), hex(0xfff1a0), hex(0xf7a8c8), hex(0xc9a8f0)};
  // The 4 is the number of colours in palette and must change with it. Passing ground roots the
  // flowers on the same slope the ridge was painted with.
  flowers(s, 260, H, 2.5f, 9, palette, 4, 95, ground);
  grassBlades(s, 0, W, 160, 46, hex(0x3a7028), hex(0xa8d468), {1.0f, 1.0f, 1.0f, false}, 96, ground);
  birds(s, {W * 0.6f, H * 0.13f}, 4, 80, 10, hex(0x3a4a5c), 1024);
  finishScene(s, 102);
}

void illust103(Scene& s) {
  const float W = float(s.w), H = float(s.h), hz = H * 0.56f;
  sky(s, {{0.0f, hex(0x34266a)},
          {0.22f, hex(0x8a3f7e)},
          {0.4f, hex(0xe86f55)},
          {0.53f, hex(0xffbd66)},
          {0.56f, hex(0xffd88a)}});
  // The disc is large enough to dip under the horizon; the water painted afterwards covers that
  // part, so the sun looks half set.
  V2 sun{W * 0.5f, hz - 30};
  glow(s, sun, 200, hex(0xff9a50), 0.5f);
  wispClouds(s, {103, H * 0.05f, H * 0.5f, 0.55f, 9.0f, 150, hex(0xffb08a), hex(0x6c3a78), 0.8f});
  glow(s, sun, 60, hex(0xffe2a0), 0.8f);
  celestialDisc(s, sun, 72, hex(0xfff7d6), hex(0xffb95c), false);
  water(s, {hz, H, hex(0xf2a060), hex(0x4b2f63), 0.8f, 0.9f, 13});
  glitter(s, sun.x, hz, H * 0.9f, 70, hex(0xffd9a0), 1.0f, 31);
  // Wet sand shines; a lace of foam marks where the wave stops.
  auto shore = [&](float x) { return H * 0.8f - 30 * std::sin(x / W * 3.2f + 0.5f) - 10 * fbm1(x / 40, 3, 71); };
  // The sand starts at shore(x) and the foam below measures from the same function, so the two
  // stay together.
  ridge(s, {0.7f, 0.92f}, shore, [&](float x, float y, float below, float) {
    Color sand = mix(hex(0xe2915e), hex(0x8a4f58), smoothstep(0, 260, below));
    sand = sand * (0.93f + 0.1f * fbm2(x / 30, y / 8, 3, 72));
    // Fully wet at the water's edge and dry 40 px down the beach; the wet part takes on a sky
    // colour.
    float wet = 1 - smoothstep(0, 40, below);
    return mix(sand, hex(0xf6b07a), wet * 0.6f);
  });
  light(s, {0, int(H * 0.7f), s.w, s.h}, hex(0xfff0e0), 0.0f, [&](float x, float y) {
    float d = y - shore(x) - 3;
    float n = fbm2(x / 8, y / 4, 3, 73);
    return 0.55f * std::exp(-d * d / 12) * smoothstep(0.35f, 0.6f, n);
  });
  Color palm = hex(0x2a1636);
  palmTree(s, {W * 0.02f, H * 0.99f}, 640, 0.22f, palm, {1.0f}, 1031);
  palmTree(s, {W * 0.9f, H * 0.98f}, 430, -0.25f, palm, {0.95f}, 1033);
  birds(s, {W * 0.65f, H * 0.3f}, 6, 60, 8, hex(0x3a1d44), 1034);
  finishScene(s, 103);
}

void illust104(Scene& s) {
  const float W = float(s.w), H = float(s.h), hz = H * 0.6f;
  sky(s, {{0.0f, hex(0x141b42)},
          {0.3f, hex(0x3c3a7a)},
          {0.48f, hex(0xa0628e)},
          {0.56f, hex(0xf09a6c)},
          {0.6f, hex(0xf7b97a)}});
  stars(s, {104, 260, H * 0.35f, 0.8f});
  wispClouds(s, {104, H * 0.25f, H * 0.52f, 0.45f, 10.0f, 120, hex(0xe08a8a), hex(0x4a3a72), 0.7f});
  glow(s, {W * 0.75f, hz}, 160, hex(0xff9a70), 0.35f);
  // Hills across the bay.
  ridge(
      s, {0.3f}, [&](float x) { return hz - 50 - 50 * fbm1(x / 160, 4, 81); },
      [&](float, float, float below, float) { return mix(hex(0x5a4a7e), hex(0x453a6a), smoothstep(0, 60, below)); },
      hz + 2);
  // The town along the quay, with an older row climbing the hill behind.
  Rng back(1040);
  // Each step is at least 40 - 4 = 36 px, so the loop ends. All houses draw from one stream, so
  // adding or removing a draw changes every later house in the row.
  for (float bx = -20; bx < W * 0.8f;) {
    float w = back.range(40, 60), h = back.range(50, 90);
    house(s, {bx + w * 0.5f, hz - 60 - back.range(0, 30)}, w, h, hex(0x3a3460), hex(0x28234a), 0.35f, {0.45f},
          uint32_t(back.next()));
    bx += w + back.range(-4, 10);
  }
  // A generator of its own keeps the front row unchanged when the back row is edited.
  Rng rng(1041);
  float x = -10;
  std::vector<V2> windows;
  while (x < W * 0.72f) {
    float w = rng.range(46, 70), h = rng.range(60, 130);
    static const Color walls[] = {hex(0x5a4a72), hex(0x6a4a62), hex(0x4a4e72), hex(0x6e5a6a), hex(0x4e4266)};
    Color wall = walls[rng.below(5)] * rng.range(0.9f, 1.05f);
    house(s, {x + w * 0.5f, hz - 6}, w, h, wall, hex(0x2a2448), 0.55f, {0.55f}, uint32_t(rng.next()));
    // Remembers the middle of each house, because its reflection can be laid down only after the
    // water has been painted.
    windows.push_back({x + w * 0.5f, hz});
    x += w + rng.range(-6, 4);
  }
  // The church tower.
  float tx = W * 0.38f;
  // The shaft spans hz - 220 to hz and the spire stands on it up to hz - 300. The box, hz - 310 to
  // hz + 10, has to enclose both.
  layer(
      s, boxAround({tx, hz - 150}, 30, 160), {0.55f},
      [&](float px, float py) {
        float d = sdBox({px - tx, py - (hz - 110)}, {20, 110});
        std::vector<V2> spire{{tx - 24, hz - 220}, {tx, hz - 300}, {tx + 24, hz - 220}};
        return opUnion(d, sdPolygon({px, py}, spire));
      },
      [&](float px, float py, float) {
        bool win = std::fabs(px - tx) < 6 && std::fabs(py - (hz - 180)) < 14;
        return win ? hex(0xffcf7a) : hex(0x3a3260) * (px < tx ? 1.15f : 0.9f);
      });
  // Quay wall.
  layer(
      s, {0, int(hz - 10), int(W * 0.75f), int(hz + 8)}, {0.65f},
      [&](float px, float py) {
        // The wall's lower side is at hz + 7, exactly where the water begins.
        return sdBox({px - W * 0.35f, py - hz}, {W * 0.37f, 7});
      },
      [&](float, float, float) { return hex(0x2a2240); });
  water(s, {hz + 7, H, hex(0x7a5a8a), hex(0x141a3a), 0.8f, 0.7f, 21});
  for (V2 w : windows) lightOnWater(s, w.x, hz + 8, 260, 6, hex(0xffc070), 0.4f, uint32_t(w.x));
  lightOnWater(s, tx, hz + 8, 300, 5, hex(0xffd080), 0.5f, 5);
  glitter(s, W * 0.78f, hz, H * 0.85f, 60, hex(0xffb080), 0.5f, 41);
  sailboat(s, {W * 0.82f, H * 0.68f}, 110, hex(0x2b2448), hex(0xd8c0c8), hex(0x1a1838), {0.75f}, 1042);
  sailboat(s, {W * 0.3f, H * 0.8f}, 170, hex(0x6a2f3a), hex(0xf0e0d8), hex(0x1e1a3a), {0.85f}, 1043);
  // A lamp post on the near jetty.
  float lx = W * 0.9f, ly = H * 0.88f;
  layer(
      s, {0, int(ly - 200), s.w, s.h}, {0.95f},
      [&](float px, float py) {
        float deck = sdBox({px - W * 0.8f, py - (ly + 8)}, {W * 0.35f, 8});
        // The fmod repeats one pile every 70 px: 1000 leaves 20 over, so centres fall at x = 15,
        // 85, 155 and so on.
        float pile = sdBox({std::fmod(px + 1000, 70.0f) - 35, py - (ly + 80)}, {6, 72});
        // A huge distance means empty, which removes the piles that would stand left of the deck's
        // end.
        if (px < W * 0.45f + 6) pile = 1e9f;
        float post = sdBox({px - lx, py - (ly - 90)}, {4, 90});
        return opUnion(opUnion(deck, pile), post);
      },
      [&](float px, float py, float) {
        float lamp = std::exp(-length({px - lx, py - (ly - 188)}) / 140);
        Color wood = hex(0x2e2234) * (1 + 0.15f * fbm2(px / 20, py / 5, 2, 3));
        return mix(wood, hex(0xb07850), lamp * 0.6f);
      });
  // The lamp is a layer of its own, so its flat bright colour is not mixed with the wood. It
  // overlaps the top of the post by 1 px.
  layer(
      s, boxAround({lx, ly - 188}, 14, 14), {0.95f},
      [&](float px, float py) {
        return sdCircle({px - lx, py - (ly - 188)}, 9);
      },
      [&](float, float, float) { return hex(0xfff0c0); });
  glow(s, {lx, ly - 188}, 28, hex(0xffc070), 0.9f, 0.05f);
  finishScene(s, 104);
}

void illust105(Scene& s) {
  const float W = float(s.w), H = float(s.h), hz = H * 0.48f;
  sky(s, {{0.0f, hex(0x081030)}, {0.3f, hex(0x142454)}, {0.48f, hex(0x3a5288)}});
  stars(s, {105, 700, hz, 1.0f});
  V2 moon{W * 0.62f, H * 0.2f};
  glow(s, moon, 160, hex(0x6a88c8), 0.4f);
  wispClouds(s, {105, H * 0.1f, H * 0.42f, 0.4f, 8.0f, 130, hex(0x9aaed8), hex(0x283a68), 0.55f});
  glow(s, moon, 50, hex(0xdde8ff), 0.6f);
  celestialDisc(s, moon, 52, hex(0xfbfbf4), hex(0xd8dcd8), true);
  // A far rock with a lonely beacon.
  ridge(
      s, {0.3f}, [&](float x) { return hz - 40 * std::exp(-std::pow((x - W * 0.18f) / 60, 2.0f)) - 3; },
      [&](float, float, float, float) { return hex(0x1a2748); }, hz + 2);
  water(s, {hz, H, hex(0x34507e), hex(0x081430), 0.7f, 1.1f, 33});
  // Rolling swells, larger as they come closer; moonlight catches their crests. Each swell
  // rises and dies away along its length so the rows do not read as stripes.
  const int rows = 8;
  // The divisions by rows - 1 need at least two rows.
  for (int i = 0; i < rows; ++i) {
    float t = float(i) / float(rows - 1);
    // Part square, part linear, so rows spread out as they approach: the first gap is about 7.5%
    // of the span and the last 21%.
    float base = lerp(hz + 60, H * 0.97f, t * t * 0.55f + t * 0.45f);
    float next = lerp(hz + 60, H * 0.97f,
                      std::min(1.0f, t + 1.0f / float(rows - 1)) * 0.45f +
                          std::pow(std::min(1.0f, t + 1.0f / float(rows - 1)), 2.0f) * 0.55f);
    float amp = lerp(5, 70, t * t);
    float wl = lerp(140, 520, t) * (0.8f + 0.4f * hashUnit(i, 0, 305));
    uint32_t seed = 300 + uint32_t(i);
    auto crest = [&](float x) {
      float ph = x / wl * 2 * kPi + float(i) * 2.3f;
      // Noise along the row makes some stretches swell and others lie flat. The fractional power
      // needs noise that is not negative.
      float swell = std::pow(fbm1(x / (wl * 1.3f), 2, seed + 7), 1.5f) * 1.8f;
      // Squaring the raised sine narrows the crests and widens the troughs; the inner sine makes
      // each wave lopsided.
      float wave = std::pow(0.5f + 0.5f * std::sin(ph + 0.6f * std::sin(ph)), 2.0f) * swell;
      return base - amp * wave - amp * 0.25f * (fbm1(x / (wl * 0.3f), 3, seed) - 0.5f);
    };
    // Each row ends 2 px below the next row's base line. The last has no successor, so 1e9 lets it
    // run off the bottom.
    ridge(
        s, {0.45f + 0.1f * t, 0.9f, 0.8f}, crest,
        [&](float x, float y, float below, float) {
          float path = std::exp(-std::pow((x - moon.x) / (80 + 180 * t), 2.0f));
          Color deep = mix(hex(0x172a56), hex(0x060d26), t * 0.7f + smoothstep(0, amp * 2 + 60, below) * 0.4f);
          float sheen = std::exp(-below / (amp * 0.5f + 6)) * (0.35f + 1.0f * path);
          Color c = mix(deep, hex(0x7a9ad0), clamp01(sheen));
          // Foam needs height: none where the crest rises less than 0.35 amp above base, full from
          // 0.7 amp.
          float tall = smoothstep(amp * 0.35f, amp * 0.7f, base - crest(x));
          float patch = smoothstep(0.55f, 0.7f, fbm1(x / 60, 3, seed + 3)) * tall;
          float foam = (1 - smoothstep(0, 2.5f + amp * 0.06f, below)) * patch;
          // Adds broken streaks trailing down the face under the solid lip of foam. The sum can
          // pass 1, hence the clamp below.
          foam += (1 - smoothstep(0, amp * 0.5f + 4, below)) * patch *
                  smoothstep(0.55f, 0.8f, fbm2(x / 6, y / 14, 3, seed)) * 0.6f;
          c = mix(c, hex(0xd4e0f6), clamp01(foam) * 0.85f);
          return c * (0.94f + 0.12f * fbm2(x / 80, y / 5, 3, seed + 1));
        },
        i < rows - 1 ? next + 2 : 1e9f);
  }
  glitter(s, moon.x, hz, H, 50, hex(0xdfe8ff), 0.8f, 51);
  finishScene(s, 105);
}
