/*
 * Paints five desert canyon scenes, each into the Scene it is given. Every scene works from back
 * to front: sky and clouds first, then far rock, then nearer ground and details, with finishScene
 * as the last step, so moving a call changes what covers what. The first value of a Look generally
 * grows as things come nearer, from about 0.2 at the horizon to 1.0 at our feet. Shapes are
 * distance or height functions in pixels with y pointing down, and fixed seeds feed the noise and
 * the random placement. The helpers for banded rock, mesas and cacti are shared between the
 * scenes.
 */
#include "illust_kit.h"
#include "illustrations.h"
#include "paint.h"

#include <cmath>
#include <vector>

// Red canyons: a botanist's day among mesas, arches, cactus bloom and the river far below.

namespace {

// Sandstone in bands: layers of rock with wavy bedding and fine grit, shaded by `light`.
Color sandstone(float x, float y, float light, Color dark, Color lit, uint32_t seed, float period = 34) {
  // The noise shifts y before the layers are counted, which makes the bedding wavy instead of
  // ruled.
  float warp = fbm2(x / 160, y / 90, 3, seed) * 40;
  // Position within the current layer, from 0 at its top to 1 at its bottom. With period 34, y +
  // warp = 85 is 2.5 periods down: layer 2, halfway through. The added 100 keeps the value
  // positive for points above the picture, since fmod keeps the sign of its input.
  float band = std::fmod((y + warp) / period + 100, 1.0f);
  // The hash takes the whole layer number, so a layer has one tone along its full length.
  float layerTone = hashUnit(int(std::floor((y + warp) / period)), 0, seed) - 0.5f;
  float grit = fbm2(x / 5, y / 5, 2, seed + 1) - 0.5f;
  // The last term darkens the bottom 15% of each layer into a seam. The sum may leave 0..1 and is
  // clamped only in the mix.
  float k = light + layerTone * 0.3f + grit * 0.12f - 0.12f * smoothstep(0.85f, 1.0f, band);
  return mix(dark, lit, clamp01(k));
}

// Flat-topped tables of rock: a profile of plateaus with steep, slightly stepped sides.
struct Mesa {
  // `top` is a y coordinate, while `height` only sets how far the sides spread; callers pass
  // matching values, such as hz - 60 with 60.
  float centre, halfWidth, top, height;
};
// Returns the y of the skyline at x. It starts at `ground`, and each mesa can only raise it, so
// overlapping mesas merge into the higher outline and their order does not matter.
template <size_t N>
float mesaHeight(const Mesa (&m)[N], float x, float ground, uint32_t seed) {
  float y = ground;
  for (const Mesa& t : m) {
    // Negative over the plateau, zero at its edge, then the distance outwards.
    float d = std::fabs(x - t.centre) - t.halfWidth;
    // The cliff drops within 8% of the height and the scree spreads over 90% of it. For a mesa 260
    // high the cliff is gone after about 21 pixels, where the scree still holds roughly a third of
    // the height and then runs out at 234.
    float cliff = 1 - smoothstep(0, t.height * 0.08f, d);
    float talus = (1 - smoothstep(0, t.height * 0.9f, d)) * 0.35f;
    float h = std::max(cliff, talus * (1 - smoothstep(t.height * 0.02f, t.height * 0.9f, d)));
    float rim = 3 * (fbm1(x / 14, 2, seed) - 0.5f);
    y = std::min(y, lerp(ground, t.top + rim, h));
  }
  return y;
}

// `base` is the foot of the trunk. The trunk and its two or three arms are capsules merged into
// one distance function, which gives both the outline and the shading. Every proportion follows
// `height`.
void saguaro(Scene& s, V2 base, float height, Color dark, Color lit, const Look& look, uint32_t seed) {
  Rng rng(seed);
  float r = height * 0.07f;
  V2 top{base.x, base.y - height};
  struct Arm {
    V2 a, b, c;
  };
  std::vector<Arm> arms;
  int n = 2 + rng.below(2);
  for (int i = 0; i < n; ++i) {
    // Arms alternate sides, beginning on the left, so even the smallest plant has one on each.
    float side = (i % 2 == 0) ? -1.0f : 1.0f;
    float y = base.y - height * rng.range(0.35f, 0.6f);
    float out = height * rng.range(0.16f, 0.22f);
    // An arm leaves the trunk at a, runs out to an elbow at b slightly lower down, and rises to
    // its tip at c.
    V2 a{base.x, y}, b{base.x + side * out, y + r * 0.3f}, c{base.x + side * out, y - height * rng.range(0.2f, 0.3f)};
    arms.push_back({a, b, c});
  }
  auto dist = [&](float x, float y) {
    V2 p{x, y};
    // The two pieces of an arm meet with a plain minimum, while the smooth union rounds only the
    // joint with the trunk.
    float d = sdCapsule(p, base, top, r);
    for (const Arm& a : arms)
      d = opSmoothUnion(d, std::min(sdCapsule(p, a.a, a.b, r * 0.7f), sdCapsule(p, a.b, a.c, r * 0.7f)), r * 0.3f);
    return d;
  };
  // The box must hold the whole plant. Arms reach at most 0.22 + 0.049 of the height sideways,
  // within 0.35, and the rounded trunk ends reach 0.57 from the middle, within 0.6. Longer arms
  // need a wider box.
  layer(s, boxAround({base.x, base.y - height * 0.5f}, height * 0.35f, height * 0.6f), look, dist,
        [&](float x, float y, float d) {
          // Shaded as tubes: the outward direction comes from the outline, tilting towards us
          // with depth inside it; the ribs run parallel to the outline.
          V2 g{dist(x + 1, y) - dist(x - 1, y), dist(x, y + 1) - dist(x, y - 1)};
          // The gradient can vanish along the middle of a tube, and the floor keeps the division
          // below from failing there.
          float gl = std::max(1e-4f, length(g));
          // 0 at the outline and 1 from a depth of 0.7 r inwards, which is the radius of an arm.
          // The normal therefore points sideways at the edge and straight at the viewer in the
          // middle.
          float t = clamp01(-d / (r * 0.7f));
          float lateral = 1 - t;
          V2 nrm = g * (lateral / gl);
          float nz = std::sqrt(std::max(0.0f, 1 - nrm.x * nrm.x - nrm.y * nrm.y));
          // The negative x and y weights put the light at the upper left.
          float lambert = clamp01(-0.55f * nrm.x - 0.35f * nrm.y + 0.75f * nz);
          float rib = 0.5f + 0.5f * std::cos(-d / (r * 0.7f) * kPi * 4);
          Color c = mix(dark, lit, clamp01(lambert * 0.9f - 0.15f + rib * 0.25f));
          // Pale flecks sit only on the crests of the ribs, chosen by cells of 3 by 5 pixels.
          if (rib > 0.93f && hashUnit(int(x / 3), int(y / 5), seed) > 0.6f) c = mix(c, hex(0xf0e8c0), 0.5f);
          return c;
        });
}

// Grows seven pads, each new one from a randomly picked earlier pad, then paints them in the order
// they were made, so a pad lies over the one it grew from.
void pricklyPear(Scene& s, V2 base, float size, const Look& look, uint32_t seed) {
  Rng rng(seed);
  // `turn` is the pad's lean in radians: 0 stands upright and a positive value leans right.
  struct Pad {
    V2 c;
    float r, turn;
  };
  std::vector<Pad> pads{{{base.x, base.y - size * 0.5f}, size * 0.5f, 0}};
  for (int i = 0; i < 6; ++i) {
    // This reference points into `pads`, and push_back may move the storage, so `parent` must not
    // be read after the push below.
    const Pad& parent = pads[size_t(rng.below(int(pads.size())))];
    float a = parent.turn + rng.range(-0.9f, 0.9f);
    float r = parent.r * rng.range(0.65f, 0.85f);
    // The new centre is 0.7 of its own radius beyond the parent's radius, so a pad growing
    // straight on overlaps its parent by 0.3 of that radius and no gap opens.
    pads.push_back({parent.c + V2{std::sin(a), -std::cos(a)} * (parent.r + r * 0.7f), r, a});
  }
  for (const Pad& p : pads) {
    layer(
        s, boxAround(p.c, p.r + 2, p.r + 2), look,
        [&](float x, float y) {
          // Rotating by -turn brings the point into the pad's own upright frame, where the ellipse
          // is narrower than it is tall.
          return sdEllipse(rotate({x - p.c.x, y - p.c.y}, -p.turn), {p.r * 0.72f, p.r});
        },
        [&](float x, float y, float d) {
          V2 q = rotate({x - p.c.x, y - p.c.y}, -p.turn);
          float lit = clamp01(0.55f - q.x / p.r * 0.5f - q.y / p.r * 0.3f);
          Color c = mix(hex(0x3a5a2a), hex(0x9ab85a), lit);
          if (hashUnit(int(x / 7), int(y / 7), seed) > 0.93f) c = c * 1.3f;
          return c * (1 - 0.2f * smoothstep(-4, 0, d));
        });
    if (rng.uniform() < 0.5f) {
      V2 f = p.c + V2{std::sin(p.turn), -std::cos(p.turn)} * p.r * 0.95f;
      blossom(s, f, p.r * 0.3f, rng.uniform() < 0.5f ? hex(0xff5a8a) : hex(0xffd040), hex(0xfff0a0), look,
              uint32_t(rng.next()));
    }
  }
}

}  // namespace

