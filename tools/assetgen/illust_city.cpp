/*
 * Paints five evening pictures of a city, with most positions taken from the scene's width and
 * height and most sizes fixed in pixels. Each scene starts with the sky, works roughly from far
 * shapes to near ones and ends with finishScene. A shape is usually one function that is negative
 * inside it, paired with another that colours a pixel; y grows downwards. Curves that several
 * shapes must follow, such as a hillside or a river, are shared lambdas, so the shapes stay
 * aligned. Rng is drawn once per object in loop order, while texture inside a shape comes from
 * seeded hashes and noise of the position.
 */
#include "illust_kit.h"
#include "illustrations.h"
#include "paint.h"

#include <cmath>
#include <vector>

// The city at dusk: one evening on the last tram, from the rooftops to the lights seen from the hill.

namespace {

// A row of far buildings along `base`: flat roofs, a few towers, scattered lit windows.
void skyline(Scene& s, float base, float minH, float maxH, Color wall, Color lit, float litShare, const Look& look,
             uint32_t seed) {
  Rng rng(seed);
  // The step is set inside the loop because widths are random. The narrowest building is 24 and
  // the deepest overlap 6, so x advances by at least 18 and the loop ends.
  for (float x = -10; x < float(s.w) + 10;) {
    float w = rng.range(24, 60), h = rng.range(minH, maxH);
    // About one building in eight becomes a tower, so the row can reach 1.7 times maxH.
    if (rng.uniform() < 0.12f) h *= 1.7f;
    float x0 = x, x1 = x + w, top = base - h;
    // One seed per building keeps its window pattern apart from its neighbours'. Drawing from rng
    // inside the pixel function instead would give a new value at every pixel.
    uint32_t ws = uint32_t(rng.next());
    float tone = rng.range(0.85f, 1.1f);
    rect(s, x0, top, x1, base + 2, look, [&](float px, float py, float) {
      // Windows sit in cells 7 wide and 9 high, counted from the building's top left corner. A
      // pixel 17 right and 24 down is in cell (2, 2) at offset (3, 6), which falls inside the
      // pane.
      int ix = int((px - x0) / 7), iy = int((py - top) / 9);
      float fx = std::fmod(px - x0, 7.0f), fy = std::fmod(py - top, 9.0f);
      bool win = fx > 2.5f && fx < 5.5f && fy > 3 && fy < 7 && py > top + 6;
      // Both hashes take the cell and not the pixel, so a whole window is lit or dark together;
      // the second one varies its brightness between 0.7 and 1.
      if (win && hashUnit(ix, iy, ws) < litShare) return lit * (0.7f + 0.3f * hashUnit(ix, iy, ws + 1));
      return wall * tone;
    });
    // The gap runs from an overlap of 6 to an opening of 2, so most neighbours touch or overlap
    // and little sky shows between them.
    x += w + rng.range(-6, 2);
  }
}

// Clay tiles in courses; `u` runs along the course, `v` down the slope.
Color roofTiles(float u, float v, Color dark, Color lit, uint32_t seed) {
  // Position within a course, 0 at its upper edge and nearly 1 at its lower one. fmod keeps the
  // sign of its input, so the added 100 keeps the result positive for v down to -1400.
  float course = std::fmod(v / 14 + 100, 1.0f);
  int row = int(std::floor(v / 14));
  // Odd rows shift by half a tile, so joints do not line up from one course to the next. The tile
  // index below repeats the same shift, which makes the shade change exactly at the joint.
  float along = std::fmod(u / 18 + 0.5f * float(row & 1) + 100, 1.0f);
  float tile = hashUnit(int(std::floor(u / 18 + 0.5f * float(row & 1))), row, seed);
  // Each course brightens downwards, darkens over the last 15 percent before a joint and varies by
  // up to 0.125 per tile. In the middle of an average tile this gives 0.35 + 0.275 = 0.625.
  float k = 0.35f + 0.55f * course - 0.25f * smoothstep(0.85f, 1.0f, along) + 0.25f * (tile - 0.5f);
  k += 0.15f * (fbm2(u / 30, v / 30, 2, seed + 1) - 0.5f);
  return mix(dark, lit, clamp01(k));
}

}  // namespace

