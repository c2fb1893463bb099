/*
 * Paints five winter scenes, numbered 701 to 705, into a caller's Scene. Helpers draw a
 * snow-capped house, a snowy spruce, a bare tree and the tone of a snow surface, and the scene
 * functions place them along ground lines given as lambdas from x to y. Shapes are distance
 * functions that are negative inside, so min joins two shapes and max keeps their common part.
 * Layers go down roughly from far to near, so reordering calls changes what hides what. Seeds are
 * constants or drawn from seeded generators, and each scene ends with finishScene.
 */
#include "illust_kit.h"
#include "illustrations.h"
#include "paint.h"

#include <cmath>
#include <vector>

// A snowed-in village: the baker's day from the oven before dawn to the lit tree in the square.

namespace {

// A cottage with a heavy cap of snow on its roof; `lit` windows glow.
void snowHouse(Scene& s, V2 base, float w, float h, Color wall, Color roof, float lit, Color snowLit, Color snowShade,
               const Look& look, uint32_t seed) {
  // One generator supplies the roof height and then the window seed, so the order of these two
  // draws fixes how a given seed looks.
  Rng rng(seed);
  float roofH = h * rng.range(0.7f, 0.95f);
  float eave = w * 0.62f;
  V2 apex{base.x, base.y - h - roofH};
  // The eaves reach 0.12 w past each wall, 13 pixels on a 110-pixel house, and the roof's lower
  // edge sits 4 pixels under the wall top so no gap shows.
  std::vector<V2> roofPoly{{base.x - eave, base.y - h + 4}, apex, {base.x + eave, base.y - h + 4}};
  float winSeed = rng.uniform() * 1000;
  rect(s, base.x - w * 0.5f, base.y - h, base.x + w * 0.5f, base.y, look, [&](float x, float y, float) {
    // Splits the wall into three columns and two rows, with a window in the middle of each cell.
    // The ix and iy tests drop a sample beyond the right or bottom edge, which would land in a
    // fourth column or third row.
    float gx = (x - (base.x - w * 0.5f)) / (w / 3), gy = (y - (base.y - h)) / (h / 2);
    int ix = int(gx), iy = int(gy);
    float fx = gx - float(ix), fy = gy - float(iy);
    bool win = fx > 0.28f && fx < 0.72f && fy > 0.25f && fy < 0.72f && ix < 3 && iy < 2;
    if (win) {
      // Hashing the cell gives all pixels of a window the same answer. With lit at 0 no window
      // glows, and at 0.85 roughly 85 in 100 do.
      bool on = hashUnit(ix, iy, uint32_t(winSeed)) < lit;
      bool bar = std::fabs(fx - 0.5f) < 0.03f || std::fabs(fy - 0.48f) < 0.03f;
      if (bar) return wall * 0.5f;
      return on ? mix(hex(0xffb050), hex(0xffe0a0), fy) : wall * 0.45f;
    }
    return wall * (x < base.x + w * 0.2f ? 1.0f : 0.82f) * (0.95f + 0.08f * fbm2(x / 5, y / 5, 2, seed));
  });
  polygon(s, roofPoly, look, [&](float x, float, float) { return roof * (x < base.x ? 1.0f : 0.8f); });
  // The snow cap: thick over the roof, drooping in soft lumps over the eaves.
  layer(
      s, boxOf(roofPoly, 16), look,
      [&](float x, float y) {
        // The cap is the roof grown by 5 pixels, cut off along a line that runs parallel to the
        // roof slope 14 pixels lower, plus or minus the lumps. Taking the larger of the two
        // distances keeps just the area inside both.
        float d = sdPolygon({x, y}, roofPoly);
        float lumps = 5 * std::sin(x / 9 + float(seed)) + 4 * (fbm1(x / 14, 2, seed) - 0.5f);
        float under = y - (apex.y + (std::fabs(x - base.x) / eave) * roofH) - (14 + lumps);
        return std::max(d - 5, under);
      },
      [&](float x, float y, float) {
        float k = clamp01(0.6f - (x - base.x) / (eave * 1.5f) - (y - apex.y) / (roofH * 3));
        return mix(snowShade, snowLit, k);
      });
}

// A spruce heavy with snow: a dark cone with white shelves on its tiers.
void snowySpruce(Scene& s, V2 base, float h, Color dark, Color snow, const Look& look, uint32_t seed) {
  // The tree comes first because the snow is laid over it. The shelves' half-width factor of 0.21
  // is half of the 0.42 given here, so changing one means changing the other.
  pineTree(s, base, h, h * 0.42f, dark, dark * 1.6f, look, seed);
  Rng rng(seed + 1);
  int tiers = 6;
  for (int i = 0; i < tiers; ++i) {
    // Runs from 0.1 at the top tier to 0.93 at the lowest, which puts the shelves from about 0.87
    // h down to 0.18 h above the base.
    float t = (float(i) + 0.6f) / float(tiers);
    float y = base.y - h * (0.95f - 0.82f * t);
    float half = h * 0.21f * (0.25f + 0.75f * t) * rng.range(0.85f, 1.0f);
    layer(
        s, boxAround({base.x, y}, half + 3, 10), look,
        [&](float x, float py) {
          float u = (x - base.x) / half;
          float top = y - 4 + std::fabs(u) * 6;
          float bottom = y + 3 + 2 * std::sin(x / 4);
          return std::max(std::max(top - py, py - bottom), std::fabs(x - base.x) - half);
        },
        [&](float x, float, float) { return snow * (x < base.x ? 1.0f : 0.85f); });
  }
}

// A bare winter tree: a trunk forking again and again into finer twigs.
void bareTree(Scene& s, V2 base, float height, Color col, const Look& look, uint32_t seed) {
  struct Branch {
    // The point where the branch starts. The angle next to it is in radians from straight up,
    // positive to the right.
    V2 a;
    float angle, length, width;
    int depth;
  };
  Rng rng(seed);
  // A stack instead of recursion: each branch is drawn, then pushes its children from its tip. The
  // trunk is depth 0 and starts upright.
  std::vector<Branch> todo{{base, 0.0f, height * 0.38f, height * 0.035f, 0}};
  while (!todo.empty()) {
    // A copy, since the pop destroys the element and later pushes may move the storage.
    Branch b = todo.back();
    todo.pop_back();
    V2 tip = b.a + V2{std::sin(b.angle), -std::cos(b.angle)} * b.length;
    float w0 = b.width, w1 = b.width * 0.7f;
    layer(
        s,
        boxAround((b.a + tip) * 0.5f, std::fabs(tip.x - b.a.x) * 0.5f + w0 + 2,
                  std::fabs(tip.y - b.a.y) * 0.5f + w0 + 2),
        look,
        [&](float x, float y) {
          V2 pa = V2{x, y} - b.a, ba = tip - b.a;
          // The nearest point on the branch as a fraction of its length, clamped so both ends are
          // round. The radius shrinks with it from w0 to w1, 70 percent of w0.
          float h = clamp01(dot(pa, ba) / dot(ba, ba));
          return length(pa - ba * h) - lerp(w0, w1, h);
        },
        [&](float, float, float) { return col; });
    // Stops the growth: depths 0 to 5 are drawn, which makes between 63 and 163 branches per tree.
    if (b.depth >= 5) continue;
    int kids = b.depth < 2 ? 2 : 2 + rng.below(2);
    for (int k = 0; k < kids; ++k) {
      float spread = rng.range(0.3f, 0.7f) * (k % 2 == 0 ? -1.0f : 1.0f);
      todo.push_back({tip, b.angle + spread, b.length * rng.range(0.62f, 0.78f), w1 * 0.72f, b.depth + 1});
    }
  }
}

// Untouched snow with soft drifts and a sparkle; light comes from `sunX`.
Color snowField(float x, float y, float below, float sunX, Color shade, Color lit, uint32_t seed) {
  float drift = fbm2(x / 160, y / 30, 3, seed);
  // The tone starts at 0.55, moves with the drifts, and loses 0.2 for each 720 pixels sideways
  // from sunX and 1 for each 2000 pixels of depth below the crest.
  float k = clamp01(0.55f + (drift - 0.5f) * 0.8f - 0.2f * std::fabs(x - sunX) / 720 - below / 2000);
  Color c = mix(shade, lit, k);
  // About three pixels in a thousand sparkle. Truncating to whole pixels makes samples within one
  // pixel agree.
  if (hashUnit(int(x), int(y), seed + 1) > 0.997f) c = c * 1.25f;
  return c;
}

}  // namespace