// Dawn over the mesas. The horizon `hz` is at 0.56 of the height, the same fraction as the last
// sky stop; the two must change together or the sky's colours part from the land.
void illust601(Scene& s) {
  const float W = float(s.w), H = float(s.h), hz = H * 0.56f;
  sky(s, {{0.0f, hex(0x6a7ab0)}, {0.25f, hex(0xb0a0c8)}, {0.45f, hex(0xf8c0a8)}, {0.56f, hex(0xfff0c0)}});
  V2 sun{W * 0.8f, hz - 6};
  glow(s, sun, 200, hex(0xffd8a0), 0.5f);
  wispClouds(s, {601, H * 0.12f, H * 0.4f, 0.35f, 12.0f, 150, hex(0xffd8c8), hex(0x8a7aa8), 0.6f});
  crescentMoon(s, {W * 0.22f, H * 0.12f}, 22, {-8, -6}, hex(0xf8f0f0));
  birds(s, {W * 0.6f, H * 0.3f}, 3, 50, 9, hex(0x5a4a6a), 6010);
  glow(s, sun, 40, hex(0xfffbe8), 0.9f);
  // Three ranks of mesas, the nearest red, the farthest lilac in the dawn haze.
  const Mesa far[] = {{W * 0.15f, 70, hz - 60, 60}, {W * 0.55f, 110, hz - 45, 45}, {W * 0.95f, 60, hz - 70, 70}};
  const Mesa mid[] = {{W * 0.3f, 90, hz - 120, 120}, {W * 0.82f, 70, hz - 100, 100}};
  // The centre lies off the left edge, so only the right-hand end of this mesa is in view.
  const Mesa nearM[] = {{W * -0.05f, 150, hz - 260, 260}};
  ridge(
      s, {0.2f}, [&](float x) { return mesaHeight(far, x, hz + 2, 6011); },
      [&](float x, float y, float below, float) {
        return mix(sandstone(x, y, 0.5f, hex(0xb890a8), hex(0xe8b8b0), 6012, 12), hex(0xf0d0c0), 0.45f) *
               (1 - 0.1f * smoothstep(0, 60, below));
      },
      hz + 3);
  ridge(
      s, {0.4f}, [&](float x) { return mesaHeight(mid, x, hz + 30, 6013); },
      [&](float x, float y, float below, float) {
        // The right half of the picture gets 0.6 of the skylight, so full light is 0.6 there
        // against 0.8 on the left.
        float face = clamp01(0.3f + 0.5f * smoothstep(0, 10, below) * (x > W * 0.5f ? 0.6f : 1.0f));
        return mix(sandstone(x, y, face, hex(0x8a4a4a), hex(0xe89070), 6014, 18), hex(0xf0c0a8), 0.25f);
      });
  ridge(
      s, {0.55f}, [&](float x) { return mesaHeight(nearM, x, hz + 60, 6015); },
      [&](float x, float y, float below, float) {
        // The face brightens to the right, towards the sun at 0.8 of the width.
        float lit = clamp01(0.25f + (x - W * 0.1f) / 300);
        return sandstone(x, y, lit + 0.2f * (1 - smoothstep(0, 12, below)), hex(0x6a2a2a), hex(0xf08a5a), 6016);
      });
  // The desert floor with sage and a track running off towards the sun.
  auto floor = [&](float x) { return hz + 50 + 6 * fbm1(x / 80, 2, 6017) - 20 * smoothstep(W * 0.4f, 0, x); };
  ridge(s, {0.7f}, floor, [&](float x, float y, float below, float) {
    float t = below / (H - hz);
    // A soft stripe whose middle slides from 0.72 W at the horizon to 0.2 W halfway down. The
    // square root makes it swing fastest far away: at t = 0.125 it has covered half the distance,
    // at 0.46 W. Its width grows from 4 pixels by 0.4 for each pixel below the skyline.
    float track =
        std::exp(-std::pow((x - lerp(W * 0.72f, W * 0.2f, std::sqrt(clamp01(t * 2)))) / (4 + below * 0.4f), 2.0f));
    Color c =
        mix(hex(0xe8a070), hex(0xa85a40), smoothstep(0, 400, below)) * (0.9f + 0.2f * fbm2(x / 10, y / 6, 2, 6018));
    return mix(c, hex(0xf8c8a0), track * 0.6f);
  });
  Rng sage(6019);
  for (int i = 0; i < 160; ++i) {
    float t = sage.uniform();
    // Squaring t crowds the bushes towards the horizon and shrinks them to match: t = 0.5 lies a
    // quarter of the way down with a radius of 7 before the random factor.
    float y = lerp(hz + 60, H, t * t);
    float x = sage.range(0, W), r = lerp(2, 22, t * t) * sage.range(0.7f, 1.3f);
    layer(
        s, boxAround({x, y - r * 0.4f}, r + 2, r * 0.7f + 2), {0.75f},
        [&](float px, float py) {
          return sdEllipse({px - x, py - (y - r * 0.4f)}, {r, r * 0.6f}) +
                 r * 0.3f * (fbm2(px / 3, py / 3, 2, 6020) - 0.5f);
        },
        [&](float, float py, float) { return mix(hex(0x8a9a70), hex(0x4a5a3a), clamp01((py - y + r) / r)); });
  }
  // A ledge of slickrock at our feet.
  auto ledge = [&](float x) {
    // The ledge rises steadily to the right, with an extra hump of 40 pixels around 0.85 W.
    return H * 0.88f + (W - x) * 0.12f - 40 * std::exp(-std::pow((x - W * 0.85f) / 100, 2.0f));
  };
  ridge(s, {0.95f}, ledge, [&](float x, float y, float below, float) {
    return sandstone(x, y, 0.65f - below / 300 + 0.3f * (1 - smoothstep(0, 8, below)), hex(0x5a2a20), hex(0xf0a070),
                     6021, 22);
  });
  finishScene(s, 601);
}