void illust401(Scene& s) {
  const float W = float(s.w), H = float(s.h), hz = H * 0.47f;
  sky(s, {{0.0f, hex(0x2c3470)},
          {0.2f, hex(0x6a4c8c)},
          {0.36f, hex(0xd87a84)},
          {0.45f, hex(0xffb27a)},
          {0.5f, hex(0xffd08e)}});
  V2 sun{W * 0.72f, hz - 10};
  glow(s, sun, 190, hex(0xff9a6a), 0.5f);
  wispClouds(s, {401, H * 0.06f, H * 0.4f, 0.5f, 9.0f, 150, hex(0xffb49a), hex(0x5a3c78), 0.75f});
  // A second, smaller glow on the same centre comes after the clouds, so the sun's core is not
  // covered by them as the wide glow is.
  glow(s, sun, 40, hex(0xfff0c8), 0.7f);
  // The old town's skyline: a dome and two spires among the flat roofs.
  skyline(s, hz + 10, 30, 80, hex(0x6a5078), hex(0xffd08a), 0.15f, {0.2f}, 4011);
  float dx = W * 0.3f, dy = hz - 60;
  layer(
      s, boxAround({dx, dy - 60}, 80, 110), {0.25f},
      [&](float x, float y) {
        float drum = sdBox({x - dx, y - (dy + 30)}, {58, 40});
        // The half plane y - dy is negative above dy, so the intersection keeps only the upper
        // half of the ellipse. The drum starts 10 above dy and overlaps it, leaving no seam.
        float dome = opIntersect(sdEllipse({x - dx, y - dy}, {62, 80}), y - dy);
        float lantern = sdBox({x - dx, y - (dy - 92)}, {8, 16});
        float cross = opUnion(sdBox({x - dx, y - (dy - 122)}, {1.5f, 14}), sdBox({x - dx, y - (dy - 126)}, {7, 1.5f}));
        return opUnion(opUnion(drum, dome), opUnion(lantern, cross));
      },
      [&](float x, float y, float) {
        // Light comes from the sun on the right: the value is 0 at 45 left of the centre and 1 at
        // 45 right of it.
        float lit = clamp01(0.5f + (x - dx) / 90);
        Color c = mix(hex(0x5a4274), hex(0xc08a8a), lit * 0.8f);
        // Dark slots 9 wide repeat every 24 around the drum. The shape reaches only 62 left of dx,
        // so adding 300 keeps the fmod input positive.
        if (y > dy + 5 && std::fmod(x - dx + 300, 24.0f) < 9 && y < dy + 45) c = c * 0.6f;
        return c;
      });
  for (float sx : {W * 0.56f, W * 0.64f}) {
    float sh = sx < W * 0.6f ? 230 : 170;
    // The sides are straight up to 60 percent of the height and then run to a point. Splitting the
    // colour at sx gives two flat faces, the lighter one towards the sun.
    polygon(
        s,
        {{sx - 14, hz + 10}, {sx - 14, hz - sh * 0.6f}, {sx, hz - sh}, {sx + 14, hz - sh * 0.6f}, {sx + 14, hz + 10}},
        {0.3f}, [&](float x, float, float) { return x < sx ? hex(0x5e4676) : hex(0x6e5280); });
  }
  // The mist lies over the feet of the skyline, dome and spires, so it has to follow them and come
  // before the near roofs.
  mistBand(s, hz - 40, hz + 40, hex(0xf0a890), 0.35f, 4012);
  // Rows of roofs stepping down towards us, in the shade of the low sun.
  ridge(
      s, {0.4f}, [&](float x) { return hz + 30 + 10 * fbm1(x / 50, 2, 4018); },
      [&](float, float, float below, float) { return mix(hex(0x7a4a5a), hex(0x3a2430), smoothstep(0, 300, below)); });
  Rng rng(4013);
  const Color walls[] = {hex(0xd89a78), hex(0xe8c090), hex(0xc88870), hex(0xf0d0a8), hex(0xb87a6a)};
  // Nearer rows sit 95 lower and grow by 0.45, giving scales 1, 1.45 and 1.9. The walls darken
  // from 0.5 to 0.34 while the roofs brighten from 0.7 to 0.9.
  for (int row = 0; row < 3; ++row) {
    float base = hz + 70 + float(row) * 95;
    float scale = 1 + float(row) * 0.45f;
    for (float x = -30; x < W + 30;) {
      float w = rng.range(60, 100) * scale, h = rng.range(40, 70) * scale;
      Color wall = walls[rng.below(5)] * (0.5f - 0.08f * float(row));
      Color roof = mix(hex(0x8a3a2a), hex(0xc0583a), rng.uniform()) * (0.7f + 0.1f * float(row));
      house(s, {x + w * 0.5f, base + rng.range(-22, 22) * scale}, w, h, wall, roof, 0.3f, {0.4f + 0.15f * float(row)},
            uint32_t(rng.next()));
      if (rng.uniform() < 0.6f) {
        float cx = x + w * rng.range(0.25f, 0.75f);
        solidRect(s, cx - 5 * scale, base - h - 30 * scale, cx + 5 * scale, base - h + 5, {0.45f + 0.15f * float(row)},
                  roof * 0.8f);
      }
      // The overlap grows with the scale but stays below the narrowest house: at scale 1 the
      // smallest step is 60 - 18 = 42, so the row reaches the right edge.
      x += w + rng.range(-18, 4) * scale;
    }
  }
  // Our own roof: a tiled slope across the bottom, with a chimney and a pigeon on its ridge.
  auto edge = [&](float x) { return H * 0.78f + (x - W) * 0.22f + 3 * fbm1(x / 30, 2, 4014); };
  ridge(s, {0.9f}, edge, [&](float x, float, float below, float) {
    // Adding a fifth of the depth to x slants the tile columns, as on a slope seen at an angle;
    // the courses still follow the roof's edge.
    Color c = roofTiles(x + below * 0.2f, below, hex(0x5a2418), hex(0xd8704a), 4015);
    c = mix(c, hex(0xffc890), 0.35f * (1 - smoothstep(0, 30, below)));
    return c * (1 - 0.35f * smoothstep(0, 400, below));
  });
  float cx = W * 0.7f, cy = edge(cx) + 10;
  rect(s, cx - 34, cy - 150, cx + 34, cy, {0.95f}, [&](float x, float y, float) {
    // y - cy is negative inside the stack, so courses count 0, -1, -2 going up. The lowest bit
    // still alternates for negative numbers, which is enough to shift every other course by half a
    // brick.
    int course = int((y - cy) / 12);
    float off = (course & 1) ? 11.0f : 0.0f;
    // The smaller of the two offsets is near zero just after either a course line or an upright
    // joint, so one threshold draws both kinds of mortar.
    float mortar = std::min(std::fmod(y - cy + 1200, 12.0f), std::fmod(x + off + 1200, 22.0f));
    Color brick = mix(hex(0x6a2a20), hex(0xc06040),
                      clamp01(0.5f - (x - cx) / 60 + 0.2f * hashUnit(int(x + off) / 22, course, 7)));
    return mortar < 1.6f ? hex(0x3a2020) : brick;
  });
  solidRect(s, cx - 40, cy - 162, cx + 40, cy - 148, {0.95f}, hex(0x4a2a24));
  for (float px : {cx - 16, cx + 16}) solidRect(s, px - 8, cy - 190, px + 8, cy - 160, {0.95f}, hex(0x7a4030));
  // Smoke from the chimney, drifting with the evening breeze.
  light(s, {0, 0, s.w, int(cy)}, hex(0xc8a8b8), 0.05f, [&](float x, float y) {
    // t is 0 at the mouth of the pots and grows by 1 for every 500 pixels upwards; below the mouth
    // the smoke is zero.
    float t = (cy - 190 - y) / 500;
    if (t < 0) return 0.0f;
    // The plume starts over the right-hand pot and bends left faster as it rises while it widens.
    // At t = 0.5 it has drifted 220 * 0.25 + 20 = 75 pixels and its radius is 45.
    float cxs = cx + 16 - 220 * t * t - 40 * t;
    float r = 10 + 70 * t;
    float d = (x - cxs) / r;
    return 0.35f * std::exp(-d * d) * (1 - t) * smoothstep(0.3f, 0.7f, fbm2(x / 30, y / 30, 3, 4016));
  });
  birds(s, {W * 0.4f, H * 0.2f}, 7, 90, 9, hex(0x3a2a50), 4017);
  glow(s, sun, 300, hex(0xff8a5a), 0.12f);
  finishScene(s, 401);
}