void illust701(Scene& s) {
  const float W = float(s.w), H = float(s.h);
  sky(s, {{0.0f, hex(0x0a1030)}, {0.3f, hex(0x1a2a5a)}, {0.5f, hex(0x3a4a7a)}});
  stars(s, {7011, 200, H * 0.3f, 0.6f});
  // The rest of the street, still asleep.
  for (int i = 0; i < 4; ++i) {
    // Houses at 0.62, 0.78, 0.94 and 1.10 W, each 8 pixels higher than the last, so the row
    // recedes to the right and runs off the edge.
    float x = W * (0.62f + 0.16f * float(i)), b = H * 0.55f - float(i) * 8;
    snowHouse(s, {x, b}, 110, 90, hex(0x3a3a5a), hex(0x2a2438), 0.1f, hex(0xb8c8e8), hex(0x6a7aa8), {0.45f},
              7012 + uint32_t(i));
  }
  // The bakery: timber and plaster, one wide window full of warm light.
  const float fx0 = -10, fx1 = W * 0.66f, fTop = H * 0.18f, fBase = H * 0.8f;
  rect(s, fx0, fTop, fx1, fBase, {0.75f}, [&](float x, float y, float) {
    // Upright beams 12 pixels wide repeat each 150 pixels. The 400 added to x keeps the fmod
    // result positive, because the wall begins at x = -10.
    bool beam = std::fmod(x + 400, 150.0f) < 12 || std::fabs(y - fTop - 20) < 10 || std::fabs(y - H * 0.42f) < 8;
    Color plaster = mix(hex(0x4a4660), hex(0x8a7a8a), clamp01(0.5f - (y - H * 0.6f) / 400));
    return beam ? hex(0x2a1e22) : plaster * (0.92f + 0.1f * fbm2(x / 8, y / 8, 2, 7016));
  });
  // Glow from the window warms the wall around it.
  const float wx0 = W * 0.06f, wx1 = W * 0.56f, wy0 = H * 0.47f, wy1 = H * 0.68f;
  light(s, {0, int(H * 0.3f), s.w, s.h}, hex(0xffa050), 0.05f, [&](float x, float y) {
    // Horizontal and vertical distance outside the window, both zero within it. The glow is 0.4
    // there and falls to about 0.15 at 60 pixels away. The window itself is painted afterwards, on
    // top.
    float dx = std::max(0.0f, std::max(wx0 - x, x - wx1)), dy = std::max(0.0f, std::max(wy0 - y, y - wy1));
    return 0.4f * std::exp(-(dx + dy) / 60);
  });
  rect(s, wx0, wy0, wx1, wy1, {0.75f, 1, 0.3f, false}, [&](float x, float y, float) {
    float gx = std::fmod(x - wx0, (wx1 - wx0) / 3), gy = std::fmod(y - wy0, (wy1 - wy0) / 2);
    if (gx < 5 || gy < 5) return hex(0x3a2418);
    Color inside = mix(hex(0xffe8b0), hex(0xffa040), clamp01((y - wy0) / (wy1 - wy0)));
    // Shelves of loaves behind the glass.
    float shelfY = std::fmod(y - wy0 + 1000, 60.0f);
    // Each 60-pixel shelf has its plank at 46 to 50. The loaves are ellipses centred at 36 with a
    // half-height of about 9.5, so they end near 45.5, resting just above the plank.
    if (shelfY > 46 && shelfY < 50) return hex(0x6a3a1a);
    float lx = std::fmod(x - wx0 + 1000, 44.0f) - 22, ly = shelfY - 36;
    if (shelfY < 46 && (lx * lx) / 300 + (ly * ly) / 90 < 1)
      return mix(hex(0x8a4a1a), hex(0xe0a050), clamp01(-ly / 10 + 0.3f));
    return inside;
  });
  // Snow heaped on the sill, and a lantern by the door.
  layer(
      s, {int(wx0 - 20), int(wy1 - 20), int(wx1 + 20), int(wy1 + 20)}, {0.8f},
      [&](float x, float y) {
        return std::max(std::fabs(x - (wx0 + wx1) * 0.5f) - (wx1 - wx0) * 0.5f - 12,
                        std::fabs(y - wy1 - 3) - 7 - 3 * std::sin(x / 11));
      },
      [&](float x, float, float) {
        return mix(hex(0xd8c8c8), hex(0xffe8d0), clamp01(0.7f - std::fabs(x - W * 0.3f) / 400));
      });
  rect(s, W * 0.59f, H * 0.52f, W * 0.66f, fBase, {0.8f},
       [&](float x, float y, float) { return mix(hex(0x3a2418), hex(0x6a4028), fbm2(x / 30, y / 3, 2, 7017)); });
  float lx = W * 0.62f, ly = H * 0.47f;
  layer(
      s, boxAround({lx, ly}, 18, 34), {0.8f},
      [&](float x, float y) {
        return opUnion(sdBox({x - lx, y - ly}, {10, 16}),
                       sdPolygon({x, y}, {{lx - 14, ly - 16}, {lx, ly - 30}, {lx + 14, ly - 16}}));
      },
      [&](float x, float y, float) {
        return (std::fabs(x - lx) < 7 && std::fabs(y - ly) < 12) ? hex(0xffe0a0) : hex(0x1a1418);
      });
  glow(s, {lx, ly}, 50, hex(0xffb060), 0.5f, 0.05f);
  // The hanging sign: a pretzel on a bracket.
  V2 sc{W * 0.72f, H * 0.33f};
  layer(
      s, boxAround(sc, 60, 70), {0.8f},
      [&](float x, float y) {
        V2 p{x, y};
        float bracket = opUnion(sdBox({x - (sc.x - 40), y - (sc.y - 58)}, {44, 3}),
                                sdBox({x - (W * 0.66f + 2), y - (sc.y - 50)}, {3, 14}));
        float chain = sdSegment(p, {sc.x, sc.y - 58}, {sc.x, sc.y - 34}) - 1.5f;
        V2 q{x - sc.x, y - sc.y};
        // Taking the absolute distance and subtracting 5 turns each solid ellipse into a ring
        // about 10 pixels thick.
        float loopL = std::fabs(sdEllipse(q - V2{-14, 4}, {20, 18})) - 5;
        float loopR = std::fabs(sdEllipse(q - V2{14, 4}, {20, 18})) - 5;
        float top = std::fabs(sdEllipse(q - V2{0, -10}, {30, 22})) - 5;
        // The max cuts the top ring to the part above q.y = -4, so it joins the two loops as an
        // arc.
        return opUnion(opUnion(bracket, chain), opUnion(opUnion(loopL, loopR), std::max(top, q.y + 4)));
      },
      [&](float x, float y, float) {
        // Splits the colours by height: the pretzel's top is near sc.y - 37, so the bracket and
        // most of the chain come out dark.
        return y > sc.y - 40 ? mix(hex(0xa06028), hex(0xe0a050), clamp01((sc.x - x) / 40 + 0.5f)) : hex(0x1a1418);
      });
  // The eaves overhead with icicles, and snow on the ground outside.
  auto eave = [&](float x) { return H * 0.12f + (x - W) * -0.02f; };
  layer(
      s, {0, 0, s.w, int(H * 0.25f)}, {0.9f},
      [&](float x, float y) {
        // Everything above the eave line is solid, and the icicles hang from it in 23-pixel cells,
        // 20 to 80 pixels long.
        float slab = y - eave(x);
        float i = std::floor(x / 23);
        float len = 20 + 60 * hashUnit(int(i), 0, 7018);
        float u = (x - (i + 0.5f) * 23) / 6;
        // The half-width is 6 at the root and zero at the tip. The second term of the max cuts off
        // the part above the eave, which the slab already covers.
        float icicle = std::max(std::fabs(u) * 6 - (1 - (y - eave(x)) / len) * 6, eave(x) - y);
        return std::min(slab, icicle);
      },
      [&](float x, float y, float) {
        if (y < eave(x) - 14) return hex(0x1a1424);
        if (y < eave(x)) return hex(0xc8d0f0);
        return mix(hex(0xd8e8ff), hex(0xffd8a0), clamp01((y - eave(x)) / 60));
      });
  auto ground = [&](float x) { return fBase - 6 + 8 * fbm1(x / 50, 2, 7019); };
  ridge(s, {0.95f}, ground, [&](float x, float y, float below, float) {
    Color c = snowField(x, y, below, W * 0.3f, hex(0x4a5a8a), hex(0xe8d8d8), 7020);
    // A pool of window light centred at 0.3 W, the same point passed to snowField, fading sideways
    // and with depth.
    float warm = std::exp(-std::pow((x - W * 0.3f) / 260, 2.0f)) * std::exp(-below / 120);
    c = mix(c, hex(0xffc890), warm * 0.6f);
    // Footprints to the door.
    for (int k = 0; k < 7; ++k) {
      // From the near end at t = 0 to the door at t = 1; the prints shrink from 16 to 7 and
      // alternate sides by 14 pixels.
      float t = float(k) / 6;
      V2 f{lerp(W * 0.4f, W * 0.62f, t) + ((k & 1) ? 14.0f : -14.0f), lerp(H * 0.98f, fBase + 10, t)};
      float sz = lerp(16, 7, t);
      if (length({(x - f.x) / (sz * 0.6f), (y - f.y) / (sz * 0.35f)}) < 1) c = c * 0.75f;
    }
    return c;
  });
  snowfall(s, 420, 0, H, 1.2f, 5, hex(0xffffff), 0.6f, 7021);
  finishScene(s, 701);
}