// Midday under a rock arch. The butte goes in before the arch, so it shows through the opening,
// and the rock floor follows to cover the foreground.
void illust602(Scene& s) {
  const float W = float(s.w), H = float(s.h), hz = H * 0.7f;
  sky(s, {{0.0f, hex(0x1a4a9a)}, {0.35f, hex(0x3a7ac8)}, {0.6f, hex(0x8ac0e8)}, {0.7f, hex(0xd0e8f0)}});
  puffCloud(s, {W * 0.5f, H * 0.45f}, 70, 6031, hex(0xffffff), hex(0xb8c8e0), 0.95f);
  // A far butte framed by the arch.
  const Mesa butte[] = {{W * 0.58f, 50, hz - 130, 130}};
  ridge(
      s, {0.2f}, [&](float x) { return mesaHeight(butte, x, hz, 6032); },
      [&](float x, float y, float below, float) {
        // The change of light at the butte's own centre gives it a sunlit left face and a shaded
        // right one.
        return mix(sandstone(x, y, x < W * 0.58f ? 0.7f : 0.35f, hex(0xa86a60), hex(0xf0b090), 6033, 14), hex(0xb8c8e0),
                   0.3f) *
               (1 - 0.1f * smoothstep(0, 100, below));
      });
  ridge(
      s, {0.35f}, [&](float x) { return hz + 10 * fbm1(x / 100, 2, 6034); },
      [&](float x, float y, float below, float) {
        return mix(hex(0xe0a078), hex(0xb06a4a), smoothstep(0, 200, below)) *
               (0.92f + 0.15f * fbm2(x / 12, y / 6, 2, 6035));
      });
  // The arch itself: a great span of rock with the sky showing through, seen from beneath.
  const V2 ac{W * 0.5f, H * 0.62f};
  // Solid rock is a large ellipse minus a smaller one set 40 pixels lower, which leaves a span
  // across the top and a leg at each side. The outer ellipse is wider than the picture, so the
  // legs run off its edges. Noise roughens the opening half as much as the outside, and the last
  // step cuts the legs off near 0.8 H.
  auto archDist = [&](float x, float y) {
    float outer = std::max(sdEllipse({x - ac.x, y - ac.y}, {W * 0.72f, H * 0.56f}), -(H - y));
    float inner = sdEllipse({x - ac.x, y - ac.y - 40}, {W * 0.42f, H * 0.4f});
    float n = 16 * (fbm2(x / 50, y / 50, 3, 6036) - 0.5f);
    float body = opSubtract(outer + n, inner + n * 0.5f);
    return std::max(body, y - H * 0.8f - 20 * fbm1(x / 60, 2, 6037));
  };
  layer(s, {0, 0, s.w, s.h}, {0.8f}, archDist, [&](float x, float y, float) {
    // Scaled to the opening, so a length of 1 is its rim and larger values lie in the rock.
    V2 q{(x - ac.x) / (W * 0.42f), (y - ac.y - 40) / (H * 0.4f)};
    float r = length(q);
    // The underside glows from light bounced off the sand; the outside is in shade.
    float underside = smoothstep(1.3f, 1.0f, r) * smoothstep(-0.2f, 0.4f, -q.y);
    float lit = 0.25f + 0.6f * underside + 0.15f * smoothstep(0, 1, q.x);
    return sandstone(x, y, lit, hex(0x4a1a18), hex(0xff9a5a), 6038, 28);
  });
  // Slickrock sweeping towards us, with a pothole of rainwater reflecting the sky.
  auto rock = [&](float x) { return H * 0.8f + 30 * std::sin(x / W * 2.5f + 0.3f) + 6 * fbm1(x / 40, 2, 6039); };
  ridge(s, {0.95f}, rock, [&](float x, float y, float below, float) {
    float swirl = std::fmod((y + 30 * std::sin(x / 80) + fbm2(x / 100, y / 40, 2, 6040) * 60) / 22 + 100, 1.0f);
    Color c = mix(hex(0xb85a38), hex(0xf8b080), clamp01(0.75f - below / 260 + 0.2f * (swirl - 0.5f)));
    return c * (0.92f + 0.12f * fbm2(x / 6, y / 6, 2, 6041));
  });
  const V2 pc{W * 0.38f, H * 0.9f};
  layer(
      s, boxAround(pc, 160, 40), {0.95f},
      [&](float x, float y) {
        return sdEllipse({x - pc.x, y - pc.y}, {150, 34}) + 6 * (fbm2(x / 30, y / 10, 2, 6042) - 0.5f);
      },
      [&](float x, float y, float d) {
        // Runs from 0 at the far rim of the pool to 1 at the near one. The far side takes a colour
        // close to the horizon's and the near side the bluer tone from higher up, as a reflection
        // does.
        float t = (y - pc.y + 34) / 68;
        return mix(mix(hex(0xd0e8f8), hex(0x3a7ac8), t), hex(0x8a4a30), smoothstep(-8, 0, d) * 0.7f) *
               (0.95f + 0.08f * noise2(x / 30, y / 2, 6043));
      });
  birds(s, {W * 0.35f, H * 0.34f}, 2, 40, 14, hex(0x2a2a3a), 6044);
  finishScene(s, 602);
}