void illust402(Scene& s) {
  const float W = float(s.w), H = float(s.h), hz = H * 0.58f;
  sky(s, {{0.0f, hex(0x1c3a64)},
          {0.25f, hex(0x3e6a8e)},
          {0.45f, hex(0xb0a0a0)},
          {0.56f, hex(0xf0b488)},
          {0.58f, hex(0xf8c898)}});
  glow(s, {W * 0.2f, hz - 20}, 180, hex(0xffa870), 0.4f);
  stars(s, {4020, 160, H * 0.3f, 0.6f});
  wispClouds(s, {402, H * 0.05f, H * 0.42f, 0.45f, 12.0f, 170, hex(0xf4b8a0), hex(0x3a4a70), 0.7f});
  crescentMoon(s, {W * 0.78f, H * 0.14f}, 26, {10, -8}, hex(0xfff4dc));
  glow(s, {W * 0.78f, H * 0.14f}, 40, hex(0x9ab0e0), 0.25f);
  birds(s, {W * 0.3f, H * 0.3f}, 5, 60, 7, hex(0x2a3450), 4028);
  skyline(s, hz - 40, 40, 130, hex(0x3a4a6c), hex(0xffcf80), 0.35f, {0.25f}, 4021);
  // The far embankment and water, seen through the arches.
  solidRect(s, -2, hz - 42, W + 2, hz - 30, {0.35f}, hex(0x2a3048));
  // This strip starts one pixel above the lower edge of the embankment and ends one pixel below
  // hz, so no sky shows at either seam. The noise is stretched twenty times wider than high, which
  // makes it read as ripples.
  rect(s, -2, hz - 31, W + 2, hz + 1, {0.3f}, [&](float x, float y, float) {
    return mix(hex(0xb89a9a), hex(0x6a6a88), smoothstep(hz - 31, hz, y)) * (0.92f + 0.1f * noise2(x / 40, y / 2, 4029));
  });
  // The bridge: a deck on stone arches, the tram halfway across.
  const float deck = hz - 70, span = W / 3.2f;
  layer(
      s, {0, int(deck - 12), s.w, int(hz + 1)}, {0.6f},
      [&](float x, float y) {
        // A plain band from the top of the parapet down to hz; the arches are then cut out of it.
        float body = std::max(deck - 10 - y, y - hz);
        // Rounding picks the nearest arch, so one ellipse serves for all of them. With W at 1600
        // the span is 500: x = 800 gives i = 1 and a centre at 700, open from 510 to 890 at the
        // waterline. The crown is 52 above hz, 18 below the deck.
        float i = std::round((x - span * 0.4f) / span);
        float cxA = span * 0.4f + i * span;
        float arch = sdEllipse({x - cxA, y - hz}, {span * 0.38f, 52});
        return opSubtract(body, arch);
      },
      [&](float x, float y, float) {
        float blocks = std::min(std::fmod(y + 400, 9.0f), std::fmod(x + 4 * float(int(y / 9) & 1) + 400, 16.0f));
        Color c = mix(hex(0x6a5a6a), hex(0xb0887a), clamp01(0.6f - (y - deck) / 120 + 0.1f * fbm2(x / 9, y / 9, 2, 1)));
        if (y < deck) c = hex(0x4a3a4a);
        return blocks < 1.2f ? c * 0.75f : c;
      });
  // Lamps along the parapet.
  for (int i = 0; i < 8; ++i) {
    // The reflections further down repeat this formula, so lamps and their streaks must be moved
    // together. The eight lamps run from 0.06 W to 0.935 W.
    float lx = W * (0.06f + 0.125f * float(i));
    streetLamp(s, {lx, deck - 10}, 46, hex(0x2a2434), hex(0xffd890), {0.6f}, 14);
  }
  // Overhead wire and the tram.
  layer(
      s, {0, int(deck - 80), s.w, int(deck - 60)}, {0.6f, 1, 0.5f, false},
      [&](float x, float y) { return std::fabs(y - (deck - 68 - 3 * std::cos((x - W * 0.5f) / W * 6))) - 0.8f; },
      [&](float, float, float) { return hex(0x2a2a3a); });
  float tx0 = W * 0.34f, tx1 = W * 0.78f, tTop = deck - 52;
  layer(
      s, {int(tx0) - 4, int(tTop) - 24, int(tx1) + 4, int(deck) - 8}, {0.65f},
      [&](float x, float y) {
        float body = sdRoundBox({x - (tx0 + tx1) * 0.5f, y - (tTop + deck - 12) * 0.5f},
                                {(tx1 - tx0) * 0.5f, (deck - 12 - tTop) * 0.5f}, 8);
        float pole = sdSegment({x, y}, {W * 0.56f, tTop}, {W * 0.6f, deck - 68}) - 1.2f;
        return opUnion(body, pole);
      },
      [&](float x, float y, float) {
        // The first match wins: pole, then windows, then roof strip, then body. Windows repeat
        // every 26 and are kept 8 away from both ends, so none is cut by the rounded corners.
        if (y < tTop) return hex(0x2a2a3a);
        float wx = std::fmod(x - tx0 + 1000, 26.0f);
        bool win = y > tTop + 7 && y < tTop + 25 && wx > 7 && wx < 21 && x > tx0 + 8 && x < tx1 - 8;
        if (win) return hex(0xffe2a0);
        if (y < tTop + 4) return hex(0x6a5a5a);
        // The shading factor belongs to the cream half only; the red below is flat. Cream falls
        // from full brightness at the left end to 0.85 at the right.
        return y > tTop + 30 ? hex(0xb83a30) : hex(0xd8c8a8) * (0.85f + 0.15f * clamp01((tx1 - x) / (tx1 - tx0)));
      });
  glow(s, {(tx0 + tx1) * 0.5f, tTop + 16}, 70, hex(0xffc870), 0.08f, 0.0f);
  glow(s, {tx1 + 2, deck - 22}, 8, hex(0xfff0c0), 0.9f, 0.0f);
  water(s, {hz, H, hex(0xb0889a), hex(0x14243e), 0.85f, 0.9f, 4022});
  // These streaks follow the water because it covers the same rows from hz down. They use seeds
  // 4023 to 4030, and the tram's reflection takes the next one.
  for (int i = 0; i < 8; ++i)
    lightOnWater(s, W * (0.06f + 0.125f * float(i)), hz + 2, 320, 5, hex(0xffc880), 0.45f, 4023 + uint32_t(i));
  lightOnWater(s, (tx0 + tx1) * 0.5f, hz + 2, 260, 40, hex(0xffd090), 0.3f, 4031);
  glitter(s, W * 0.2f, hz, H * 0.85f, 50, hex(0xffb880), 0.5f, 4032);
  // The stone embankment we stand on, with an iron railing and a mooring post.
  auto quay = [&](float x) { return H * 0.9f + (x - W) * 0.1f; };
  ridge(s, {0.95f}, quay, [&](float x, float y, float below, float) {
    float course = std::fmod(below + 400, 26.0f);
    float joint = std::fmod(x + 17 * float(int(below / 26) & 1) * 2 + 400, 70.0f);
    Color c = mix(hex(0x3a3442), hex(0x7a6a70), clamp01(0.6f - below / 200 + 0.15f * fbm2(x / 12, y / 12, 3, 4033)));
    return (course < 2 || joint < 2) ? c * 0.6f : c;
  });
  layer(
      s, {0, int(H * 0.7f), s.w, s.h}, {1.0f},
      [&](float x, float y) {
        float top = quay(x) - 70;
        float rail = std::fabs(y - top) - 2.5f;
        rail = std::max(rail, -(x - 0));
        // Posts are 4 wide and repeat every 64; the next step trims them to the space between the
        // rail and the stones.
        float post = std::fabs(std::fmod(x + 1000, 64.0f) - 32) - 2;
        post = std::max(post, std::max(top - y, y - quay(x)));
        float mid = std::max(std::fabs(y - (top + 30)) - 1.5f, 0.0f);
        return opUnion(opUnion(rail, post), mid);
      },
      [&](float, float, float) { return hex(0x1a1a24); });
  finishScene(s, 402);
}