void illust702(Scene& s) {
  const float W = float(s.w), H = float(s.h), hz = H * 0.5f;
  sky(s, {{0.0f, hex(0x7a9ac8)}, {0.3f, hex(0xc8c0d8)}, {0.45f, hex(0xf8d0b8)}, {0.5f, hex(0xffe8c8)}});
  V2 sun{W * 0.25f, hz - 60};
  glow(s, sun, 170, hex(0xffd8a8), 0.5f);
  glow(s, sun, 30, hex(0xfffaf0), 0.8f);
  celestialDisc(s, sun, 24, hex(0xfffdf4), hex(0xfff0d0), false);
  // Snowy hills with dark forest behind the village.
  ridge(
      s, {0.2f}, [&](float x) { return hz - 80 - 60 * fbm1(x / 220, 3, 7031); },
      [&](float x, float y, float below, float) {
        return mix(snowField(x, y, below, sun.x, hex(0xa8b0d0), hex(0xf8f0f0), 7032), hex(0xe8e0e8), 0.3f);
      },
      hz + 10);
  Rng forest(7033);
  for (int i = 0; i < 60; ++i) {
    // Reuses the hills' noise, seed included, so the trees follow the skyline. With noise at 0.5
    // the crest is at hz - 110 and the trees stand between hz - 68 and hz - 28, on the slope.
    float x = forest.range(0, W), y = hz - 40 - 60 * fbm1(x / 220, 3, 7031) * 0.6f + forest.range(-10, 30);
    snowySpruce(s, {x, y}, forest.range(30, 55), hex(0x2a3a4a), hex(0xe8ecf4), {0.3f}, uint32_t(forest.next()));
  }
  auto slope = [&](float x) { return hz + 10 * fbm1(x / 100, 2, 7034) - 20 * std::sin(x / W * 3); };
  ridge(s, {0.4f}, slope, [&](float x, float y, float below, float) {
    return snowField(x, y, below, sun.x, hex(0x9aa8d0), hex(0xfff4ec), 7035);
  });
  // The village: a church and cottages, chimneys smoking straight up in the still air.
  const Color walls[] = {hex(0xc86a4a), hex(0xe8c890), hex(0x8a5a4a), hex(0xd8a070), hex(0x6a7a9a)};
  Rng rng(7036);
  std::vector<V2> chimneys;
  float cx = W * 0.62f;
  rect(s, cx - 22, hz - 110, cx + 22, hz + 20, {0.5f},
       [&](float x, float, float) { return hex(0xf0e8e0) * (x < cx ? 1.0f : 0.85f); });
  polygon(s, {{cx - 26, hz - 108}, {cx, hz - 200}, {cx + 26, hz - 108}}, {0.5f},
          [&](float x, float, float) { return hex(0x3a4a6a) * (x < cx ? 1.2f : 0.9f); });
  rect(s, cx - 6, hz - 90, cx + 6, hz - 70, {0.5f}, [&](float, float, float) { return hex(0x2a2a3a); });
  for (int i = 0; i < 11; ++i) {
    float x = W * (0.08f + 0.085f * float(i)) + rng.range(-10, 10);
    if (std::fabs(x - cx) < 40) x += 50;
    float b = slope(x) + 30 + rng.range(0, 40);
    float w = rng.range(50, 70);
    snowHouse(s, {x, b}, w, w * 0.6f, walls[rng.below(5)], hex(0x4a3a3a), 0.0f, hex(0xfff8f0), hex(0xb0b8d8), {0.5f},
              uint32_t(rng.next()));
    // Only remembered here; drawing waits until all the cottages are done, so none of them covers
    // a chimney or its smoke.
    if (rng.uniform() < 0.7f) chimneys.push_back({x + w * 0.2f, b - w * 0.6f - w * 0.45f});
  }
  for (V2 c : chimneys) {
    solidRect(s, c.x - 3, c.y - 8, c.x + 3, c.y + 6, {0.5f}, hex(0x4a3a3a));
    light(s, {int(c.x - 60), 0, int(c.x + 60), int(c.y)}, hex(0xe8e4ec), 0.05f, [&](float x, float y) {
      // 0 at the chimney mouth and 1 at 300 pixels above it. On the way the plume's width grows
      // from 3 to 19 pixels, it drifts 20 to the right and it thins out.
      float t = (c.y - y) / 300;
      float d = (x - c.x - 20 * t * t) / (3 + 16 * t);
      return 0.28f * std::exp(-d * d) * (1 - t) * smoothstep(0.3f, 0.7f, fbm2(x / 12, y / 20, 3, uint32_t(c.x)));
    });
  }
  // The fields: a fence running down and away, long blue shadows on the snow.
  auto field = [&](float x) { return hz + 110 + 10 * fbm1(x / 90, 2, 7037); };
  ridge(s, {0.8f}, field, [&](float x, float y, float below, float) {
    Color c = snowField(x, y, below, sun.x, hex(0x8a98c8), hex(0xfff6ee), 7038);
    // Dividing by the distance below hz - 40 makes the furrows converge on one point. They are
    // about 24 pixels apart at hz + 110 and 63 at hz + 360. The field starts lower than that
    // point, so the divisor stays positive.
    float furrow = 0.5f + 0.5f * std::sin((x - W * 0.5f) / (y - hz + 40) * 40);
    return c * (0.94f + 0.06f * furrow);
  });
  for (int i = 0; i < 9; ++i) {
    // 0 at the nearest post and 1 at the farthest; height and width shrink along it, and mixing t
    // with its square makes the spacing uneven, so the fence line curves.
    float t = float(i) / 8;
    float x = lerp(W * 0.95f, W * 0.35f, t * t * 0.6f + t * 0.4f);
    float y = lerp(H * 0.98f, field(0) + 20, t);
    float h = lerp(120, 20, t), w = lerp(9, 2, t);
    solidRect(s, x - w, y - h, x + w, y, {0.9f}, hex(0x4a3a30));
    solidRect(s, x - w - 1, y - h - 4, x + w + 1, y - h + 2, {0.9f}, hex(0xfffaf4));
    // The last post has no successor. The rail repeats the post formulas for the next t, so a
    // change to x, y or h must be made in both places.
    if (i < 8) {
      float t2 = float(i + 1) / 8;
      V2 a{x, y - h * 0.7f}, b{lerp(W * 0.95f, W * 0.35f, t2 * t2 * 0.6f + t2 * 0.4f),
                               lerp(H * 0.98f, field(0) + 20, t2) - lerp(120, 20, t2) * 0.7f};
      layer(
          s,
          {int(std::min(a.x, b.x)) - 3, int(std::min(a.y, b.y)) - 3, int(std::max(a.x, b.x)) + 3,
           int(std::max(a.y, b.y)) + 3},
          {0.9f},
          [&](float px, float py) {
            return sdSegment({px, py}, a, b) - lerp(3, 0.8f, t);
          },
          [&](float, float, float) { return hex(0x4a3a30); });
    }
  }
  // A sleigh's runners curving in from the village, and two bare oaks by the fence.
  layer(
      s, {0, int(field(0) - 10), s.w, s.h}, {0.85f, 0.5f, 0.0f, false},
      [&](float x, float y) {
        float t = clamp01((y - field(0)) / (H - field(0)));
        float mid = lerp(W * 0.55f, W * 0.05f, t) + 80 * std::sin(t * 3);
        // Distance of each runner track from the middle line, 4 pixels far off and 60 close up;
        // the min below draws both tracks as one shape.
        float gauge = lerp(4, 60, t);
        return std::min(std::fabs(x - mid - gauge), std::fabs(x - mid + gauge)) - lerp(0.5f, 5, t);
      },
      [&](float, float, float) { return hex(0x7a88c0); });
  bareTree(s, {W * 0.82f, field(W * 0.82f) + 40}, 300, hex(0x3a3038), {0.85f}, 7040);
  bareTree(s, {W * 0.15f, field(W * 0.15f) + 20}, 200, hex(0x4a4048), {0.8f}, 7041);
  birds(s, {W * 0.7f, H * 0.22f}, 4, 60, 8, hex(0x3a3a50), 7039);
  finishScene(s, 702);
}

