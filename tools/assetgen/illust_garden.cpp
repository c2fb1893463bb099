/*
 * Paints five garden pictures, each by one function that fills a Scene from the sky forward to the
 * nearest plants. Order matters because later calls cover earlier ones, so far things come first
 * and finishScene comes last. Shapes are signed distances, negative inside, with a second lambda
 * giving the colour at a point, and y grows downwards. These lambdas capture locals by reference,
 * so they are good only while the drawing call runs. The pictures share no state beyond the small
 * helpers at the top, and noise and random generators are seeded within each picture.
 */
#include "illust_kit.h"
#include "illustrations.h"
#include "paint.h"

#include <cmath>
#include <vector>

// The walled garden: a gardener's summer day, from the gate at morning to supper under the apple tree.

namespace {

// Old brick in a running bond, weathered unevenly.
Color brickWall(float x, float y, float light, uint32_t seed) {
  // Bricks are 30 by 14 units, and odd courses shift by half a brick. At y = 20 the course is 1,
  // so x = 0 lands 15 units into its brick. Callers can scale the coordinates to resize the bond:
  // illust804 passes x * 3, which makes each brick 10 pixels wide on the page.
  int course = int(std::floor(y / 14));
  float off = (course & 1) ? 15.0f : 0.0f;
  // fmod keeps the sign of its first argument, so the added 3000 keeps both remainders from going
  // negative for coordinates a little left of or above the origin. A negative remainder would pass
  // the mortar test below and paint solid mortar.
  float bx = std::fmod(x + off + 3000, 30.0f), by = std::fmod(y + 3000, 14.0f);
  int brick = int(std::floor((x + off) / 30));
  // The hash depends on the brick index, the course and the seed, not on the pixel, so the tone is
  // not speckled. The noise in the mix below uses seed + 1 and a 60-unit scale, so weathering
  // drifts across many bricks.
  float tone = hashUnit(brick, course, seed);
  Color c = mix(hex(0x8a3a2a), hex(0xd07a50),
                clamp01(0.3f + 0.5f * tone + 0.25f * (fbm2(x / 60, y / 60, 2, seed + 1) - 0.5f)));
  // Mortar replaces the brick colour before the light is applied, so joints darken together with
  // the bricks around them.
  if (bx < 2 || by < 2) c = hex(0xc8b8a0) * 0.8f;
  return c * light;
}

// A clipped hedge along top(x): a dense, finely textured green with a lit top.
template <class Top>
void hedge(Scene& s, const Look& look, Color dark, Color lit, uint32_t seed, float yEnd, Top&& top) {
  // The highlight falls with depth under the top edge. With the leaf noise at its middle value of
  // 0.5, k is 0.75 at the edge and reaches 0 at 120 pixels down, and clamp01 holds it there. yEnd
  // sets where the hedge stops; callers pass 1e9f when later layers will cover its foot.
  ridge(
      s, look, top,
      [&](float x, float y, float below, float) {
        float leaves = fbm2(x / 4, y / 4, 3, seed);
        float k = clamp01(0.75f - below / 160 + (leaves - 0.5f) * 0.6f);
        return mix(dark, lit, k);
      },
      yEnd);
}

// A flower spike: a stem with florets crowded towards the tip (delphinium, foxglove, hollyhock).
void flowerSpike(Scene& s, V2 base, float h, float w, Color petal, const Look& look, uint32_t seed) {
  // base is the foot of the stem, and the tip sits h above it with a sideways lean of up to 8% of
  // the height. One generator feeds the lean and then each floret, so an extra draw anywhere
  // changes everything drawn after it.
  Rng rng(seed);
  V2 tip{base.x + rng.range(-0.08f, 0.08f) * h, base.y - h};
  blade(s, base, tip, w * 0.12f, hex(0x2a4a1a), hex(0x6a9a3a), look);
  int n = 26;
  for (int i = 0; i < n; ++i) {
    // t starts at 0.35, which leaves the lower third of the stem bare. Florets are laid from the
    // bottom up, so higher ones overlap lower ones.
    float t = lerp(0.35f, 1.0f, float(i) / float(n - 1));
    // Scatter narrows towards the tip, from 0.3 w either side at t = 0.35 to 0.04 w at t = 1,
    // which gives the spike its taper.
    V2 c{lerp(base.x, tip.x, t) + rng.range(-0.4f, 0.4f) * w * (1.1f - t), lerp(base.y, tip.y, t)};
    // Before the random factor the radius falls from about 0.31 w at the lowest floret to 0.15 w
    // at the tip.
    float r = w * 0.34f * (1.15f - 0.7f * t) * rng.range(0.8f, 1.2f);
    Color col = petal * rng.range(0.8f, 1.1f);
    blossom(s, c, r, col, mix(col, hex(0xffffff), 0.5f), look, uint32_t(rng.next()));
  }
}

}  // namespace