// Saguaros under tall clouds, with flowers close by. The rows of plants are painted from the
// horizon forwards, and the largest cactus follows them.
void illust603(Scene& s) {
  const float W = float(s.w), H = float(s.h), hz = H * 0.72f;
  sky(s, {{0.0f, hex(0x2a6ab8)}, {0.4f, hex(0x5a9ad8)}, {0.65f, hex(0xa8d0ec)}, {0.72f, hex(0xe8f0e8)}});
  glow(s, {W * 0.9f, H * 0.08f}, 200, hex(0xffffff), 0.35f);
  puffCloud(s, {W * 0.7f, H * 0.3f}, 110, 6051, hex(0xffffff), hex(0xa8b8d8));
  puffCloud(s, {W * 0.25f, H * 0.5f}, 70, 6052, hex(0xffffff), hex(0xb0c0dc), 0.95f);
  puffCloud(s, {W * 0.9f, H * 0.58f}, 45, 6053, hex(0xffffff), hex(0xb8c8e0), 0.9f);
  const Mesa buttes[] = {{W * 0.2f, 40, hz - 90, 90}, {W * 0.3f, 18, hz - 120, 120}, {W * 0.78f, 80, hz - 50, 50}};
  ridge(
      s, {0.25f}, [&](float x) { return mesaHeight(buttes, x, hz, 6054); },
      [&](float x, float y, float below, float) {
        return mix(sandstone(x, y, 0.55f, hex(0xa85a48), hex(0xf09a70), 6055, 12), hex(0xc8c8d8), 0.3f) *
               (1 - 0.1f * smoothstep(0, 80, below));
      });
  auto ground = [&](float x) { return hz + 6 * fbm1(x / 60, 2, 6056); };
  ridge(s, {0.5f}, ground, [&](float x, float y, float below, float) {
    Color c = mix(hex(0xf0b888), hex(0xc87848), smoothstep(0, 300, below));
    return c * (0.9f + 0.2f * fbm2(x / 6, y / 4, 3, 6057));
  });
  // A saguaro forest stepping back, the tallest beside us.
  Rng rng(6058);
  for (int i = 0; i < 9; ++i) {
    float t = float(i) / 8;
    // One squared step sets both the foot and the height, so plants lower in the picture are also
    // taller. As y grows with i, each later cactus stands in front of the earlier ones.
    float x = rng.range(0, W), y = lerp(hz + 8, hz + 120, t * t);
    float h = lerp(60, 200, t * t) * rng.range(0.8f, 1.2f);
    saguaro(s, {x, y}, h, hex(0x2a4a2a), hex(0x7a9a58), {0.5f + 0.3f * t}, uint32_t(rng.next()));
  }
  // The foot lies below the bottom edge, so the trunk is cropped and seems to stand right beside
  // the viewer.
  saguaro(s, {W * 0.28f, H * 1.02f}, H * 0.75f, hex(0x1e3a22), hex(0x88aa60), {1.0f}, 6059);
  // Prickly pears in flower along the bottom, ocotillo whips beside them.
  pricklyPear(s, {W * 0.75f, H * 0.97f}, 150, {0.95f}, 6060);
  pricklyPear(s, {W * 0.06f, H * 0.99f}, 110, {0.95f}, 6061);
  pricklyPear(s, {W * 0.55f, H * 0.9f}, 70, {0.85f}, 6062);
  Rng whip(6063);
  for (int i = 0; i < 9; ++i) {
    V2 root{W * 0.93f, H * 0.93f};
    // The whips fan out from one root, from 0.5 radians left of upright to 0.3 right, with a
    // little jitter to break the even spacing.
    float a = lerp(-0.5f, 0.3f, float(i) / 8) + whip.range(-0.05f, 0.05f);
    float len = whip.range(260, 380);
    V2 tip = root + V2{std::sin(a), -std::cos(a)} * len;
    blade(s, root, tip, 7, hex(0x3a3a22), hex(0x8a8a4a), {0.95f});
    glow(s, tip, 5, hex(0xff4a2a), 0.8f, 0.0f);
    disc(s, tip, 4, {0.95f, 1, 0, false}, hex(0xff5a30));
  }
  // A hummingbird at a flower.
  V2 hb{W * 0.63f, H * 0.8f};
  layer(
      s, boxAround(hb, 40, 30), {0.95f},
      [&](float x, float y) {
        // The bird faces left: the head sits up and left of the body and the beak runs on from it,
        // while the wing rises behind. All of them are placed relative to `hb`, so moving that
        // point moves the whole bird.
        V2 p{x, y};
        float body = sdEllipse(rotate({x - hb.x, y - hb.y}, 0.5f), {14, 6});
        float head = sdCircle({x - hb.x + 12, y - hb.y + 8}, 5);
        float beak = sdSegment(p, {hb.x - 16, hb.y - 10}, {hb.x - 30, hb.y - 14}) - 1;
        float wing = sdEllipse(rotate({x - hb.x - 2, y - hb.y + 14}, -0.9f), {16, 4});
        return opUnion(opUnion(body, head), opUnion(beak, wing));
      },
      [&](float x, float, float) { return x < hb.x - 4 ? hex(0x2a8a6a) : hex(0x3a6a5a); });
  finishScene(s, 603);
}