void illust703(Scene& s) {
  const float W = float(s.w), H = float(s.h), hz = H * 0.42f;
  sky(s, {{0.0f, hex(0x3a7ad0)}, {0.3f, hex(0x8ab8e8)}, {0.42f, hex(0xe0eef8)}});
  glow(s, {W * 0.85f, H * 0.06f}, 150, hex(0xffffff), 0.4f);
  ridge(
      s, {0.2f}, [&](float x) { return hz - 120 * ridged1(x / 240, 5, 7041); },
      [&](float x, float y, float below, float) {
        return mix(snowField(x, y, below, W, hex(0x8aa0d0), hex(0xffffff), 7042), hex(0xd8e4f4), 0.4f);
      },
      hz + 4);
  // Spruces ringing the pond, heavy with snow.
  Rng rng(7043);
  for (int i = 0; i < 26; ++i) {
    float x = rng.range(-20, W + 20), h = rng.range(90, 200);
    snowySpruce(s, {x, hz + 40 + rng.range(0, 30)}, h, hex(0x1a3a38), hex(0xf4f8ff), {0.45f}, uint32_t(rng.next()));
  }
  ridge(
      s, {0.5f}, [&](float x) { return hz + 50 + 8 * fbm1(x / 60, 2, 7044); },
      [&](float x, float y, float below, float) {
        return snowField(x, y, below, W, hex(0xa0b0d8), hex(0xffffff), 7045);
      });
  // The frozen pond: dark clear ice in the middle, frosted at the edges, skate marks looping across.
  const V2 pc{W * 0.5f, H * 0.7f};
  // The half-width of 0.62 W is more than half the picture, so the pond runs off both sides.
  const V2 pr{W * 0.62f, H * 0.17f};
  layer(
      s, boxAround(pc, pr.x + 4, pr.y + 4), {0.6f},
      [&](float x, float y) {
        return sdEllipse({x - pc.x, y - pc.y}, pr) + 14 * (fbm1(x / 50, 2, 7046) - 0.5f);
      },
      [&](float x, float y, float d) {
        float r = length({(x - pc.x) / pr.x, (y - pc.y) / pr.y});
        Color ice = mix(hex(0x2a5a8a), hex(0x8ac0e0), smoothstep(0.3f, 1.0f, r));
        ice = mix(ice, hex(0xe8f4ff), smoothstep(-30, 0, d) * 0.8f);
        // Where the noise crosses 0.5 this is near zero, which gives thin wandering lines; lace
        // limits them to patches.
        float cracks = std::fabs(fbm2(x / 90, y / 30, 3, 7047) - 0.5f);
        float lace = smoothstep(0.55f, 0.7f, fbm2(x / 140, y / 60, 2, 7051));
        ice = mix(ice, hex(0xffffff), 0.45f * (1 - smoothstep(0.0f, 0.006f, cracks)) * lace);
        // Loops left by skaters.
        for (int k = 0; k < 3; ++k) {
          V2 c{pc.x + (float(k) - 1) * 130, pc.y + 10 * float(k)};
          // Multiplying y by 3.2 flattens the circle as if seen at a low angle: the first loop has
          // a half-width of 90 but a half-height of only 28.
          float ring = std::fabs(length({(x - c.x) / 1.0f, (y - c.y) * 3.2f}) - (90 + 20 * float(k)));
          if (ring < 1.2f) ice = mix(ice, hex(0xffffff), 0.6f);
        }
        float sheen = std::exp(-std::pow((x - W * 0.7f) / 60, 2.0f)) * 0.3f;
        return mix(ice, hex(0xffffff), sheen);
      });
  // A red sled left on the bank, and the near snow with deep drifts.
  auto bank = [&](float x) { return H * 0.88f + 40 * std::sin(x / W * 3 + 1) + 8 * fbm1(x / 40, 2, 7048); };
  ridge(s, {0.95f}, bank, [&](float x, float y, float below, float) {
    return snowField(x, y, below, W, hex(0x98a8d8), hex(0xffffff), 7049);
  });
  V2 sl{W * 0.3f, bank(W * 0.3f) + 30};
  layer(
      s, boxAround(sl, 120, 50), {0.98f},
      [&](float x, float y) {
        V2 p{x, y};
        float deck = sdRoundBox({x - sl.x, y - (sl.y - 34)}, {90, 9}, 4);
        float runner = std::min(sdCapsule(p, {sl.x - 90, sl.y}, {sl.x + 80, sl.y}, 4),
                                std::fabs(length({x - (sl.x + 80), y - (sl.y - 20)}) - 20) - 4);
        runner = std::min(runner,
                          std::max(std::fabs(length({x - (sl.x + 80), y - (sl.y - 20)}) - 20) - 4, -(x - sl.x - 80)));
        float struts = std::min(sdBox({x - (sl.x - 50), y - (sl.y - 16)}, {3, 14}),
                                sdBox({x - (sl.x + 40), y - (sl.y - 16)}, {3, 14}));
        return opUnion(deck, opUnion(std::max(runner, -(x - sl.x - 80) - 100), struts));
      },
      [&](float, float y, float) { return y < sl.y - 24 ? hex(0xc8302a) : hex(0x5a2a24); });
  // A snowman keeping watch by the ice: three balls, a scarf, a hat and a carrot.
  const V2 sm{W * 0.14f, bank(W * 0.14f) + 60};
  const float r0 = 62, r1 = 44, r2 = 31;
  // Each ball overlaps the one under it, by 14 and then 10 pixels, so the stack has no gaps.
  const V2 c0{sm.x, sm.y - r0}, c1{sm.x + 3, sm.y - 2 * r0 - r1 + 14}, c2{sm.x + 5, c1.y - r1 - r2 + 10};
  // The lambdas capture c and r, which are structured bindings; standard C++ allows that from
  // C++20.
  for (auto [c, r] : {std::pair{c0, r0}, std::pair{c1, r1}, std::pair{c2, r2}}) {
    layer(
        s, boxAround(c, r + 3, r + 3), {0.97f},
        [&](float x, float y) {
          return sdCircle({x - c.x, y - c.y}, r);
        },
        [&](float x, float y, float) {
          float k = clamp01(0.75f - (x - c.x) / r * 0.35f - (y - c.y) / r * 0.35f);
          return mix(hex(0x8a9ad0), hex(0xffffff), k);
        });
  }
  layer(
      s, boxAround({c1.x, c1.y - r1 + 4}, r1, 30), {0.98f},
      [&](float x, float y) {
        float band = sdRoundBox({x - c1.x, y - (c1.y - r1 + 8)}, {r1 * 0.75f, 7}, 5);
        float tail = sdRoundBox(rotate({x - (c1.x + 18), y - (c1.y - r1 + 30)}, 0.2f), {7, 20}, 4);
        return opUnion(band, tail);
      },
      [&](float x, float, float) { return std::fmod(x + 400, 12.0f) < 6 ? hex(0xd83a3a) : hex(0xf0e0c0); });
  rect(s, c2.x - 22, c2.y - r2 - 34, c2.x + 22, c2.y - r2 + 6, {0.98f},
       [&](float, float, float) { return hex(0x1a1a24); });
  solidRect(s, c2.x - 34, c2.y - r2 + 2, c2.x + 34, c2.y - r2 + 9, {0.98f}, hex(0x1a1a24));
  polygon(s, {{c2.x - 4, c2.y - 2}, {c2.x - 38, c2.y + 4}, {c2.x - 4, c2.y + 6}}, {0.98f},
          [&](float, float, float) { return hex(0xf08a2a); });
  for (V2 e : {V2{c2.x - 12, c2.y - 10}, V2{c2.x + 8, c2.y - 11}})
    disc(s, e, 3.2f, {0.98f, 1, 0, false}, hex(0x1a1a24));
  for (float by : {c1.y - 12, c1.y + 10, c0.y - 20}) disc(s, {c1.x - 2, by}, 4, {0.98f, 1, 0, false}, hex(0x2a2a34));
  blade(s, {c1.x - r1 + 6, c1.y - 6}, {c1.x - r1 - 50, c1.y - 46}, 5, hex(0x4a3026), hex(0x6a4a3a), {0.98f});
  blade(s, {c1.x + r1 - 6, c1.y - 6}, {c1.x + r1 + 46, c1.y - 30}, 5, hex(0x4a3026), hex(0x6a4a3a), {0.98f});
  snowySpruce(s, {W * 0.92f, H * 1.01f}, 520, hex(0x12302c), hex(0xf8fbff), {1.0f}, 7050);
  finishScene(s, 703);
}