void illust403(Scene& s) {
  const float W = float(s.w), H = float(s.h);
  // The walls, cobbles, rails, lamps and bunting all converge on this point, so moving it moves
  // the street as a whole.
  const V2 vp{W * 0.52f, H * 0.56f};
  sky(s, {{0.0f, hex(0x3a2c6a)}, {0.25f, hex(0xa85a7a)}, {0.4f, hex(0xf8a070)}, {0.56f, hex(0xffd49a)}});
  glow(s, {vp.x, vp.y - 40}, 120, hex(0xffc080), 0.5f);
  // Two rows of facades running to the vanishing point; their rooflines frame a strip of sky.
  struct Wall {
    float side;  // -1 left, +1 right
    float nearTop, nearBottom;
    uint32_t seed;
  };
  const Wall walls[] = {{-1, H * 0.02f, H * 0.95f, 4041}, {1, H * 0.1f, H * 0.92f, 4042}};
  const Color tones[] = {hex(0xd88a6a), hex(0xe8b080), hex(0xb86a5a), hex(0xc89a7a), hex(0xf0c8a0), hex(0xa86a6a)};
  for (const Wall& wl : walls) {
    // Each wall stops 46 short of the vanishing point, leaving an opening 92 wide for the end of
    // the street and the tram.
    float xNear = wl.side < 0 ? 0 : W, xFar = vp.x + wl.side * 46;
    // Depth is 0 at the picture's edge and 1 at the far end. On the right wall both differences
    // are negative, so the same quotient serves both sides.
    auto depth = [&](float x) { return clamp01((x - xNear) / (xFar - xNear)); };
    layer(
        s, {0, 0, s.w, s.h}, {0.7f},
        [&](float x, float y) {
          float t = (x - xNear) / (xFar - xNear);
          // Past either end of the wall a huge distance means outside, which keeps each wall on
          // its own side of the street.
          if (t < -0.01f || t > 1) return 1e9f;
          // The roofline steps a little at every house.
          float zz = 1 / (1 - 0.93f * clamp01(t));
          int house = int(zz * 1.6f);
          float step = (hashUnit(house, 0, wl.seed) - 0.5f) * 50 * (1 - t);
          float top = lerp(wl.nearTop + step, vp.y - 150, t);
          float bottom = lerp(wl.nearBottom, vp.y + 30, t);
          float dEdge = wl.side < 0 ? x - xFar : xFar - x;
          return std::max(std::max(top - y, y - bottom), dEdge);
        },
        [&](float x, float y, float) {
          float t = depth(x);
          // The house, step, top and bottom must be worked out exactly as in the shape function
          // above; otherwise the storeys would be measured from a different roofline than the one
          // drawn.
          float zz = 1 / (1 - 0.93f * t);
          int house = int(zz * 1.6f);
          float step = (hashUnit(house, 0, wl.seed) - 0.5f) * 50 * (1 - t);
          float top = lerp(wl.nearTop + step, vp.y - 150, t), bottom = lerp(wl.nearBottom, vp.y + 30, t);
          float v = (y - top) / (bottom - top);
          Color c = tones[hash2(house, 1, wl.seed) % 6] * lerp(wl.side < 0 ? 0.75f : 0.55f, 0.9f, t);
          // Windows on a grid in the wall's own coordinates: columns in depth, storeys in height.
          float col = zz * 6.5f, fc = col - std::floor(col);
          // Storeys count down from the eaves: 0 is blank wall with the cornice, 1 to 3 hold
          // windows and 4 the shop front. Halfway down, v = 0.5 gives storey 2.6, which lies
          // inside a window of storey 2.
          float storey = v * 5.2f, fs = storey - std::floor(storey);
          int ci = int(col), si = int(storey);
          // Window edges are softened by the size of a pixel in the wall's own units, so the
          // far windows, only a pixel or two wide, do not break into jagged stripes.
          float dc = std::fabs(1 / (1 - 0.93f * depth(x + 1)) - zz) * 6.5f + 1e-4f;
          float ds = 5.2f / std::max(1.0f, bottom - top);
          auto pulse = [](float f, float a, float b, float w) {
            // Close to 1 between a and b and one half exactly at each edge. As w grows beyond the
            // opening the peak sinks, so distant windows blend into the wall.
            return smoothstep(a - w, a + w, f) * (1 - smoothstep(b - w, b + w, f));
          };
          Color wallC = c * (0.92f + 0.12f * fbm2(x / 6, y / 6, 2, wl.seed));
          if (si == 0 && fs > 0.85f) wallC = c * 0.7f;  // a cornice under the eaves
          float shop = pulse(storey, 4.25f, 4.95f, ds) * pulse(fc, 0.12f, 0.88f, dc);
          float win = (si < 4 && si > 0) ? pulse(fc, 0.3f, 0.7f, dc) * pulse(fs, 0.25f, 0.8f, ds) : 0.0f;
          Color shopC = mix(hex(0xffb860), hex(0xfff0c0), clamp01(1 - fs * 1.2f + 0.3f)) *
                        (0.9f + 0.2f * hashUnit(ci, 9, wl.seed));
          Color winC = hashUnit(ci, si, wl.seed + 3) < 0.45f ? hex(0xffcf80) * (0.8f + 0.2f * t) : c * 0.45f;
          return mix(mix(wallC, winC, win), shopC, shop);
        });
  }
  // Cobbles and tram rails converging, wet enough to mirror the shop light.
  layer(
      s, {0, int(vp.y), s.w, s.h}, {0.85f}, [&](float, float y) { return vp.y + 28 - y; },
      [&](float x, float y, float) {
        float dy = std::max(1.0f, y - vp.y);
        float u = (x - vp.x) / dy;  // the same u along any line through the vanishing point
        float z = 1 / dy;
        // Rows are evenly spaced in distance, so they tighten towards the horizon: row 12 begins
        // at dy = 200 and the next boundary is 15 pixels above it, while at dy = 100 the boundary
        // after row 24 is only 4 away.
        float rows = z * 2400, fr = rows - std::floor(rows);
        float cols = u * 9 + 0.5f * float(int(rows) & 1), fcol = cols - std::floor(cols);
        float gap = std::min(std::min(fr, 1 - fr) * 3, std::min(fcol, 1 - fcol) * 2);
        Color c = mix(hex(0x3a2c3a), hex(0x6a4a4e), clamp01(0.4f + 0.5f * hashUnit(int(cols), int(rows), 4043)));
        c = c * (0.6f + 0.4f * smoothstep(0, 0.3f, gap));
        // A constant u is a straight line through the vanishing point, so these four values give
        // four converging rails. At dy = 300 they lie 36 and 84 pixels either side of the centre.
        float rail = std::min(std::fabs(u + 0.28f), std::fabs(u - 0.28f));
        rail = std::min(rail, std::min(std::fabs(u + 0.12f), std::fabs(u - 0.12f)));
        // In pixels the half width is 0.008 * dy + 0.6, so a rail stays visible far away and is
        // about 3 at dy = 300.
        if (rail < 0.008f + 0.6f / dy) c = mix(c, hex(0xffd8a0), 0.75f);
        float shine = std::exp(-std::pow(u / 0.35f, 2.0f)) * 0.25f +
                      std::exp(-std::pow((std::fabs(u) - 1.1f) / 0.4f, 2.0f)) * 0.35f;
        return mix(c, hex(0xffb070), shine * smoothstep(0.0f, 1.0f, (y - vp.y) / 300));
      });
  // The tram coming up the street, headlight on.
  float tw = 40, th = 46;
  rect(s, vp.x - tw * 0.5f, vp.y - th + 20, vp.x + tw * 0.5f, vp.y + 22, {0.7f}, [&](float x, float y, float) {
    float ly = y - (vp.y - th + 20);
    if (ly > 8 && ly < 22 && std::fabs(x - vp.x) < 15) return hex(0xffe0a0);
    return ly > 26 ? hex(0xb8403a) : hex(0xe8d8b8);
  });
  glow(s, {vp.x, vp.y + 14}, 10, hex(0xfff4d0), 0.9f, 0.0f);
  // Lamps down both pavements, smaller with distance.
  for (int i = 0; i < 6; ++i) {
    // Offset, foot and height are all divided by z, which keeps the lamps on lines through the
    // vanishing point. At z = 1 a lamp is 520 high; at the last, z = 8, it is 65.
    float z = 1 + float(i) * 1.4f;
    for (float side : {-1.0f, 1.0f}) {
      float x = vp.x + side * 300 / z, base = vp.y + 420 / z;
      streetLamp(s, {x, base}, 520 / z, hex(0x241a24), hex(0xffdca0), {0.8f}, 60 / z + 6);
    }
  }
  // Bunting strung across the street.
  for (int i = 0; i < 3; ++i) {
    float z = 1.3f + float(i) * 1.8f;
    float y0 = vp.y - 480 / z, half = 330 / z;
    // Each string has its own seed, so changing the flags on one leaves the colours of the others
    // alone.
    Rng rng(4044 + uint32_t(i));
    for (int k = 0; k < 11; ++k) {
      float t = (float(k) + 0.5f) / 11;
      float x = vp.x + (t * 2 - 1) * half;
      // The sine is zero at the ends and 1 in the middle, so the string sags by 60 / z at its
      // centre.
      float y = y0 + 60 / z * std::sin(t * kPi);
      float f = 16 / z;
      static const Color flags[] = {hex(0xe04a3a), hex(0xf0c040), hex(0x3a8ac0), hex(0xf0f0e0), hex(0x4ab070)};
      Color fc = flags[rng.below(5)];
      polygon(s, {{x - f * 0.6f, y}, {x + f * 0.6f, y}, {x, y + f * 1.2f}}, {0.75f},
              [&](float, float, float) { return fc; });
    }
  }
  finishScene(s, 403);
}