void illust604(Scene& s) {
  const float W = float(s.w), H = float(s.h);
  // Inside the slot canyon: the sky only a bright crack far above.
  // Between the walls: the crack of sky, then the far bends of the canyon fading into shade.
  sky(s, {{0.0f, hex(0xf0f4ff)},
          {0.04f, hex(0xfff0c8)},
          {0.15f, hex(0xffb060)},
          {0.45f, hex(0xb8502a)},
          {0.8f, hex(0x6a2418)},
          {1.0f, hex(0x3a1410)}});
  // Gives the x of a wall's edge at height y; `side` is -1 for the left wall and 1 for the right.
  // The sway depends on neither side nor seed, so both walls bend together and the slot stays
  // open, while the gap widens from about 20 pixels each way at the top to about 150 at the
  // bottom.
  auto wallEdge = [&](float y, float side, uint32_t seed) {
    float t = y / H;
    float gap = lerp(20, 150, t) + 30 * std::sin(t * 9 + side);
    float sway = 90 * std::sin(t * 5.5f + 0.7f) + 40 * std::sin(t * 13 + 2);
    return W * 0.5f + sway + side * gap + 20 * (fbm1(y / 60, 3, seed) - 0.5f);
  };
  // A shaft of sun falls through the crack onto the floor.
  for (float side : {-1.0f, 1.0f}) {
    uint32_t seed = side < 0 ? 6071 : 6072;
    cliff(
        s, {0.8f}, side, [&](float y) { return wallEdge(y, side, seed); }, [&](float) { return -10.0f; }, H + 10,
        [&](float x, float y, float, float inward) {
          // Flowing striations follow the curve of the walls; light bounced down the slot
          // catches the lip of each wall and dies away into it.
          float flow = (y + 0.5f * (x - W * 0.5f) * side + 50 * std::sin(x / 90 + y / 260)) / 11;
          float band = 0.5f + 0.5f * std::sin(flow + 2.5f * fbm2(x / 120, y / 120, 2, seed));
          float depthT = y / H;
          // The glow drops to 37% of its strength 70 pixels into the rock, so only the lips of the
          // walls are bright.
          float bounce = std::exp(-inward / 70) * (0.7f + 0.3f * std::sin(depthT * 7 + side * 1.5f));
          float fold = 0.5f + 0.5f * std::sin((inward + 40 * fbm2(x / 60, y / 90, 2, seed + 3)) / 55);
          float lit = clamp01(0.1f + 0.75f * bounce * (1 - 0.45f * depthT) + 0.12f * band + 0.12f * fold);
          Color c = mix(hex(0x3a1016), hex(0xffa860), lit);
          // The falling edges limit this pale tint to the upper half, strongest at the top.
          c = mix(c, hex(0xffe0b0), 0.45f * bounce * smoothstep(0.5f, 0.0f, depthT));
          return c * (0.92f + 0.1f * fbm2(x / 6, y / 6, 2, seed + 2));
        });
  }
  // The sand floor and the beam itself, with dust glittering in it.
  ridge(
      s, {0.9f}, [&](float x) { return H * 0.9f + 10 * std::sin(x / 90); },
      [&](float x, float y, float below, float) {
        // A pool of light on the sand, centred at 0.55 W, the x the beam below is heading for.
        float spot = std::exp(-std::pow((x - W * 0.55f) / 80, 2.0f) - std::pow(below / 50, 2.0f));
        Color c = mix(hex(0x8a4a2a), hex(0xffc890), spot);
        return c * (0.9f + 0.15f * fbm2(x / 8, y / 3, 2, 6073));
      });
  light(s, {0, 0, s.w, s.h}, hex(0xfff0d0), 0.15f, [&](float x, float y) {
    float cx = lerp(W * 0.47f, W * 0.55f, y / H);
    float w = lerp(30, 90, y / H);
    // Distance from the beam's axis in half-widths. The fourth power gives a flat core with quick
    // edges: 0.94 at d = 0.5, 0.37 at 1 and under 0.01 at 1.5.
    float d = (x - cx) / w;
    return 0.45f * std::exp(-d * d * d * d) * smoothstep(H * 0.05f, H * 0.3f, y) *
           (1 - smoothstep(H * 0.9f, H * 0.97f, y));
  });
  Rng dust(6074);
  for (int i = 0; i < 120; ++i) {
    float y = dust.range(H * 0.3f, H * 0.9f);
    // Repeats the beam's axis and half-width, so the motes stay inside it; change the beam and
    // this line has to follow.
    float x = lerp(W * 0.47f, W * 0.55f, y / H) + dust.range(-1, 1) * lerp(30, 90, y / H);
    glow(s, {x, y}, dust.range(0.8f, 1.8f), hex(0xffffff), 0.7f, 0.0f);
  }
  finishScene(s, 604);
}