void illust704(Scene& s) {
  const float W = float(s.w), H = float(s.h), hz = H * 0.58f;
  sky(s, {{0.0f, hex(0x6a7ab8)}, {0.3f, hex(0xd0a8b8)}, {0.5f, hex(0xffc898)}, {0.58f, hex(0xffe0b0)}});
  V2 sun{W * 0.55f, hz - 40};
  glow(s, sun, 200, hex(0xffb878), 0.55f);
  glow(s, sun, 36, hex(0xfff8e0), 0.9f);
  // A snowy slope rising to the left, the birch wood standing on it.
  auto ground = [&](float x) { return hz + (W - x) * 0.08f + 10 * fbm1(x / 80, 2, 7051); };
  ridge(s, {0.6f}, ground, [&](float x, float y, float below, float) {
    Color c = snowField(x, y, below, sun.x, hex(0x8a90c8), hex(0xfff0e0), 7052);
    return mix(c, hex(0xffd8b0), 0.4f * std::exp(-below / 40));
  });
  // Birches from far to near; each casts a long blue shadow towards us.
  struct Birch {
    float x, w;
    // From 0.3 for the far trees to 1 for the nearest. It sets how low the trunk stands, how its
    // shadow is drawn and how much haze covers the bark.
    float depth;
  };
  std::vector<Birch> birches;
  Rng rng(7053);
  // Order matters: the trees are painted as listed, so the far ones must be added first.
  for (int i = 0; i < 14; ++i) birches.push_back({rng.range(-20, W + 20), rng.range(6, 14), 0.3f});
  for (int i = 0; i < 5; ++i) birches.push_back({rng.range(0, W), rng.range(22, 40), 0.7f});
  birches.push_back({W * 0.12f, 74, 1.0f});
  birches.push_back({W * 0.86f, 58, 1.0f});
  for (const Birch& b : birches) {
    // A depth of 0.7 puts the foot about 217 pixels under the ground line, and a depth of 1 puts
    // it 380 under.
    float base = ground(b.x) + lerp(0, 380, (b.depth - 0.3f) / 0.7f);
    // The shadow first, fanning away from the sun across the snow.
    layer(
        s, {0, int(base - 4), s.w, s.h}, {0.6f, 0.4f * b.depth, 0.0f, false},
        [&](float x, float y) {
          float t = (y - base) / (H - base + 1);
          if (t < 0) return 1e9f;
          // The shift grows with the tree's offset from the sun, so shadows fan out: for a trunk
          // 100 pixels to the right it is another 150 at t = 1.
          float cx = b.x + (b.x - sun.x) * t * 1.5f;
          return std::fabs(x - cx) - b.w * (0.5f + 1.2f * t);
        },
        [&](float, float, float) { return hex(0x4a4a9a); });
    uint32_t seed = uint32_t(b.x * 10);
    layer(
        s, {int(b.x - b.w - 4), 0, int(b.x + b.w + 4), int(base + 4)}, {b.depth},
        [&](float x, float y) {
          float c = b.x + 4 * (fbm1(y / 120, 2, seed) - 0.5f);
          return std::max(std::fabs(x - c) - b.w * 0.5f, y - base);
        },
        [&](float x, float y, float) {
          // About -1 to 1 across the trunk. Where u and the sun's offset have the same sign, their
          // product below is positive, which picks the side facing the sun.
          float u = (x - b.x) / (b.w * 0.5f);
          float round = clamp01(0.7f - 0.5f * u);
          Color bark = mix(hex(0x9a98b0), hex(0xfff4ea), round);
          // Dark lenticels in short horizontal dashes, rougher near the foot.
          float dash = fbm2(x / (b.w * 0.6f), y / 3, 2, seed + 1);
          // Lowers the dash threshold from 0.72 to 0.52 over the last three trunk widths, so the
          // foot gets more dark marks.
          float foot = smoothstep(base - b.w * 3, base, y);
          if (dash > 0.72f - foot * 0.2f) bark = hex(0x2a2a30);
          // Backlit edge towards the sun.
          if (u * (sun.x - b.x) > 0 && std::fabs(u) > 0.8f) bark = mix(bark, hex(0xffd8a0), 0.6f);
          return mix(bark, hex(0xe8c8c0), (1 - b.depth) * 0.5f);
        });
  }
  // Fine twigs high up, a lace against the bright sky.
  Rng twig(7054);
  for (const Birch& b : birches) {
    if (b.depth < 0.5f) continue;
    for (int k = 0; k < 6; ++k) {
      float y = twig.range(0, H * 0.3f);
      V2 a{b.x, y};
      float side = twig.uniform() < 0.5f ? -1.0f : 1.0f;
      V2 tip{b.x + side * twig.range(40, 110), y - twig.range(30, 90)};
      layer(
          s, {int(std::min(a.x, tip.x)) - 3, int(y) - 3, int(std::max(a.x, tip.x)) + 3, int(tip.y) + 3},
          {b.depth, 0.55f, 0.5f, false},
          [&](float x, float yy) {
            return sdSegment({x, yy}, a, tip) - lerp(1.2f, 0.1f, clamp01(std::fabs(x - a.x) / 160));
          },
          [&](float, float, float) { return hex(0x5a4450); });
    }
  }
  snowfall(s, 60, H * 0.1f, H * 0.9f, 1, 2.5f, hex(0xfff4e0), 0.5f, 7055);
  finishScene(s, 704);
}