// The view beyond the gate is painted in full first, then the wall goes over it with a hole cut in
// its shape, so the garden shows through the arch. The door, roses, near ground and pots follow
// because they stand in front of the wall.
void illust801(Scene& s) {
  const float W = float(s.w), H = float(s.h);
  sky(s, {{0.0f, hex(0x8ab8e0)}, {0.4f, hex(0xc8e0f0)}, {0.6f, hex(0xf0f0e0)}});
  // Beyond the gate: lawn, borders and a big tree in the morning sun.
  const float gx = W * 0.5f, gTop = H * 0.3f, gBase = H * 0.8f, gHalf = W * 0.27f;
  glow(s, {gx + 80, H * 0.3f}, 200, hex(0xfff8e0), 0.4f);
  roundTree(s, {gx + 90, H * 0.6f}, 380, 300, hex(0x4a3a2a), hex(0x3a7a2a), hex(0xb0d870), {0.3f}, 8011);
  // The hedge runs down to 0.62 H while the lawn begins at 0.6 H, so the two overlap and no sky
  // shows between them.
  hedge(s, {0.3f}, hex(0x2a5a22), hex(0x7aa848), 8012, H * 0.62f,
        [&](float x) { return H * 0.54f + 4 * std::sin(x / 20); });
  ridge(
      s, {0.4f}, [&](float) { return H * 0.6f; },
      [&](float x, float y, float below, float) {
        // Mowing stripes widen with distance below the lawn's top edge, from 20 pixels at the edge
        // to 140 pixels 100 lower, which makes them appear to run away from the viewer. Taking
        // floor before the parity test keeps the stripes even on both sides of gx.
        float stripe = (int(std::floor((x - gx) / (20 + below * 1.2f))) & 1) ? 1.0f : 0.9f;
        return mix(hex(0x9ac860), hex(0x5a9a3a), smoothstep(0, 300, below)) * stripe *
               (0.95f + 0.08f * fbm2(x / 6, y / 6, 2, 8013));
      });
  // The 5 passed along with this array in the next call equals its number of colours, so change
  // both together.
  const Color border[] = {hex(0xf05a8a), hex(0xffd040), hex(0xb070e0), hex(0xffffff), hex(0xff8a3a)};
  flowers(s, 260, H * 0.7f, 2, 6, border, 5, 8014, [&](float) { return H * 0.6f; });
  // The stone path through the gate.
  layer(
      s, {0, int(H * 0.6f), s.w, s.h}, {0.5f},
      [&](float x, float y) {
        float t = (y - H * 0.6f) / (H * 0.4f);
        // The path's half-width grows from 20 at its far end to 170 at the bottom of the picture,
        // passing 95 halfway. Taking the larger of the two distances keeps just the part below 0.6
        // H.
        return std::max(std::fabs(x - gx) - lerp(20, 170, t), H * 0.6f - y);
      },
      [&](float x, float y, float) {
        float t = (y - H * 0.6f) / (H * 0.4f);
        // Dividing by a row height that itself grows from 6 to 50 spaces the joints wider towards
        // the viewer, so the stones look foreshortened.
        float row = std::floor((y - H * 0.6f) / lerp(6, 50, t));
        float fr = std::fmod((y - H * 0.6f) / lerp(6, 50, t), 1.0f);
        // Odd rows shift by half a stone so that the upright joints do not line up. The added 100
        // keeps fmod's argument positive left of the centre line.
        float fc = std::fmod((x - gx) / lerp(10, 80, t) + 0.5f * float(int(row) & 1) + 100, 1.0f);
        Color c = mix(hex(0xb8a890), hex(0xe8dcc0), hashUnit(int((x - gx) / lerp(10, 80, t)), int(row), 8015));
        return (fr < 0.08f || fc < 0.05f) ? c * 0.6f : c;
      });
  // The wall, with its arched opening, ivy and climbing roses.
  auto opening = [&](float x, float y) {
    // The ellipse is centred where the straight sides end, at gTop + gHalf * 0.5, and the box runs
    // from that same height down to gBase. Both are gHalf wide to each side, so arch and sides
    // meet without a step. Move one and the other must follow.
    float arch = sdEllipse({x - gx, y - gTop - gHalf * 0.5f}, {gHalf, gHalf});
    float rectPart =
        sdBox({x - gx, y - (gTop + gHalf * 0.5f + gBase) * 0.5f}, {gHalf, (gBase - gTop - gHalf * 0.5f) * 0.5f});
    return opUnion(arch, rectPart);
  };
  // Negating the opening turns its inside into the outside, so the wall covers everything except
  // the arch. The second term ends the wall at gBase.
  layer(
      s, {0, 0, s.w, int(gBase + 1)}, {0.85f}, [&](float x, float y) { return std::max(-opening(x, y), y - gBase); },
      [&](float x, float y, float) {
        float reveal = -opening(x, y);
        Color c = brickWall(x, y, 0.85f - 0.35f * smoothstep(0, 30, reveal) * (x < gx ? 1.0f : 0.4f), 8016);
        // Ivy spills down from the top.
        float ivy = smoothstep(0.55f, 0.7f, fbm2(x / 40, y / 50, 3, 8017) + 0.25f * (1 - y / H) - 0.1f);
        // The height term makes ivy thicker near the top. Noise of 0.5 gives 0.65 at y = 0, well
        // into the ramp, but 0.45 at y = 0.8 H, below its start, so the same noise leaves bare
        // brick there.
        if (ivy > 0) c = mix(c, mix(hex(0x1a3a14), hex(0x6a9a3a), fbm2(x / 5, y / 5, 2, 8018)), ivy);
        return c;
      });
  // The door, open inwards, its planks warm in the sun.
  polygon(s,
          {{gx + gHalf - 4, gTop + gHalf * 0.5f},
           {gx + gHalf * 0.45f, gTop + gHalf * 0.8f},
           {gx + gHalf * 0.45f, gBase - 30},
           {gx + gHalf - 4, gBase}},
          {0.8f}, [&](float x, float y, float) {
            float plank = std::fmod(x + 400, 22.0f);
            Color c = mix(hex(0x3a5a6a), hex(0x6a9aa8),
                          clamp01((x - gx) / gHalf) * 0.7f + 0.1f * fbm2(x / 30, y / 3, 2, 8019));
            return plank < 2 ? c * 0.6f : c;
          });
  // Climbing roses round the arch.
  Rng rng(8020);
  for (int i = 0; i < 90; ++i) {
    // The angle is measured from straight up, so 0 is the crown of the arch. The range goes a
    // little past horizontal on both sides, which lets the roses turn down towards the gate's
    // sides.
    float a = rng.range(-kPi * 0.55f, kPi * 0.55f);
    float r = gHalf + rng.range(10, 70);
    V2 c{gx + std::sin(a) * r, gTop + gHalf * 0.5f - std::cos(a) * r};
    // About a third of the clumps leave the arc and are placed beside the opening instead, on
    // either side with equal chance, stopping 100 above the base.
    if (rng.uniform() < 0.35f)
      c = {gx + (rng.uniform() < 0.5f ? -1.0f : 1.0f) * (gHalf + rng.range(10, 60)), rng.range(gTop, gBase - 100)};
    // The leaf disc goes down first so that a blossom, when there is one, sits on green.
    disc(s, c, rng.range(10, 18), {0.88f}, mix(hex(0x2a4a1a), hex(0x5a8a3a), rng.uniform()));
    if (rng.uniform() < 0.6f)
      blossom(s, c, rng.range(7, 12), mix(hex(0xf06080), hex(0xffc0c8), rng.uniform()), hex(0xffe080), {0.9f},
              uint32_t(rng.next()));
  }
  // Pots by the threshold, and the near path.
  auto ground = [&](float x) { return gBase + 2 * std::sin(x / 30); };
  // The near ground is laid after the wall and the far path and before the pots, because it covers
  // what lies below it.
  ridge(s, {0.9f}, ground, [&](float x, float y, float below, float) {
    float n = fbm2(x / 40, y / 12, 3, 8021);
    return mix(hex(0x7a6a58), hex(0xc8b8a0), clamp01(0.6f - below / 400 + (n - 0.5f) * 0.4f));
  });
  for (float px : {W * 0.12f, W * 0.88f}) {
    float py = H * 0.93f;
    polygon(s, {{px - 70, py - 120}, {px + 70, py - 120}, {px + 52, py}, {px - 52, py}}, {1.0f},
            [&](float x, float, float) { return mix(hex(0x8a3a22), hex(0xe08a5a), clamp01(0.6f - (x - px) / 120)); });
    solidRect(s, px - 76, py - 132, px + 76, py - 116, {1.0f}, hex(0xc8724a));
    // Seeding from the pot's position gives the two pots different planting. The position depends
    // on the scene's width, so a new width also changes the leaves.
    Rng leaf{uint32_t(px)};
    for (int k = 0; k < 22; ++k) {
      V2 c{px + leaf.range(-70, 70), py - 130 - leaf.range(0, 120)};
      disc(s, c, leaf.range(12, 24), {1.0f}, mix(hex(0x2a5a1a), hex(0x8ac050), leaf.uniform()));
      if (leaf.uniform() < 0.4f) blossom(s, c, 10, hex(0xfff0f0), hex(0xffd040), {1.0f}, uint32_t(leaf.next()));
    }
  }
  finishScene(s, 801);
}