// Sunset over a gorge. The spurs are painted from far to near with the river slipped in between
// them, then the rim and its rock spires go on top.
void illust605(Scene& s) {
  const float W = float(s.w), H = float(s.h), hz = H * 0.38f;
  sky(s, {{0.0f, hex(0x2a1a4a)}, {0.15f, hex(0x8a2a5a)}, {0.3f, hex(0xf05a3a)}, {0.38f, hex(0xffb050)}});
  V2 sun{W * 0.32f, hz - 8};
  glow(s, sun, 200, hex(0xff7a3a), 0.55f);
  wispClouds(s, {605, H * 0.03f, H * 0.33f, 0.6f, 8.0f, 140, hex(0xffa060), hex(0x5a1a4a), 0.85f});
  glow(s, sun, 40, hex(0xffe8b0), 0.9f);
  celestialDisc(s, sun, 34, hex(0xfffae0), hex(0xffc070), false);
  // The far rim across the gorge, flat as a table.
  ridge(
      s, {0.3f}, [&](float x) { return hz + 4 * fbm1(x / 40, 2, 6081); },
      [&](float x, float y, float below, float) {
        // Below the far rim, the depths of the gorge in evening shade.
        Color c = mix(hex(0x6a2a4a), hex(0x3a1434), smoothstep(0, 60, below));
        return mix(c, hex(0x2a0e2a), smoothstep(80, 500, below)) * (0.92f + 0.1f * fbm2(x / 30, y / 12, 2, 6080));
      });
  // The gorge drops away in spurs from either side, interlocking down to the river: those from
  // the right face the low sun and glow, those from the left stand in their own shadow, and
  // the haze of the evening pales the farther ones.
  const int steps = 6;
  // The x of the river's middle at height y. The bends swing wider as the water comes nearer.
  auto river = [&](float y) { return W * 0.52f + 90 * std::sin((y - H * 0.5f) / 45) * (0.4f + (y - H * 0.5f) / 300); };
  auto riverPaint = [&] {
    layer(
        s, {0, int(H * 0.48f), s.w, int(H * 0.8f)}, {0.6f},
        [&](float x, float y) {
          float w = 3 + (y - H * 0.5f) * 0.16f;
          // The first term is the river's width, 3 pixels each way at the far end and 16 more for
          // every 100 pixels down; the other two cut it off at 0.5 H and 0.8 H.
          return std::max(std::fabs(x - river(y)) - w, std::max(H * 0.5f - y, y - H * 0.8f));
        },
        [&](float x, float y, float) {
          Color c = mix(hex(0xffc070), hex(0xc05a5a), smoothstep(H * 0.5f, H * 0.75f, y));
          return c * (0.85f + 0.2f * noise2(x / 14, y / 2, 6089));
        });
  };
  for (int i = 0; i < steps; ++i) {
    // The river goes in after three spurs, so the farther ones lie behind it and the nearer ones
    // hide parts of its course. Its depth of 0.6 fits between their 0.52 and 0.63.
    if (i == 3) riverPaint();
    float t = float(i) / float(steps - 1);
    // The mixed curve packs the far spurs closer together: the first step of t, 0.2, covers only
    // 0.136 of the way down.
    float base = lerp(hz + 36, H * 0.78f, t * (0.6f + 0.4f * t));
    uint32_t seed = 6082 + uint32_t(i);
    float side = (i % 2 == 0) ? 1.0f : -1.0f;
    float reach = lerp(0.55f, 0.4f, t);  // how far across the spur juts
    auto top = [&, base, t, side, seed, reach](float x) {
      float u = side > 0 ? 1 - x / W : x / W;  // 0 at the spur's own wall, 1 across
      float spur = 1 - smoothstep(reach - 0.12f, reach + 0.08f, u);
      // The spur ends in a steep face broken into two terraces.
      float drop = (1 - spur) * 260 + (1 - smoothstep(reach + 0.1f, reach + 0.16f, u)) * -120 * (1 - spur);
      return base + drop - 10 * fbm1(x / 30, 3, seed);
    };
    ridge(
        s, {0.3f + 0.11f * float(i)}, top,
        [&, t, side, seed, reach](float x, float y, float below, float) {
          float u = side > 0 ? 1 - x / W : x / W;
          float tip = smoothstep(reach - 0.25f, reach, u);  // the end of the spur, facing up the gorge
          // Spurs from the right run from 0.45 to 0.85 in brightness and those from the left only
          // from 0.12 to 0.22.
          float face = side > 0 ? 0.45f + 0.4f * tip : 0.12f + 0.1f * tip;
          Color c = sandstone(x, y, face + 0.3f * (1 - smoothstep(0, 6, below)) - 0.15f * smoothstep(0, 120, below),
                              side > 0 ? hex(0x5a1a24) : hex(0x2a1030), side > 0 ? hex(0xff8a48) : hex(0xb04a50), seed,
                              10 + 8 * t);
          // The haze is 0.55 on the farthest spur, about 0.2 on the third and nothing on the
          // nearest.
          return mix(c, hex(0xd8807a), 0.55f * (1 - t) * (1 - t));
        },
        1e9f);
  }
  // The rim where we stand, and a row of hoodoos: spires of soft rock under hard caps.
  auto rim = [&](float x) { return H * 0.84f + (W - x) * 0.1f + 6 * fbm1(x / 30, 3, 6090); };
  ridge(s, {0.95f}, rim, [&](float x, float y, float below, float) {
    return sandstone(x, y, 0.5f - below / 300 + 0.35f * (1 - smoothstep(0, 10, below)), hex(0x3a1220), hex(0xf07a4a),
                     6091, 26);
  });
  struct Hoodoo {
    float x, h, w;
  };
  const Hoodoo hoodoos[] = {{W * 0.1f, 420, 46}, {W * 0.24f, 300, 36}, {W * 0.34f, 200, 28}, {W * 0.86f, 240, 34}};
  for (const Hoodoo& hd : hoodoos) {
    // The foot is set 20 pixels below the rim's line, so the spire overlaps the ground instead of
    // resting on its edge.
    float base = rim(hd.x) + 20;
    uint32_t seed = uint32_t(hd.x);
    auto halfAt = [&](float y) {
      float v = (base - y) / hd.h;
      // Waisted where the soft layers erode, broad at the foot.
      return hd.w * (1 + 0.8f * (1 - smoothstep(0, 0.25f, v)) - 0.3f * std::sin(v * 14 + float(seed % 7)) * 0.5f);
    };
    // The box ends 40 pixels above the spire, and the cap needs 6 plus half of `w` there, 29 for
    // the widest. A `w` above 68 would have its cap cut off.
    layer(
        s, boxAround({hd.x, base - hd.h * 0.5f - 10}, hd.w * 2.2f, hd.h * 0.5f + 30), {1.0f},
        [&](float x, float y) {
          float body = std::max(std::fabs(x - hd.x) - halfAt(y), std::max(base - hd.h - y, y - base));
          float cap = sdEllipse({x - hd.x, y - (base - hd.h - 6)}, {hd.w * 1.5f, hd.w * 0.5f});
          return opUnion(body, cap);
        },
        [&](float x, float y, float) {
          // Runs from -1 at the cap's left edge to 1 at its right, taking the light from 0.95 down
          // to 0.05.
          float u = (x - hd.x) / (hd.w * 1.5f);
          return sandstone(x, y, 0.5f - 0.45f * u, hex(0x2a0e18), hex(0xf08048), seed, 9);
        });
  }
  birds(s, {W * 0.6f, H * 0.5f}, 3, 70, 11, hex(0x2a1020), 6093);
  finishScene(s, 605);
}