void illust705(Scene& s) {
  const float W = float(s.w), H = float(s.h), hz = H * 0.6f;
  sky(s, {{0.0f, hex(0x060c28)}, {0.35f, hex(0x1a2a5a)}, {0.55f, hex(0x3a4a7a)}, {0.6f, hex(0x5a5a8a)}});
  stars(s, {7061, 300, H * 0.4f, 0.8f});
  crescentMoon(s, {W * 0.2f, H * 0.12f}, 30, {12, -8}, hex(0xfff4d8));
  // Houses around the square, every window lit for the evening.
  Rng rng(7062);
  const Color walls[] = {hex(0x8a4a4a), hex(0x9a8a6a), hex(0x5a5a7a), hex(0x7a5a4a), hex(0x6a7a6a)};
  for (int row = 0; row < 2; ++row) {
    // No increment in the header: the body moves x on by the house width and a gap, so a row holds
    // as many houses as it takes to cross the picture.
    for (float x = -30; x < W + 30;) {
      float w = rng.range(90, 140) * (1 + 0.3f * float(row));
      float b = hz - 20 + float(row) * 70 + rng.range(-8, 8);
      snowHouse(s, {x + w * 0.5f, b}, w, w * 0.7f, walls[rng.below(5)] * (0.55f + 0.1f * float(row)), hex(0x2a2030),
                0.85f, hex(0xc8d0f0), hex(0x5a6a9a), {0.4f + 0.2f * float(row)}, uint32_t(rng.next()));
      x += w + rng.range(10, 40);
    }
  }
  // The square, trodden snow lit warm by the windows.
  auto square = [&](float x) { return hz + 70 + 6 * fbm1(x / 50, 2, 7063); };
  ridge(s, {0.7f}, square, [&](float x, float y, float below, float) {
    Color c = snowField(x, y, below, W * 0.5f, hex(0x3a4a7a), hex(0xa8b0d8), 7064);
    float warm = std::exp(-std::pow((x - W * 0.5f) / 220, 2.0f)) * std::exp(-below / 300);
    return mix(c, hex(0xffb070), warm * 0.5f);
  });
  // The great fir in the middle, strung with lights and a star on top.
  const V2 tb{W * 0.5f, H * 0.86f};
  const float th = H * 0.6f;
  snowySpruce(s, tb, th, hex(0x123024), hex(0xd0dcf0), {0.8f}, 7065);
  Rng bulbs(7066);
  const Color lightsCol[] = {hex(0xffd070), hex(0xff6a4a), hex(0x8ad0ff), hex(0xfff0c0)};
  for (int i = 0; i < 110; ++i) {
    float t = bulbs.uniform();
    // Garlands spiral down the tree.
    float y = tb.y - th * (0.92f - 0.8f * t);
    // Nearly the same width formula as the shelves in snowySpruce, so a change to the tree's
    // outline there needs a matching change here.
    float half = th * 0.21f * (0.2f + 0.8f * t);
    // A sine over 38 radians gives about six full swings from side to side, which read as one
    // spiral garland; the 0.9 keeps the bulbs inside the outline.
    float x = tb.x + half * std::sin(t * 38 + bulbs.range(-0.2f, 0.2f)) * 0.9f;
    Color c = lightsCol[bulbs.below(4)];
    glow(s, {x, y}, 4, c, 0.7f, 0.0f);
    disc(s, {x, y}, 2.2f, {0.8f, 1, 0, false}, screen(c, hex(0x808080)));
  }
  V2 star{tb.x, tb.y - th - 6};
  polygon(s, translated(starPolygon(5, 24, 10), star), {0.8f, 1, 0.5f, false},
          [&](float, float, float) { return hex(0xfff0a0); });
  glow(s, star, 50, hex(0xffd070), 0.6f, 0.1f);
  glow(s, {tb.x, tb.y - th * 0.4f}, 200, hex(0xffa050), 0.18f, 0.02f);
  // A lamp post and a bench in front, snow collecting on both.
  streetLamp(s, {W * 0.12f, H * 0.97f}, 430, hex(0x101420), hex(0xffe0a0), {1.0f}, 70);
  ridge(
      s, {1.0f}, [&](float x) { return H * 0.95f + 14 * std::sin(x / 60) * 0.3f + 6 * fbm1(x / 30, 2, 7067); },
      [&](float x, float y, float below, float) {
        return snowField(x, y, below, W * 0.12f, hex(0x2a3a6a), hex(0x8a9ac8), 7068);
      });
  snowfall(s, 700, 0, H, 1.0f, 4.5f, hex(0xffffff), 0.55f, 7069);
  finishScene(s, 705);
}