// The border is built in three rows from back to front over the hedge, bench and grass. Each row
// lays its foliage before its flower spikes, so the stems rise in front of their own leaves and
// the next row hides their feet.
void illust802(Scene& s) {
  const float W = float(s.w), H = float(s.h);
  sky(s, {{0.0f, hex(0x4a8ad8)}, {0.3f, hex(0x8abce8)}, {0.45f, hex(0xd0e8f4)}});
  puffCloud(s, {W * 0.7f, H * 0.14f}, 80, 8031, hex(0xffffff), hex(0xb8c8e0));
  // A tall yew hedge closes the view; the herbaceous border rises in front of it.
  hedge(s, {0.4f}, hex(0x1a3a1e), hex(0x4a7a3a), 8032, 1e9f,
        [&](float x) { return H * 0.3f + 6 * std::sin(x / 30) + 4 * fbm1(x / 20, 2, 8033); });
  // A bench in a niche of the hedge.
  float bx = W * 0.62f, by = H * 0.58f;
  layer(
      s, boxAround({bx, by}, 110, 60), {0.5f},
      [&](float x, float y) {
        float seat = sdBox({x - bx, y - by}, {95, 5});
        float back = sdBox({x - bx, y - (by - 36)}, {95, 22});
        float legs =
            std::min(sdBox({x - (bx - 80), y - (by + 22)}, {5, 22}), sdBox({x - (bx + 80), y - (by + 22)}, {5, 22}));
        return opUnion(opUnion(seat, back), legs);
      },
      [&](float x, float y, float) {
        // The bench back ends at by - 14 and the seat starts at by - 5, so the limit at by - 12
        // puts slats on the back and leaves the seat and legs plain.
        bool slat = std::fmod(x + 400, 14.0f) < 4 && y < by - 12;
        return slat ? hex(0x9aa8a0) : hex(0xe8f0e8) * (0.85f + 0.1f * fbm2(x / 20, y / 4, 2, 8034));
      });
  ridge(
      s, {0.5f}, [&](float x) { return H * 0.62f + 4 * fbm1(x / 30, 2, 8035); },
      [&](float x, float y, float, float) { return hex(0x4a7a2a) * (0.8f + 0.3f * fbm2(x / 5, y / 5, 2, 8036)); });
  // The border: clumps of foliage with spikes of delphinium, foxglove and hollyhock.
  Rng rng(8037);
  const Color spikes[] = {hex(0x4a6ae8), hex(0x8a5ae0), hex(0xf080c0), hex(0xffffff), hex(0xff6a8a), hex(0xfff0a0)};
  for (int row = 0; row < 3; ++row) {
    // The three rows stand at 0.70, 0.83 and 0.96 of the height, with scales of 1, 1.5 and 2, so
    // nearer plants are both lower and larger.
    float base = H * (0.7f + 0.13f * float(row));
    float scale = 1 + 0.5f * float(row);
    Look look{0.55f + 0.15f * float(row)};
    // Foliage has its own generator, so changing the number of clumps leaves the positions and
    // colours of the spikes alone.
    Rng foliage(8038 + uint32_t(row));
    for (int k = 0; k < 30; ++k) {
      // Clumps may be centred up to 20 pixels outside either side, so the border runs off the
      // picture instead of ending at its edge.
      V2 c{foliage.range(-20, W + 20), base - foliage.range(0, 30) * scale};
      disc(s, c, foliage.range(18, 34) * scale, look, mix(hex(0x2a4a1a), hex(0x7aa848), foliage.uniform()));
    }
    // Nearer rows hold fewer spikes, 8, then 7, then 6, because each one is larger.
    int count = 8 - row;
    for (int k = 0; k < count; ++k) {
      // Each spike gets an equal slot and a random place inside it, which avoids both gaps and a
      // regular rhythm. With 8 spikes the first falls between 1.25% and 11.25% of the width.
      float x = (float(k) + rng.range(0.1f, 0.9f)) / float(count) * W;
      // The 6 given to below must match the number of colours in spikes, or the index may run past
      // the array or miss its last entries.
      flowerSpike(s, {x, base}, rng.range(220, 330) * scale, rng.range(34, 44) * scale, spikes[rng.below(6)], look,
                  uint32_t(rng.next()));
    }
  }
  const Color small[] = {hex(0xffffff), hex(0xffd040), hex(0xff8ab0)};
  flowers(s, 120, H, 4, 14, small, 3, 8039, [&](float) { return H * 0.86f; });
  // Bees and a butterfly among the flowers.
  Rng bees(8040);
  for (int i = 0; i < 6; ++i) {
    V2 c{bees.range(W * 0.1f, W * 0.9f), bees.range(H * 0.35f, H * 0.7f)};
    layer(
        s, boxAround(c, 12, 10), {0.9f, 1, 0, false},
        [&](float x, float y) {
          return sdEllipse({x - c.x, y - c.y}, {7, 4.5f});
        },
        [&](float x, float, float) { return std::fmod(x - c.x + 30, 5.0f) < 2.2f ? hex(0x2a1a10) : hex(0xffc020); });
    layer(
        s, boxAround({c.x, c.y - 6}, 10, 6), {0.9f, 0.6f, 0, false},
        [&](float x, float y) {
          return std::min(sdEllipse({x - c.x + 3, y - c.y + 6}, {4, 3}), sdEllipse({x - c.x - 3, y - c.y + 6}, {4, 3}));
        },
        [&](float, float, float) { return hex(0xffffff); });
  }
  V2 bf{W * 0.3f, H * 0.42f};
  layer(
      s, boxAround(bf, 40, 30), {0.9f},
      [&](float x, float y) {
        // Folding x with fabs mirrors the shape, so one upper and one lower wing describe both
        // sides.
        V2 p{std::fabs(x - bf.x), y - bf.y};
        float upper = sdEllipse(rotate(p - V2{16, -8}, -0.5f), {18, 12});
        float lower = sdEllipse(rotate(p - V2{12, 12}, 0.6f), {11, 8});
        float body = sdEllipse({x - bf.x, y - bf.y}, {2.5f, 14});
        return opUnion(opUnion(upper, lower), body);
      },
      [&](float x, float y, float) {
        float r = length({x - bf.x, y - bf.y});
        // Colour goes by distance from the centre: dark within 6 pixels for the body, orange
        // across the wings, then dark again between 22 and 28 for the wing edges.
        return r < 6 ? hex(0x2a1a10) : mix(hex(0xff8a20), hex(0x2a1a10), smoothstep(22, 28, r));
      });
  finishScene(s, 802);
}