void illust404(Scene& s) {
  const float W = float(s.w), H = float(s.h);
  sky(s, {{0.0f, hex(0x0c1438)}, {0.4f, hex(0x243c78)}, {0.72f, hex(0x6a5a98)}, {0.9f, hex(0xd08a90)}});
  stars(s, {4051, 260, H * 0.55f, 0.7f});
  crescentMoon(s, {W * 0.82f, H * 0.12f}, 34, {14, -10}, hex(0xfff2d0));
  glow(s, {W * 0.82f, H * 0.12f}, 50, hex(0x8a98d8), 0.3f);
  // The clock tower seen from the tram stop at its foot: tall, narrowing upwards.
  const float cx = W * 0.42f;
  // Half the shaft's width, from 70 at the top of the picture to 140 at the bottom. At 0.2 H it is
  // 84, just inside the roof's 86. The cornice, ledge and windows read it too, so they follow the
  // taper.
  auto halfW = [&](float y) { return lerp(70, 140, clamp01(y / H)); };
  layer(
      s, {0, int(H * 0.08f), s.w, s.h}, {0.7f},
      [&](float x, float y) {
        float body = std::max(std::fabs(x - cx) - halfW(y), H * 0.2f - y);
        std::vector<V2> roof{{cx - 86, H * 0.2f}, {cx, H * 0.06f}, {cx + 86, H * 0.2f}};
        float cornice = sdBox({x - cx, y - H * 0.205f}, {halfW(H * 0.2f) + 14, 8});
        float ledge = sdBox({x - cx, y - H * 0.48f}, {halfW(H * 0.48f) + 10, 7});
        return opUnion(opUnion(body, sdPolygon({x, y}, roof)), opUnion(cornice, ledge));
      },
      [&](float x, float y, float) {
        float hw = halfW(y);
        float u = (x - cx) / hw;
        Color stone =
            mix(hex(0x4a3a5a), hex(0xc89a8a), clamp01(0.55f + 0.45f * u - 0.25f * smoothstep(H * 0.5f, H, y)));
        if (y < H * 0.2f) return mix(hex(0x2a4a4a), hex(0x5a9a8a), clamp01(0.5f + (x - cx) / 120));
        float course = std::fmod(y + 400, 22.0f);
        float joint = std::fmod(x - cx + 400 + 20 * float(int(y / 22) & 1), 40.0f);
        Color c = stone * (0.94f + 0.1f * fbm2(x / 8, y / 8, 2, 4052));
        // Tall arched windows down the shaft, lit from inside.
        float wy = std::fmod(y - H * 0.52f + 4000, 150.0f);
        // The inner fabs mirrors the shaft and the outer one measures from 0.45 of its half width,
        // giving two columns of windows. With hw at 105 they are centred 47 from the middle and 25
        // wide. They start below the ledge, clear of the clock.
        bool win = y > H * 0.52f && std::fabs(std::fabs(x - cx) - hw * 0.45f) < hw * 0.12f && wy > 30 && wy < 110;
        if (win) return wy < 40 ? hex(0xffb860) * 0.8f : hex(0xffcf7a);
        return (course < 1.5f || joint < 1.5f) ? c * 0.8f : c;
      });
  // The clock face, glowing.
  V2 cc{cx, H * 0.33f};
  const float R = 88;
  glow(s, cc, 110, hex(0xffd89a), 0.35f, 0.1f);
  layer(
      s, boxAround(cc, R + 14, R + 14), {0.7f, 1, 1, false},
      [&](float x, float y) {
        return sdCircle({x - cc.x, y - cc.y}, R + 10);
      },
      [&](float x, float y, float) {
        V2 p{x - cc.x, y - cc.y};
        float r = length(p);
        if (r > R) return hex(0x3a2a30);
        Color face = mix(hex(0xfff4d8), hex(0xf0c880), r / R);
        // With x first and y negated, the angle is 0 at twelve and grows clockwise, a quarter turn
        // at three.
        float a = std::atan2(p.x, -p.y);
        // remainder gives the signed angle to the nearest hour, and multiplying by r turns it into
        // pixels along the arc, so a mark keeps its width at any radius. Hour marks are tested
        // before the finer minute marks, which would otherwise show inside them.
        float tick = std::fabs(std::remainder(a, kPi / 6)) * r;
        if (r > R * 0.8f && r < R * 0.94f && tick < 3.5f) return hex(0x3a2a30);
        float minute = std::fabs(std::remainder(a, kPi / 30)) * r;
        if (r > R * 0.9f && r < R * 0.95f && minute < 1.2f) return hex(0x5a4a50);
        // Ten past seven: the minute hand at two, the hour hand past seven.
        V2 mh = rotate({0, -R * 0.78f}, 2 * kPi * 10 / 60),
           hh = rotate({0, -R * 0.5f}, 2 * kPi * (7 + 10.0f / 60) / 12);
        float hands = std::min(sdSegment(p, {0, 0}, mh) - 2.5f, sdSegment(p, {0, 0}, hh) - 4.5f);
        if (hands < 0 || r < 7) return hex(0x2a1e24);
        return face;
      });
  // Pigeons wheeling round the tower.
  birds(s, {W * 0.72f, H * 0.3f}, 9, 110, 10, hex(0x1a1a34), 4053);
  // Roofs and the tram stop shelter across the bottom.
  auto roofs = [&](float x) {
    // Blocks 90 wide are either level or raised by 40, with a little noise on top. The lit windows
    // below read the same curve, so they land 20 to 120 under their own roof.
    return H * 0.86f - 40 * (hashUnit(int(x / 90), 0, 4054) > 0.5f ? 1.0f : 0.0f) - 10 * fbm1(x / 40, 2, 4055);
  };
  ridge(s, {0.9f}, roofs,
        [&](float x, float y, float, float) { return hex(0x1c1a30) * (0.9f + 0.2f * fbm2(x / 10, y / 10, 2, 4056)); });
  Rng rng(4057);
  for (int i = 0; i < 10; ++i) {
    float x = rng.range(0, W), y = roofs(x) + rng.range(20, 120);
    solidRect(s, x - 8, y - 10, x + 8, y + 8, {0.92f, 1, 0, false}, hex(0xffc870) * rng.range(0.7f, 1.0f));
    glow(s, {x, y}, 14, hex(0xffa850), 0.3f, 0.0f);
  }
  layer(
      s, {0, 0, s.w, s.h}, {1.0f, 1, 0.7f, false},
      [&](float x, float y) {
        // Two straight wires cross the whole picture. Their slopes differ slightly, so the gap is
        // 0.04 H at the right edge and widens to the left.
        float w1 = std::fabs(y - (H * 0.62f + (x - W) * 0.35f)) - 1.0f;
        float w2 = std::fabs(y - (H * 0.66f + (x - W) * 0.33f)) - 1.0f;
        return std::min(w1, w2);
      },
      [&](float, float, float) { return hex(0x141428); });
  finishScene(s, 404);
}