// The glasshouse is one layer whose shape and colours depend on the same few measurements, with
// the door, steps, lawn and foreground laid over it.
void illust803(Scene& s) {
  const float W = float(s.w), H = float(s.h);
  sky(s, {{0.0f, hex(0x5a9ad8)}, {0.35f, hex(0xa8d0ec)}, {0.55f, hex(0xf0f0e8)}});
  glow(s, {W * 0.15f, H * 0.15f}, 200, hex(0xfff8e0), 0.35f);
  wispClouds(s, {803, H * 0.05f, H * 0.35f, 0.35f, 8.0f, 150, hex(0xffffff), hex(0xb8c8e0), 0.5f});
  // Trees behind the glasshouse.
  const Color trees[] = {hex(0x3a7a3a), hex(0x5a9a48), hex(0x2a6a3a), hex(0x6aa850)};
  canopy(s, {0.25f}, {40, 34, 4, trees, 4, hex(0x1a3a20), 0.7f, 8041, 0.3f, 0.5f, H * 0.62f},
         [&](float x) { return H * 0.4f - 40 * fbm1(x / 150, 3, 8042); });
  // The glasshouse: a long nave of glass under a dome, its bars painted white.
  const float cx = W * 0.5f, base = H * 0.68f, naveTop = H * 0.5f, halfW = W * 0.46f;
  const V2 domeC{cx, naveTop - 10};
  const float domeR = 150;
  // The union of the parts is used twice: as the outline of the layer, and, through d, to find the
  // strip near the edge that is painted as white frame.
  auto glassDist = [&](float x, float y) {
    float nave = sdBox({x - cx, y - (naveTop + base) * 0.5f}, {halfW, (base - naveTop) * 0.5f});
    float roofL = sdPolygon({x, y}, {{cx - halfW, naveTop},
                                     {cx - halfW + 40, naveTop - 50},
                                     {cx + halfW - 40, naveTop - 50},
                                     {cx + halfW, naveTop}});
    // The drum spans naveTop - 70 to naveTop + 10. Its top is the same height as the dome's flat
    // base, and its foot dips into the nave, so the parts join without a gap.
    float drum = sdBox({x - cx, y - (naveTop - 30)}, {domeR, 40});
    // Taking the larger distance cuts the circle at its centre line and keeps the upper half.
    float dome = std::max(sdCircle({x - domeC.x, y - (domeC.y - 60)}, domeR), y - (domeC.y - 60));
    // The finial reaches 2 pixels below the top of the dome, which roots it in the glass.
    float finial = sdBox({x - cx, y - (domeC.y - 60 - domeR - 16)}, {3, 18});
    return opUnion(opUnion(nave, roofL), opUnion(opUnion(drum, dome), finial));
  };
  layer(s, boxAround({cx, H * 0.45f}, halfW + 4, H * 0.25f), {0.55f}, glassDist, [&](float x, float y, float d) {
    // Glass reflects the sky above and shows palms inside below.
    float t = clamp01((y - (domeC.y - 60 - domeR)) / (base - (domeC.y - 60 - domeR)));
    // t runs from 0 at the top of the dome to 1 at the base of the nave, so the reflected sky is
    // palest at the top.
    Color glass = mix(hex(0xd8eef8), hex(0x7ab0c8), t);
    // The second factor is 0 above t = 0.3 and full from 0.6, which keeps plants out of the upper
    // dome.
    float inside = smoothstep(0.4f, 0.75f, fbm2(x / 40, y / 50, 3, 8043)) * smoothstep(0.3f, 0.6f, t);
    glass = mix(glass, mix(hex(0x2a5a3a), hex(0x6a9a5a), fbm2(x / 10, y / 10, 2, 8044)), inside * 0.75f);
    // Slanted streaks repeat every 160 units. Each is a bell centred at 80, down to about 0.61 at
    // 10 units away and almost 0 at the ends of the period, so the wrap leaves no visible seam.
    float streak = std::exp(-std::pow(std::fmod(x - y * 0.6f + 2000, 160.0f) - 80, 2.0f) / 200);
    glass = mix(glass, hex(0xffffff), 0.35f * streak);
    // White glazing bars: verticals everywhere, ribs radiating on the dome.
    bool bar = std::fmod(x - cx + 1000, 32.0f) < 3 || std::fmod(y + 1000, 60.0f) < 3 || d > -4;
    // Above this line lie just the dome and the finial, since the roof and drum stay below it.
    // There the square grid is replaced by ribs and rings.
    float dy = y - (domeC.y - 60);
    if (dy < 0) {
      float a = std::atan2(x - cx, -dy);
      // remainder gives the signed angle to the nearest rib, with ribs 18 degrees apart.
      // Multiplying by the radius turns it into pixels, so ribs keep an even width instead of
      // fanning out: at radius 100, 0.02 radians is 2 pixels.
      bar = std::fabs(std::remainder(a, kPi / 10)) * length({x - cx, dy}) < 2 ||
            std::fmod(length({x - cx, dy}) + 1000, 40.0f) < 2.5f || d > -4;
    }
    return bar ? hex(0xf8f8f0) * (x < cx ? 1.0f : 0.88f) : glass;
  });
  // The door and steps.
  rect(s, cx - 40, base - 120, cx + 40, base, {0.6f}, [&](float x, float y, float) {
    return (std::fabs(x - cx) < 2 || std::fmod(y + 1000, 40.0f) < 3) ? hex(0xf8f8f0) : hex(0x2a4a3a);
  });
  // Each step is 10 lower, 10 wider on both sides and a tenth darker. The third ends at base + 30,
  // exactly where the lawn begins, so the step count and the lawn's edge must change together.
  for (int i = 0; i < 3; ++i)
    solidRect(s, cx - 60 - 10 * float(i), base + float(i) * 10, cx + 60 + 10 * float(i), base + 10 + float(i) * 10,
              {0.65f}, hex(0xd8d0c0) * (1 - 0.1f * float(i)));
  // The lawn, a gravel walk and lollipop bay trees in tubs.
  ridge(
      s, {0.7f}, [&](float) { return base + 30; },
      [&](float x, float y, float below, float) {
        // The comparison is stored as 1 or 0 and chooses between gravel and grass below. The
        // walk's half-width grows from 70 at the steps towards 240 at the bottom of the picture.
        float walk = std::fabs(x - cx) < lerp(70, 240, below / (H - base));
        Color lawn =
            mix(hex(0x8ac850), hex(0x4a8a2a), smoothstep(0, 400, below)) * (0.93f + 0.1f * fbm2(x / 6, y / 8, 2, 8045));
        return walk ? hex(0xe0d4b8) * (0.9f + 0.15f * fbm2(x / 3, y / 3, 2, 8046)) : lawn;
      });
  for (float tx : {W * 0.15f, W * 0.85f}) {
    float ty = H * 0.92f;
    solidRect(s, tx - 50, ty - 80, tx + 50, ty, {0.95f}, hex(0xf0f0e8));
    solidRect(s, tx - 4, ty - 260, tx + 4, ty - 80, {0.95f}, hex(0x4a3a2a));
    roundTree(s, {tx, ty - 240}, 170, 150, hex(0x4a3a2a), hex(0x2a6a2a), hex(0x8ac050), {0.95f}, uint32_t(tx));
  }
  // A wheelbarrow of seedlings by the walk.
  V2 wb{W * 0.55f, H * 0.88f};
  layer(
      s, boxAround(wb, 130, 60), {0.9f},
      [&](float x, float y) {
        V2 p{x, y};
        float tray = sdPolygon(
            p, {{wb.x - 90, wb.y - 50}, {wb.x + 70, wb.y - 50}, {wb.x + 50, wb.y - 10}, {wb.x - 70, wb.y - 10}});
        // Taking fabs of the circle's distance and subtracting 5 leaves a ring from radius 15 to
        // 25, not a filled disc. Subtracting 3 from the segments below gives them rounded strokes
        // 6 pixels thick.
        float wheel = std::fabs(sdCircle({x - (wb.x + 60), y - (wb.y + 14)}, 20)) - 5;
        float handle = sdSegment(p, {wb.x - 80, wb.y - 30}, {wb.x - 130, wb.y - 10}) - 3;
        float leg = sdSegment(p, {wb.x - 50, wb.y - 10}, {wb.x - 56, wb.y + 30}) - 3;
        return opUnion(opUnion(tray, wheel), opUnion(handle, leg));
      },
      [&](float x, float, float) { return mix(hex(0x2a6a5a), hex(0x5aa890), clamp01((wb.x - x) / 150 + 0.3f)); });
  Rng seedl(8047);
  // Centres range from -75 to 55 and radii reach 11, so the seedlings stay between the tray's rim
  // ends at -90 and 70.
  for (int i = 0; i < 14; ++i)
    disc(s, {wb.x + seedl.range(-75, 55), wb.y - 52 - seedl.range(0, 14)}, seedl.range(6, 11), {0.92f},
         mix(hex(0x3a7a2a), hex(0xa8d860), seedl.uniform()));
  finishScene(s, 803);
}

// Everything hangs from the horizon hz: the wall and trees stand on it, and the parterre is
// projected down from it. The fountain is then assembled from back to front, with basin, column
// and bowl before the water that falls across them.
void illust804(Scene& s) {
  const float W = float(s.w), H = float(s.h), hz = H * 0.44f;
  sky(s, {{0.0f, hex(0x6a98d0)}, {0.3f, hex(0xc0d4e0)}, {0.44f, hex(0xffe8c0)}});
  V2 sun{W * 0.8f, hz - 120};
  glow(s, sun, 200, hex(0xffe0a0), 0.5f);
  // Cypresses and a distant wall, then the parterre in perspective.
  ridge(
      s, {0.2f}, [&](float) { return hz - 30; },
      [&](float x, float y, float, float) { return brickWall(x * 3, y * 3, 0.7f, 8051) * 0.8f + hex(0x303040) * 0.2f; },
      hz + 2);
  Rng cy(8052);
  for (int i = 0; i < 9; ++i) {
    // The trees are evenly spaced from 5% to about 95% of the width, and just their heights are
    // random.
    float x = W * (0.05f + 0.113f * float(i)), h = cy.range(180, 240);
    layer(
        s, boxAround({x, hz - h * 0.5f}, 26, h * 0.5f + 2), {0.3f},
        [&](float px, float py) {
          float t = (hz - py) / h;
          return std::fabs(px - x) -
                 22 * std::sqrt(clamp01(t)) * (1 - t * 0.6f) * 1.4f * (0.9f + 0.2f * fbm1(py / 12, 2, uint32_t(i)));
        },
        [&](float px, float py, float) {
          return mix(hex(0x1a3a22), hex(0x5a8a48),
                     clamp01(0.5f + (px - x) / 30 + 0.2f * (fbm2(px / 4, py / 4, 2, 8053) - 0.5f)));
        });
  }
  ridge(
      s, {0.4f}, [&](float) { return hz; },
      [&](float x, float y, float below, float) {
        // Gravel between box-edged beds, the pattern laid out in the ground's own coordinates.
        float z = 500 / (below + 20);
        // z is the depth of the ground point and shrinks as the pixel moves down from the horizon.
        // The 20 added in its divisor prevents division by zero and limits the depth to 25 at the
        // horizon. At 80 pixels below, z is 5, so a point 100 pixels from the centre lies 1 unit
        // sideways.
        float gx = (x - W * 0.5f) * z / 500, gy = z;
        // remainder folds the ground into repeating cells, 0.9 wide and 3 deep, giving distances
        // of at most 0.45 and 1.5 from the nearest walk's centre line. Hedges and beds are bands
        // of these distances.
        float bedX = std::fabs(std::remainder(gx, 0.9f)), bedY = std::fabs(std::remainder(gy, 3.0f));
        // The last condition keeps the cross hedges off the walks that lead away from the viewer,
        // so those stay open gravel.
        bool box = (bedX > 0.12f && bedX < 0.2f) || (bedY > 0.3f && bedY < 0.5f && bedX > 0.12f);
        bool bed = bedX > 0.2f && bedY > 0.5f;
        Color gravel = hex(0xe8dcc0) * (0.9f + 0.15f * fbm2(x / 3, y / 2, 2, 8054));
        if (box) return mix(hex(0x2a5a22), hex(0x6a9a3a), fbm2(x / 4, y / 3, 2, 8055));
        if (bed) {
          // Each bed is planted in one colour, in drifts over low green.
          int bi = int(std::floor(gx / 0.9f + 0.5f)), bj = int(std::floor(gy / 3.0f + 0.5f));
          static const Color beds[] = {hex(0xff5a7a), hex(0xffd040), hex(0xb070e0), hex(0xffffff)};
          // The 4 in the modulus is the number of colours in beds and must follow any change to
          // it.
          Color bloomC = beds[hash2(bi, bj, 8056) % 4];
          float bloom = smoothstep(0.45f, 0.6f, fbm2(x / 9, y / 5, 3, 8056));
          Color leaf = mix(hex(0x3a6a2a), hex(0x6a9a40), fbm2(x / 4, y / 3, 2, 8057));
          // Blooms cover at most 85% of the leaf colour, so some green shows even in the thickest
          // drift.
          return mix(leaf, bloomC * (0.85f + 0.2f * fbm2(x / 3, y / 3, 2, 8058)), bloom * 0.85f);
        }
        return gravel;
      });
  // The fountain: a stone basin, a column with a bowl, and jets of water arching up.
  const V2 fc{W * 0.5f, H * 0.74f};
  layer(
      s, boxAround(fc, 260, 90), {0.7f},
      [&](float x, float y) {
        // The basin is a cylinder seen at an angle: an ellipse for the rim, the same ellipse 70
        // lower for the foot, and a straight-sided band joining them. All three share the
        // half-width of 250 and must keep it in common.
        float rim = sdEllipse({x - fc.x, y - fc.y}, {250, 60});
        float wallF = std::max(std::fabs(x - fc.x) - 250, std::max(fc.y - y, y - fc.y - 70));
        float bottom = sdEllipse({x - fc.x, y - fc.y - 70}, {250, 60});
        return opUnion(rim, opUnion(wallF, bottom));
      },
      [&](float x, float y, float) {
        float inner = sdEllipse({x - fc.x, y - fc.y}, {228, 50});
        if (inner < 0 && y < fc.y + 45) {
          Color w = mix(hex(0x8ac0d8), hex(0x3a7a9a), clamp01((y - fc.y + 50) / 100));
          // x is divided by 4 before the length is taken, so the ripples are wide flat ellipses
          // that roughly follow the basin's perspective.
          float ripple = 0.5f + 0.5f * std::sin(length({(x - fc.x) / 4, (y - fc.y)}) / 3);
          return mix(w, hex(0xffffff), 0.15f * ripple);
        }
        return mix(hex(0x8a8070), hex(0xf0e8d8), clamp01(0.6f - (x - fc.x) / 400 - (y - fc.y) / 200)) *
               (0.9f + 0.15f * fbm2(x / 8, y / 8, 2, 8058));
      });
  rect(s, fc.x - 18, fc.y - 200, fc.x + 18, fc.y, {0.75f},
       [&](float x, float, float) { return mix(hex(0x9a9080), hex(0xf0e8d8), clamp01(0.6f - (x - fc.x) / 30)); });
  layer(
      s, boxAround({fc.x, fc.y - 200}, 110, 30), {0.75f},
      [&](float x, float y) {
        // This keeps the lower half of the ellipse, which makes a flat-topped bowl. It hangs from
        // fc.y - 210 and covers the column's top at fc.y - 200.
        return std::max(sdEllipse({x - fc.x, y - (fc.y - 210)}, {100, 26}), fc.y - 210 - y);
      },
      [&](float x, float y, float) {
        return mix(hex(0x8a8070), hex(0xf0e8d8), clamp01(0.6f - (x - fc.x) / 160 - (y - fc.y + 210) / 60));
      });
  // Jets arching from the bowl into the basin, and the centre plume.
  light(s, {0, int(fc.y - 420), s.w, int(fc.y + 40)}, hex(0xf0fbff), 0.3f, [&](float x, float y) {
    float k = 0;
    for (int j = 0; j < 6; ++j) {
      // The six jets are three mirrored pairs. Multiplying by side folds both halves together, so
      // u is the distance outwards, and j / 2 gives the pair number 0, 1 or 2.
      float side = (j % 2 == 0) ? -1.0f : 1.0f;
      float reach = 90 + 40 * float(j / 2);
      float u = (x - fc.x) * side;
      // A jet adds light just over its own span of 150, 190 or 230 pixels by pair, each shorter
      // than the basin's half-width of 250.
      if (u < 0 || u > reach + 60) continue;
      float t = u / (reach + 60);
      // The sine term lifts the water out of the bowl and the squared term pulls it down ever
      // faster. At t = 0 both are 0, so each pair starts at fc.y - 220, just above the bowl. Later
      // pairs rise a little less.
      float arcY = fc.y - 220 - 90 * std::sin(t * kPi * 0.9f) * (1.2f - 0.2f * float(j / 2)) + 190 * t * t;
      // The divisor grows from 2 to 5 pixels along the jet, so the water spreads as it travels.
      float d = (y - arcY) / (2 + 3 * t);
      k += 0.5f * std::exp(-d * d) * smoothstep(0.4f, 0.6f, noise2(u / 6, y / 6, uint32_t(j)) * 0.5f + 0.5f + 0.2f);
    }
    float plume = std::exp(-std::pow((x - fc.x) / (4 + (fc.y - 230 - y) * 0.03f), 2.0f)) *
                  smoothstep(fc.y - 420, fc.y - 330, y) * (y < fc.y - 225 ? 1.0f : 0.0f);
    return k + 0.8f * plume;
  });
  Rng spray(8059);
  for (int i = 0; i < 80; ++i)
    glow(s, {fc.x + spray.range(-240, 240), fc.y - spray.range(-10, 40)}, 1.5f, hex(0xffffff), 0.8f, 0.0f);
  // Roses in urns on the corners nearest us.
  for (float ux : {W * 0.08f, W * 0.92f}) {
    float uy = H * 0.98f;
    polygon(s,
            {{ux - 60, uy - 160},
             {ux + 60, uy - 160},
             {ux + 30, uy - 60},
             {ux + 40, uy},
             {ux - 40, uy},
             {ux - 30, uy - 60}},
            {1.0f},
            [&](float x, float, float) { return mix(hex(0x8a8070), hex(0xf0e8d8), clamp01(0.7f - (x - ux) / 100)); });
    Rng rose{uint32_t(ux)};
    for (int k = 0; k < 26; ++k) {
      V2 c{ux + rose.range(-80, 80), uy - 170 - rose.range(0, 110)};
      disc(s, c, rose.range(12, 22), {1.0f}, mix(hex(0x2a4a1a), hex(0x6a9a3a), rose.uniform()));
      if (rose.uniform() < 0.5f)
        blossom(s, c, rose.range(10, 16), hex(0xff4a6a), hex(0xffb0b0), {1.0f}, uint32_t(rose.next()));
    }
  }
  birds(s, {W * 0.3f, H * 0.15f}, 3, 50, 8, hex(0x4a4a5a), 8060);
  finishScene(s, 804);
}