void illust405(Scene& s) {
  const float W = float(s.w), H = float(s.h), hz = H * 0.5f;
  sky(s, {{0.0f, hex(0x060a20)}, {0.3f, hex(0x101c44)}, {0.45f, hex(0x3a3a6a)}, {0.5f, hex(0x8a5a6a)}});
  stars(s, {4061, 500, hz - 40, 0.8f});
  glow(s, {W * 0.5f, hz + 40}, 260, hex(0xff9a5a), 0.25f, 0.05f);
  // Far hills, then the plain of the city spread out below, its streets strung with lights.
  ridge(
      s, {0.2f}, [&](float x) { return hz - 16 - 24 * fbm1(x / 200, 3, 4062); },
      [&](float, float, float, float) { return hex(0x1a1a3a); }, hz + 4);
  ridge(
      s, {0.35f}, [&](float) { return hz; },
      [&](float x, float y, float below, float) {
        return mix(hex(0x1e1830), hex(0x0a0814), smoothstep(0, 300, below)) *
               (0.9f + 0.2f * fbm2(x / 40, y / 10, 2, 4063));
      });
  // The river, a dark curve catching the glow of the sky.
  auto river = [&](float y) { return W * 0.5f + 220 * std::sin((y - hz) / 180 + 0.6f) * (0.3f + (y - hz) / 400); };
  auto riverW = [&](float y) { return 3 + (y - hz) * 0.12f; };
  layer(
      s, {0, int(hz), s.w, int(H * 0.85f)}, {0.4f},
      [&](float x, float y) { return std::fabs(x - river(y)) - riverW(y); },
      [&](float x, float y, float) {
        float t = (y - hz) / (H * 0.35f);
        return mix(hex(0x6a4a6a), hex(0x0a0e1e), clamp01(t * 2.5f)) * (0.9f + 0.2f * noise2(x / 30, y / 3, 4069));
      });
  Rng rng(4064);
  auto lamp = [&](float x, float y, float b, Color c) {
    // Lamps grow from about 0.9 at the horizon to larger spots nearby. The bounds reach past four
    // radii, where exp(-16) is too small to see, so the cut leaves no square edge.
    float r = 0.9f + (y - hz) / 160;
    light(s, boxAround({x, y}, r * 4 + 3, r * 4 + 3), c, 0.1f, [&](float px, float py) {
      float q = ((px - x) * (px - x) + (py - y) * (py - y)) / (r * r);
      return b * std::exp(-q);
    });
  };
  const Color warm[] = {hex(0xffd080), hex(0xffb060), hex(0xfff0c0), hex(0xff9a50)};
  // These are candidates, not lamps: many are rejected below. Brightness and colour are drawn only
  // for those kept, so changing the test alters every lamp after the first different result.
  for (int i = 0; i < 9000; ++i) {
    float t = rng.uniform();
    // Squaring t crowds the lights towards the horizon: half of them fall in the first quarter of
    // the depth.
    float y = hz + 4 + t * t * (H * 0.33f);
    float x = rng.range(-20, W + 20);
    // Lights gather along streets: lines fanning out from the old town.
    float u = (x - W * 0.45f) / (y - hz + 30);
    float street = std::fabs(std::remainder(u * 6, 1.0f));
    // Avenues cross the view at growing intervals, at about 14, 34, 65 and 120 below the horizon,
    // so they spread apart towards us.
    float avenue = std::fabs(std::remainder((y - hz) / (12 + (y - hz) * 0.15f), 1.0f));
    // The smoothstep edges are reversed, giving 1 on a street and 0 at 0.12 away. Lights on a line
    // are all kept, and 15 percent of those between streets survive.
    float keep = 0.15f + 0.85f * std::max(smoothstep(0.12f, 0.0f, street), smoothstep(0.1f, 0.0f, avenue));
    if (std::fabs(x - river(y)) < riverW(y) + 2) keep = 0;
    if (rng.uniform() > keep) continue;
    lamp(x, y, rng.range(0.7f, 1.4f), warm[rng.below(4)]);
  }
  // The hilltop where Ines ends her round: grass, a bench, a lamp, a tree.
  auto hill = [&](float x) {
    // A low mound 60 high centred at a quarter of the width. The grass, bench, street lamp and its
    // pool of light are all placed from this curve.
    return H * 0.8f - 60 * std::exp(-std::pow((x - W * 0.25f) / 300, 2.0f)) + 8 * fbm1(x / 40, 3, 4065);
  };
  ridge(s, {0.9f}, hill, [&](float x, float y, float below, float) {
    Color c = mix(hex(0x24243a), hex(0x06060c), smoothstep(0, 90, below));
    return c * (0.85f + 0.3f * fbm2(x / 5, y / 20, 2, 4066));
  });
  grassBlades(s, 0, W, 160, 30, hex(0x080812), hex(0x2a2a44), {1.0f, 1.0f, 1.0f, false}, 4067, hill);
  // The bench's foot is 6 below the hill's edge, so the legs stand in the ground and not on its
  // outline.
  float bx = W * 0.56f, by = hill(bx) + 6;
  layer(
      s, boxAround({bx, by - 40}, 110, 50), {0.95f},
      [&](float x, float y) {
        float seat = sdBox({x - bx, y - (by - 34)}, {90, 4});
        float back1 = sdBox({x - bx, y - (by - 62)}, {90, 4});
        float back2 = sdBox({x - bx, y - (by - 76)}, {90, 4});
        float legs =
            std::min(sdBox({x - (bx - 78), y - (by - 18)}, {4, 18}), sdBox({x - (bx + 78), y - (by - 18)}, {4, 18}));
        float arms =
            std::min(sdBox({x - (bx - 86), y - (by - 56)}, {3, 24}), sdBox({x - (bx + 86), y - (by - 56)}, {3, 24}));
        return opUnion(opUnion(opUnion(seat, back1), opUnion(back2, legs)), arms);
      },
      [&](float x, float y, float) {
        return mix(hex(0x1a1420), hex(0x6a4a48), clamp01((x - bx + 100) / 500) * 0.6f) * (y < by - 50 ? 0.9f : 1.0f);
      });
  streetLamp(s, {W * 0.88f, hill(W * 0.88f) + 6}, 330, hex(0x141420), hex(0xffe0a0), {1.0f}, 70);
  light(s, {0, int(H * 0.6f), s.w, s.h}, hex(0xffc070), 0.0f, [&](float x, float y) {
    // Dividing x by 1.6 widens the pool of light: it falls to about 37 percent at 100 straight
    // down or 160 sideways. The test against the hill keeps it on the ground and out of the sky.
    float d = length({(x - W * 0.88f) / 1.6f, y - hill(W * 0.88f)}) / 200;
    return 0.12f * std::exp(-d * d * 4) * (y > hill(x) ? 1.0f : 0.0f);
  });
  roundTree(s, {W * 0.05f, H * 0.84f}, 520, 380, hex(0x06060c), hex(0x08080e), hex(0x181a30), {1.0f}, 4068);
  finishScene(s, 405);
}