// The sunset stands to the right of the apple tree, so warm light on the crown falls on that side.
// The wire starts from a point set relative to the foot of the tree, so moving tb also moves the
// lanterns.
void illust805(Scene& s) {
  const float W = float(s.w), H = float(s.h), hz = H * 0.62f;
  sky(s, {{0.0f, hex(0x2a2a6a)}, {0.25f, hex(0x6a4a8a)}, {0.45f, hex(0xe0808a)}, {0.6f, hex(0xffc090)}});
  V2 sun{W * 0.7f, hz - 20};
  glow(s, sun, 180, hex(0xffa070), 0.5f);
  stars(s, {8061, 120, H * 0.25f, 0.6f});
  wispClouds(s, {805, H * 0.1f, H * 0.5f, 0.4f, 10.0f, 140, hex(0xffb0a0), hex(0x4a3a7a), 0.7f});
  // The garden wall and its espaliered pears along the horizon.
  ridge(
      s, {0.3f}, [&](float) { return hz - 60; },
      [&](float x, float y, float, float) { return brickWall(x, y, 0.45f, 8062); }, hz + 2);
  // No lower limit is given, since the lawn is painted next from hz + 30 and leaves just a strip
  // of about 50 pixels of hedge in view.
  hedge(s, {0.4f}, hex(0x1a2a24), hex(0x4a5a3a), 8063, 1e9f, [&](float x) { return hz - 20 + 4 * std::sin(x / 25); });
  // The lawn in the last warm light.
  ridge(
      s, {0.5f}, [&](float) { return hz + 30; },
      [&](float x, float y, float below, float) {
        return mix(hex(0x6a7040), hex(0x1a2418), smoothstep(0, 260, below)) *
               (0.9f + 0.15f * fbm2(x / 6, y / 10, 2, 8064));
      });
  // The old apple tree: a crooked trunk, a wide crown, fruit and a string of lanterns.
  const V2 tb{W * 0.3f, H * 0.8f};
  layer(
      s, boxAround({tb.x + 60, tb.y - 260}, 260, 280), {0.85f},
      [&](float x, float y) {
        V2 p{x, y};
        // All three limbs start at the upper end of the trunk, and the smooth unions fill the
        // forks so that they swell like grown wood. A longer limb also needs a larger box above,
        // because the layer is bounded by it.
        float d = sdCapsule(p, tb, {tb.x + 30, tb.y - 260}, 26);
        d = opSmoothUnion(d, sdCapsule(p, {tb.x + 30, tb.y - 260}, {tb.x + 260, tb.y - 380}, 14), 10);
        d = opSmoothUnion(d, sdCapsule(p, {tb.x + 30, tb.y - 260}, {tb.x - 120, tb.y - 420}, 13), 10);
        d = opSmoothUnion(d, sdCapsule(p, {tb.x + 30, tb.y - 260}, {tb.x + 60, tb.y - 480}, 12), 10);
        return d;
      },
      [&](float x, float y, float) {
        return mix(hex(0x1a1418), hex(0x6a4a3a), clamp01((x - tb.x) / 60 + 0.3f) * 0.6f) *
               (0.85f + 0.3f * fbm2(x / 5, y / 20, 2, 8065));
      });
  Rng leaf(8066);
  // Apples are collected while the leaf clumps are painted and drawn after the last one, otherwise
  // later clumps would cover fruit placed on earlier ones.
  std::vector<V2> apples;
  for (int i = 0; i < 34; ++i) {
    V2 c{tb.x + 60 + leaf.range(-280, 300), tb.y - 420 + leaf.range(-150, 120) * (1 - 0.3f * leaf.uniform())};
    float r = leaf.range(40, 80);
    layer(
        s, boxAround(c, r + 4, r + 4), {0.85f},
        [&](float x, float y) {
          return sdCircle({x - c.x, y - c.y}, r) + r * 0.3f * (fbm2(x / 10, y / 10, 2, 8067) - 0.5f);
        },
        [&](float x, float y, float) {
          float k =
              clamp01(0.5f + (x - c.x) / r * 0.3f - (y - c.y) / r * 0.4f + 0.3f * (fbm2(x / 5, y / 5, 2, 8068) - 0.5f));
          // Dusk: the crown is mostly in shade, its edge towards the sunset warmed.
          Color leafC = mix(hex(0x101812), hex(0x4a5a30), k);
          // The warm rim needs both conditions: the outer part of the clump, from 0.6 r outwards,
          // and the side facing the sunset. Further left than 0.3 r from the centre the second
          // factor is 0.
          float rim = smoothstep(r * 0.6f, r, length({x - c.x, y - c.y})) * clamp01((x - c.x) / r + 0.3f);
          return mix(leafC, hex(0xc8804a), 0.35f * rim);
        });
    // The offset is at most 0.6 r sideways and 0.4 r down, which is about 0.72 r from the centre,
    // so each apple's centre falls inside its clump.
    if (leaf.uniform() < 0.6f) apples.push_back({c.x + leaf.range(-r, r) * 0.6f, c.y + r * 0.4f});
  }
  for (V2 a : apples) disc(s, a, 7, {0.85f}, hex(0xd83a2a));
  // Lanterns strung between the tree and a post across the lawn.
  V2 p0{tb.x + 200, tb.y - 330}, p1{W * 0.98f, H * 0.6f};
  std::vector<V2> lamps;
  for (int i = 0; i <= 10; ++i) {
    float t = float(i) / 10;
    // The sine adds no sag at the ends and 60 pixels in the middle. The wire below repeats this
    // formula, so change both together or the lanterns will leave it.
    lamps.push_back({lerp(p0.x, p1.x, t), lerp(p0.y, p1.y, t) + 60 * std::sin(t * kPi)});
  }
  layer(
      s, {int(p0.x) - 4, int(p0.y) - 4, s.w, int(H * 0.7f)}, {0.85f, 1, 0.6f, false},
      [&](float x, float y) {
        float t = (x - p0.x) / (p1.x - p0.x);
        // Outside the span a huge distance is returned, so the wire is not drawn past its two
        // ends.
        if (t < 0 || t > 1) return 1e9f;
        return std::fabs(y - (lerp(p0.y, p1.y, t) + 60 * std::sin(t * kPi))) - 0.8f;
      },
      [&](float, float, float) { return hex(0x1a1418); });
  for (V2 l : lamps) {
    // Each lantern hangs centred 12 below its point on the wire, and the glow comes first so that
    // the lit body is painted over it.
    glow(s, {l.x, l.y + 12}, 16, hex(0xffb050), 0.5f, 0.05f);
    layer(
        s, boxAround({l.x, l.y + 12}, 10, 12), {0.85f, 1, 0, false},
        [&](float x, float y) {
          return sdEllipse({x - l.x, y - l.y - 12}, {7, 10});
        },
        [&](float, float y, float) { return mix(hex(0xfff0b0), hex(0xff9a40), clamp01((y - l.y - 2) / 20)); });
  }
  // Supper under the tree: a table with a white cloth, a jug and a candle.
  const float tx = W * 0.58f, ty = H * 0.8f;
  layer(
      s, boxAround({tx, ty - 40}, 170, 60), {0.9f},
      [&](float x, float y) {
        float top =
            sdPolygon({x, y}, {{tx - 150, ty - 70}, {tx + 150, ty - 70}, {tx + 160, ty - 10}, {tx - 160, ty - 10}});
        float legs =
            std::min(sdBox({x - (tx - 130), y - (ty + 10)}, {5, 26}), sdBox({x - (tx + 130), y - (ty + 10)}, {5, 26}));
        return opUnion(top, legs);
      },
      [&](float x, float y, float) {
        // The cloth ends at ty - 10, so whatever the shape holds below that height is table leg.
        if (y > ty - 10) return hex(0x2a1e1a);
        float fold = 0.5f + 0.5f * std::sin((x - tx) / 14);
        return mix(hex(0xc8b8c8), hex(0xfff4e8), clamp01(0.5f + (ty - 40 - y) / 80 + 0.2f * fold));
      });
  rect(s, tx - 70, ty - 118, tx - 40, ty - 70, {0.92f},
       [&](float x, float, float) { return mix(hex(0x3a5a9a), hex(0x8ab0e0), clamp01((tx - 55 - x) / 30 + 0.5f)); });
  solidRect(s, tx + 40, ty - 110, tx + 48, ty - 70, {0.92f}, hex(0xfff4e0));
  glow(s, {tx + 44, ty - 116}, 24, hex(0xffc060), 0.8f, 0.05f);
  // The flame is drawn after its glow so that its bright core stays crisp.
  disc(s, {tx + 44, ty - 116}, 3, {0.92f, 1, 0, false}, hex(0xfffbe0));
  for (float cx : {tx - 230.0f, tx + 220.0f}) {
    layer(
        s, boxAround({cx, ty - 40}, 40, 80), {0.92f},
        [&](float x, float y) {
          float seat = sdBox({x - cx, y - (ty - 20)}, {30, 4});
          // The back stands 26 to the side away from the table, left for the left chair and right
          // for the right one, flush with the seat's end at 30. Both chairs therefore face the
          // table.
          float back = sdBox({x - cx - (cx < tx ? -26.0f : 26.0f), y - (ty - 70)}, {4, 50});
          float legs =
              std::min(sdBox({x - cx + 24, y - (ty + 10)}, {3, 28}), sdBox({x - cx - 24, y - (ty + 10)}, {3, 28}));
          return opUnion(opUnion(seat, back), legs);
        },
        [&](float, float, float) { return hex(0x1e1a1c); });
  }
  // The near grass comes after the table and chairs because it stands in front of them.
  grassBlades(s, 0, W, 200, 70, hex(0x141a12), hex(0x4a5a2a), {1.0f, 1, 1, false}, 8069,
              [&](float x) { return H - 10 + 20 * fbm1(x / 40, 2, 8070); });
  // Moths round the lanterns.
  Rng moth(8071);
  for (int i = 0; i < 20; ++i)
    glow(s, {moth.range(p0.x, W), moth.range(p0.y - 40, H * 0.68f)}, 1.5f, hex(0xfff4d0), 0.7f, 0.0f);
  finishScene(s, 805);
}
