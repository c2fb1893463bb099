/*
 * Paints five woodland pictures, again one function each, building up from the sky and hazy
 * distance to dark shapes close to the viewer. Two local helpers, one for trunks and one for
 * ferns, are shared between the pictures and draw straight into the Scene. Ground, wall and log
 * outlines are lambdas returning a y for an x; the painted surface and the things standing on it
 * call the same lambda, so they move together. Mist, light shafts and water are placed between
 * layers on purpose, since they affect or cover only what is already painted.
 */
#include "illust_kit.h"
#include "illustrations.h"
#include "paint.h"

#include <cmath>
#include <vector>

// The beech wood: a forester's day from the first light to the pond at dusk.

namespace {

// A tall smooth trunk rising from `base` out of the top of the picture, flaring into roots.
void trunk(Scene& s, V2 base, float width, float lean, Color dark, Color lit, float haze, Color hazeCol,
           const Look& look, uint32_t seed) {
  // Lean is sideways pixels per pixel of height, so 0.03 shifts the trunk 30 px over a rise of
  // 1000. The wobble scales with the width, so thin trunks do not zigzag.
  auto centre = [&](float y) {
    return base.x + lean * (base.y - y) + 6 * (fbm1(y / 200, 2, seed) - 0.5f) * width / 20;
  };
  // Half the thickness at height y. The flare makes the foot 1.9 times as wide, falling to about
  // 1.33 times at 0.7 widths up. Clamping up at zero stops the flare from growing below the base.
  auto half = [&](float y) {
    float up = std::max(0.0f, base.y - y);
    return width * 0.5f * (1 + 0.9f * std::exp(-up / (width * 0.7f))) * (1 - 0.12f * up / 1280);
  };
  layer(
      s, {0, 0, s.w, int(base.y + width * 0.4f)}, look,
      [&](float x, float y) {
        float d = std::fabs(x - centre(y)) - half(y);
        // Rounds off the foot: the trunk reaches 0.15 of its width below the base at its centre
        // and nothing at its sides. That stays well inside the box, which allows 0.4.
        return std::max(d, y - base.y - width * 0.15f * (1 - std::fabs(x - centre(y)) / (half(y) + 1)));
      },
      [&](float x, float y, float) {
        // Runs from -1 at the left side to 1 at the right. The shading below then gives 1 at the
        // left, 0.85 in the middle and 0.05 at the right, so the light comes from the left.
        float u = (x - centre(y)) / half(y);
        float round = clamp01(0.55f - 0.5f * u + 0.3f * (1 - u * u));
        // The noise is stretched six times longer down the trunk than across it, which gives
        // upright furrows.
        float bark = fbm2(x / (width * 0.15f), y / (width * 0.9f), 3, seed + 1);
        // The second factor keeps moss to the shaded right side, starting just left of the middle.
        float moss = smoothstep(0.55f, 0.75f, fbm2(x / 20, y / 40, 3, seed + 2)) * smoothstep(-0.2f, 0.6f, u);
        Color c = mix(dark, lit, clamp01(round + (bark - 0.5f) * 0.35f));
        c = mix(c, hex(0x4a6a2a) * (0.6f + 0.6f * round), moss * 0.6f);
        // Haze is mixed in after bark and moss so that all of the trunk pales equally; 0 leaves it
        // untouched and 1 would hide it.
        return mix(c, hazeCol, haze);
      });
}

// A fern: arching fronds of small leaflets from one root.
void fern(Scene& s, V2 root, float size, Color dark, Color lit, const Look& look, uint32_t seed) {
  Rng rng(seed);
  int fronds = 5 + rng.below(3);
  for (int f = 0; f < fronds; ++f) {
    // An angle in radians from upright. Each frond is jittered inside its own slice of the fan,
    // between 0.2 and 0.8 of it, so no two share a direction.
    float a = lerp(-1.3f, 1.3f, (float(f) + rng.range(0.2f, 0.8f)) / float(fronds));
    // Outer fronds are shorter: at an angle of 1.3 the last factor is 0.675.
    float len = size * rng.range(0.7f, 1.0f) * (1 - 0.25f * std::fabs(a));
    const int n = 12;
    for (int i = 1; i <= n; ++i) {
      // Runs from 1/12 to 1 along the frond. With the curve below, an upright frond is highest
      // near t = 0.8, at about 0.61 of len, and its tip hangs back to 0.55.
      float t = float(i) / float(n);
      // The frond rises then droops at its tip.
      V2 p{root.x + std::sin(a) * len * t, root.y - std::cos(a) * len * t * (1 - 0.6f * t * t) - len * 0.15f * t};
      // Leaflets shrink to a fifth of their full size at the tip: for a size of 100, from about 15
      // px down to 3.2.
      float leaf = size * 0.16f * (1 - t * 0.8f);
      float dir = a + kPi * 0.5f;
      for (float side : {-1.0f, 1.0f}) {
        V2 tip = p + V2{std::cos(dir) * side * leaf, std::sin(dir) * side * leaf - leaf * 0.3f};
        blade(s, p, tip, leaf * 0.5f, dark, lit, look);
      }
    }
  }
}

}  // namespace

void illust501(Scene& s) {
  const float W = float(s.w), H = float(s.h);
  sky(s, {{0.0f, hex(0xe8f0c8)}, {0.3f, hex(0xc8dca0)}, {0.6f, hex(0x9ab880)}, {1.0f, hex(0x5a7a4a)}});
  glow(s, {W * 0.8f, H * 0.1f}, 220, hex(0xfff6d0), 0.6f);
  const Color haze = hex(0xd8e4b8);
  // The far floor of the wood, lost in the morning haze.
  ridge(
      s, {0.25f}, [&](float x) { return H * 0.6f + 6 * fbm1(x / 90, 2, 5009); },
      [&](float x, float y, float below, float) {
        return mix(hex(0xc8d4a0), hex(0x7a8a4a), smoothstep(0, 300, below)) *
               (0.95f + 0.08f * fbm2(x / 12, y / 6, 2, 5008));
      });
  // Rows of trunks, fainter and thinner with distance.
  for (int row = 0; row < 4; ++row) {
    // One seed per row, so changing the number of trunks in a row leaves the other rows as they
    // were.
    Rng rng(5010 + uint32_t(row));
    float t = float(row) / 3.0f;
    // Gives 9, 7, 5 and 3 trunks, as fewer of the wide near ones fit.
    int count = 9 - row * 2;
    // Squaring t keeps the far rows close together: the bases fall at about 0.62, 0.65, 0.74 and
    // 0.9 H.
    float base = lerp(H * 0.62f, H * 0.9f, t * t);
    for (int k = 0; k < count; ++k) {
      // One trunk per equal slot, jittered within it, so they neither clump nor line up. The slots
      // cover 40 px beyond each border, which lets trunks be cut by the frame.
      float x = (float(k) + rng.range(0.1f, 0.9f)) / float(count) * (W + 80) - 40;
      float w = lerp(16, 90, t * t) * rng.range(0.7f, 1.2f);
      trunk(s, {x, base + rng.range(-20, 20) * (1 + t)}, w, rng.range(-0.03f, 0.03f), hex(0x3e3a2c), hex(0xc0b08a),
            lerp(0.75f, 0.0f, t), haze, {0.3f + 0.22f * float(row)}, uint32_t(rng.next()));
    }
    // Mist and light go in after the second row, so they veil the two far rows while the two near
    // rows stand clear in front.
    if (row == 1) mistBand(s, H * 0.45f, H * 0.75f, haze, 0.5f, 5015);
    if (row == 1) lightShafts(s, {W * 0.95f, -H * 0.1f}, -0.45f, 0.5f, H * 1.2f, hex(0xfff0c0), 0.6f, 5016);
  }
  // A canopy of fresh leaves along the top.
  Rng leaves(5017);
  for (int i = 0; i < 900; ++i) {
    // Multiplying by a second random number crowds the leaves towards the top and thins them out
    // lower down.
    float x = leaves.range(-20, W + 20), y = leaves.range(-20, H * 0.22f) * leaves.uniform();
    float r = leaves.range(5, 12);
    float turn = leaves.range(0, kPi);
    Color c = mix(hex(0x5a8a2a), hex(0xd8e870), leaves.uniform() * (1 - y / (H * 0.25f)));
    layer(
        s, boxAround({x, y}, r + 2, r + 2), {0.8f, 0.95f},
        [&](float px, float py) {
          return sdEllipse(rotate({px - x, py - y}, turn), {r, r * 0.55f});
        },
        [&](float, float, float) { return c; });
  }
  // The forest floor: last year's leaves, moss and ferns, with the path curving away.
  auto floor = [&](float x) { return H * 0.8f + 10 * fbm1(x / 60, 3, 5018); };
  ridge(s, {0.9f}, floor, [&](float x, float y, float below, float) {
    // The path moves 0.8 px right for each pixel downwards and widens as it nears: 60 at the
    // horizon of the floor, and 240 with its centre 160 px further right at below = 200.
    float path = std::exp(-std::pow((x - W * 0.45f - below * 0.8f) / (60 + below * 0.9f), 2.0f));
    Color litter = mix(hex(0x6a4a2a), hex(0xb0803a), fbm2(x / 8, y / 5, 3, 5019));
    Color moss = mix(hex(0x3a5a22), hex(0x8aa83a), fbm2(x / 14, y / 10, 3, 5020));
    Color c = mix(moss, litter, clamp01(path * 1.3f));
    return c * (1 - 0.35f * smoothstep(0, 260, below)) * (0.9f + 0.25f * path);
  });
  Rng ferns(5021);
  for (int i = 0; i < 9; ++i) {
    float x = ferns.range(0, W);
    // Keeps the middle open: a fern landing within 90 px of it is moved to between 110 and 290 px
    // on the right.
    if (std::fabs(x - W * 0.5f) < 90) x += 200;
    float y = floor(x) + ferns.range(30, 240);
    // Size follows depth, from about 73 for ferns 30 px down the floor to about 166 for the
    // lowest.
    fern(s, {x, y}, lerp(60, 170, (y - H * 0.8f) / 260), hex(0x2a4a1a), hex(0x9ac850), {0.95f, 1, 1, false},
         uint32_t(ferns.next()));
  }
  // The base lies below the picture, so the flared foot is mostly out of sight and the trunk reads
  // as very close.
  trunk(s, {W * 0.02f, H * 1.02f}, 150, 0.02f, hex(0x2a2a22), hex(0x9a9478), 0, haze, {1.0f}, 5022);
  // Specks of pollen drifting in the light.
  Rng motes(5023);
  for (int i = 0; i < 60; ++i)
    glow(s, {motes.range(W * 0.3f, W), motes.range(H * 0.2f, H * 0.8f)}, 1.5f, hex(0xfff4c0), 0.6f, 0.0f);
  finishScene(s, 501);
}

void illust502(Scene& s) {
  const float W = float(s.w), H = float(s.h);
  sky(s, {{0.0f, hex(0x2a4a2a)}, {0.4f, hex(0x4a6a3a)}, {1.0f, hex(0x1a2a1a)}});
  glow(s, {W * 0.6f, H * 0.05f}, 260, hex(0xe8f8b0), 0.5f);
  // Dark woods behind the rocks, leaves lit from above.
  const Color back[] = {hex(0x3a6a2a), hex(0x4a7a30), hex(0x2a5a28), hex(0x5a8a3a)};
  canopy(s, {0.3f}, {40, 34, 10, back, 4, hex(0x142414), 0.7f, 5030, 0.3f, 0.6f, H * 0.5f},
         [&](float x) { return H * 0.02f + 30 * fbm1(x / 120, 2, 5031); });
  // A wall of layered rock across the hollow, its top notched where the spring spills over.
  const float lipY = H * 0.4f, poolY = H * 0.64f, fx = W * 0.5f;
  auto wallTop = [&](float x) {
    // Lowers the wall at the middle to about lipY. The fourth power gives the notch a flat bottom
    // and steep sides, where a square would give a rounded dip.
    float notch = (lipY - H * 0.33f - 12) * std::exp(-std::pow((x - fx) / 80, 4.0f));
    return H * 0.33f + 30 * fbm1(x / 70, 3, 5039) + 80 * std::pow((x - fx) / W * 2, 2.0f) + notch;
  };
  ridge(
      s, {0.5f}, wallTop,
      [&](float x, float y, float below, float) {
        float face = 0.5f + 0.35f * std::sin((x - fx) / 160) - 0.3f * smoothstep(0, 260, below);
        Color c = cliffRock(x, y, face, 5038, hex(0x1a1e1a), hex(0x8a8a78));
        // Moss on every ledge and thickly along the top.
        float ledge = std::fmod(y + 30 * fbm2(x / 80, y / 80, 2, 5036) + 400, 46.0f) / 46;
        // Takes the stronger of two mosses: a thick fringe along the top, and patches in the last
        // quarter of each 46 px ledge. The 400 in the ledge line keeps the fmod argument positive,
        // since fmod keeps its sign.
        float moss = std::max(1 - smoothstep(6, 30, below + 20 * fbm2(x / 14, y / 14, 2, 5037)),
                              smoothstep(0.75f, 0.9f, ledge) * smoothstep(0.4f, 0.6f, fbm2(x / 30, y / 30, 2, 5035)));
        Color m = mix(hex(0x2a4a18), hex(0x9ac040),
                      clamp01(0.3f + face * 0.6f + 0.3f * (fbm2(x / 5, y / 5, 2, 5034) - 0.5f)));
        return mix(c, m, moss);
      },
      poolY + 4);
  // The cascade: white threads falling from the lip into the pool.
  layer(
      s, {int(fx - 90), int(lipY - 6), int(fx + 90), int(poolY + 4)}, {0.55f, 1, 0.6f},
      [&](float x, float y) {
        // Goes from 0 at the lip to 1 at the pool. The fall widens from 88 to 140 px and drifts 6
        // px right, so its right side ends at fx + 76, inside the box's 90.
        float t = (y - lipY) / (poolY - lipY);
        float half = 44 + 26 * t;
        return std::max(std::fabs(x - fx - 6 * t) - half, lipY - y);
      },
      [&](float x, float y, float) {
        // Noise stretched twenty times longer downwards than across turns into falling threads.
        float threads = fbm2(x / 3, y / 60, 3, 5050);
        float t = (y - lipY) / (poolY - lipY);
        Color c = mix(hex(0x6a8a88), hex(0xf0fbf8), smoothstep(0.35f, 0.7f, threads));
        return mix(c, hex(0xffffff), 0.5f * smoothstep(0.8f, 1.0f, t));
      });
  glow(s, {fx, poolY}, 70, hex(0xe8fff8), 0.3f, 0.05f);
  // Round boulders at the water's edge on both sides of the fall.
  struct Rock {
    // The centre and radius are in pixels; the seed shifts the noise so that no two boulders share
    // an outline.
    V2 c;
    float r;
    uint32_t seed;
  };
  const Rock rocks[] = {{{W * 0.12f, poolY - 40}, 120, 1},
                        {{W * 0.32f, poolY - 10}, 70, 2},
                        {{W * 0.72f, poolY - 20}, 85, 3},
                        {{W * 0.93f, poolY - 60}, 130, 4}};
  for (const Rock& r : rocks) {
    // The body is 1.15 radii wide and noise between 0 and 1 can push it out by another 0.125, so
    // 1.275 still fits the box of 1.3. A rougher outline needs a bigger box.
    layer(
        s, boxAround(r.c, r.r * 1.3f, r.r * 1.3f), {0.6f},
        [&](float x, float y) {
          float d = sdEllipse({x - r.c.x, y - r.c.y}, {r.r * 1.15f, r.r}) +
                    r.r * 0.25f * (fbm2(x / 40, y / 40, 3, 5032 + r.seed) - 0.5f);
          // Cuts the boulder off 2 px below the waterline; the pool painted later hides the cut.
          return std::max(d, y - poolY - 2);
        },
        [&](float x, float y, float) {
          V2 q{(x - r.c.x) / r.r, (y - r.c.y) / r.r};
          float lit = clamp01(0.5f - 0.35f * q.x - 0.55f * q.y);
          // Grows with height on the stone, since q.y is negative above the centre, and the noise
          // breaks up its border.
          float moss = smoothstep(0.0f, 0.45f, -q.y + 0.35f * (fbm2(x / 20, y / 20, 3, 5040 + r.seed) - 0.5f));
          Color stone = mix(hex(0x1e221e), hex(0x8a8a7a), lit) * (0.85f + 0.3f * fbm2(x / 10, y / 10, 2, r.seed));
          Color m = mix(hex(0x2a4a18), hex(0xa8c848), clamp01(lit + 0.2f * (fbm2(x / 5, y / 5, 2, r.seed + 9) - 0.5f)));
          return mix(stone, m, moss);
        });
  }
  // The pool, mirroring the rocks, with rings spreading from the fall.
  water(s, {poolY, H, hex(0x3a6a5a), hex(0x0e2a24), 0.7f, 0.6f, 5051});
  light(s, {0, int(poolY), s.w, s.h}, hex(0xd8f8f0), 0.0f, [&](float x, float y) {
    // Dividing x by 2.2 flattens the rings into ellipses, as circles on water look from a low
    // viewpoint.
    float d = length({(x - fx) / 2.2f, (y - poolY - 10) * 1.0f});
    // The cosine repeats every 2 pi * 9, about 57 px, and the eighth power thins each wave to a
    // narrow bright line.
    float rings = std::pow(0.5f + 0.5f * std::cos(d / 9), 8.0f);
    return 0.25f * rings * std::exp(-d / 90);
  });
  // Ferns and moss on the near bank.
  auto bank = [&](float x) { return H * 0.88f + 50 * std::cos(x / W * kPi * 2) + 10 * fbm1(x / 30, 3, 5052); };
  // The edge is 50 px lower at both sides of the picture and 50 px higher in the middle.
  ridge(s, {0.95f}, bank, [&](float x, float y, float below, float) {
    Color c = mix(hex(0x4a7a22), hex(0x1a2a10), smoothstep(0, 120, below));
    return c * (0.8f + 0.4f * fbm2(x / 5, y / 5, 3, 5053));
  });
  Rng rng(5054);
  for (int i = 0; i < 8; ++i) {
    // Four ferns go to the left third and four to the right, leaving the view of the fall open
    // between them.
    float x = i < 4 ? rng.range(-20, W * 0.3f) : rng.range(W * 0.7f, W + 20);
    fern(s, {x, bank(x) + rng.range(20, 60)}, rng.range(120, 200), hex(0x1a3a10), hex(0x8ac040), {1.0f, 1, 1, false},
         uint32_t(rng.next()));
  }
  finishScene(s, 502);
}

void illust503(Scene& s) {
  const float W = float(s.w), H = float(s.h);
  sky(s, {{0.0f, hex(0x3a5a28)}, {0.5f, hex(0x6a7a3a)}, {1.0f, hex(0x2a3218)}});
  // Out-of-focus trunks and light through the leaves behind.
  Rng far(5059);
  for (int i = 0; i < 7; ++i) {
    float x = (float(i) + far.range(0.2f, 0.8f)) / 7 * W, w = far.range(30, 90);
    Color c = mix(hex(0x1e2a12), hex(0x4a4a2a), far.uniform());
    // Dividing the distance by 14 stretches the soft edge over about 14 times more pixels, which
    // blurs the trunk. The extra 40 px each side gives that blur room.
    layer(
        s, {int(x - w - 40), 0, int(x + w + 40), int(H * 0.75f)}, {0.2f, 0.7f, 0.5f, false},
        [&](float px, float) { return (std::fabs(px - x) - w * 0.5f) / 14; }, [&](float, float, float) { return c; });
  }
  // Out-of-focus light through the leaves behind.
  Rng bokeh(5060);
  for (int i = 0; i < 70; ++i) {
    V2 c{bokeh.range(-30, W + 30), bokeh.range(0, H * 0.65f)};
    float r = bokeh.range(14, 48);
    Color col = mix(hex(0xc8e070), hex(0xfff0b0), bokeh.uniform());
    float a = bokeh.range(0.12f, 0.35f);
    // Each spot is 0.8 as bright at its centre as at its rim, like a lens highlight out of focus.
    light(s, boxAround(c, r + 3, r + 3), col, 0.03f, [&](float x, float y) {
      return a * coverage(length({x - c.x, y - c.y}) - r) * (0.8f + 0.2f * length({x - c.x, y - c.y}) / r);
    });
  }
  glow(s, {W * 0.3f, H * 0.25f}, 200, hex(0xf8f0a0), 0.3f);
  // The mossy log lying across the picture.
  auto top = [&](float x) { return H * 0.6f - (x - W * 0.5f) * 0.18f + 14 * fbm1(x / 90, 2, 5061); };
  // The log's thickness in pixels, measured straight down from top(x). The floor, the sawn end and
  // the fallen leaves all build on it.
  const float thick = 230;
  layer(
      s, {0, int(H * 0.4f), s.w, s.h}, {0.85f},
      [&](float x, float y) { return std::max(top(x) - y, y - top(x) - thick); },
      [&](float x, float y, float) {
        float v = (y - top(x)) / thick;
        // Shades the log as a cylinder: 0.15 at the top, nearly 1 just above the middle, 0.16 at
        // the bottom. The factor 1 - v below then draws the light up towards the top.
        float round = std::sin(clamp01(v) * kPi * 0.9f + 0.15f);
        float bark = fbm2(x / 60, y / 6, 3, 5062);
        Color wood = mix(hex(0x2a1e14), hex(0x8a6a48), clamp01(round * (1 - v) + (bark - 0.5f) * 0.4f));
        // The edges are in falling order, so moss is full over the top quarter and gone by 45% of
        // the way down, give or take the noise.
        float moss = smoothstep(0.45f, 0.25f, v + 0.25f * (fbm2(x / 30, y / 20, 3, 5063) - 0.5f));
        Color m =
            mix(hex(0x3a5a14), hex(0xb8d050), clamp01(0.7f - v * 1.5f + 0.4f * (fbm2(x / 4, y / 4, 2, 5064) - 0.5f)));
        return mix(wood, m, moss) * (1 - 0.4f * smoothstep(0.5f, 1.0f, v));
      });
  // The woodland floor under the log: leaf litter fading into shade.
  ridge(
      s, {0.8f}, [&](float x) { return top(x) + thick * 0.92f + 10 * fbm1(x / 25, 2, 5070); },
      [&](float x, float y, float below, float) {
        // This floor starts at 92% of the log's thickness, about 18 px above its lower side, so no
        // gap shows between them.
        Color c = mix(hex(0x6a4a22), hex(0xa8783a), fbm2(x / 9, y / 5, 3, 5068));
        return mix(c, hex(0x3a5a1a), 0.4f * fbm2(x / 40, y / 20, 2, 5069)) * (1 - 0.5f * smoothstep(0, 300, below));
      });
  // The sawn end of the log, with its rings.
  V2 endC{W * 0.93f, top(W * 0.93f) + thick * 0.5f};
  layer(
      s, boxAround(endC, 80, 125), {0.9f},
      [&](float x, float y) {
        return sdEllipse({x - endC.x, y - endC.y}, {62, thick * 0.5f});
      },
      [&](float x, float y, float) {
        // Scaled so that r is 0 at the heart and 1 at the rim whatever the ellipse's shape. A
        // factor of 40 gives a little over six rings, and beyond 0.9 the wood darkens to bark.
        float r = length({(x - endC.x) / 62, (y - endC.y) / (thick * 0.5f)});
        float rings = 0.5f + 0.5f * std::sin(r * 40 + 3 * fbm2(x / 20, y / 20, 2, 5065));
        return mix(hex(0x9a7048), hex(0xd8b080), rings * 0.5f + 0.3f * (1 - r)) * (r > 0.9f ? 0.6f : 1.0f);
      });
  // A ring of mushrooms: red caps with white flecks in front, brown ones behind.
  struct Cap {
    // x is a fraction of the picture's width, while size is in pixels.
    float x, size;
    bool red;
  };
  // Painted in this order, not from left to right, so the small one at 0.44 comes in front of its
  // neighbours at 0.36 and 0.5.
  const Cap caps[] = {{0.18f, 70, false}, {0.27f, 54, false}, {0.36f, 110, true}, {0.5f, 80, true},
                      {0.57f, 46, true},  {0.68f, 62, false}, {0.44f, 36, false}};
  for (const Cap& c : caps) {
    // The foot is planted half a cap's width below the log's upper edge, so the mushroom grows
    // from the mossy face and follows its slope.
    float x = W * c.x, base = top(x) + c.size * 0.5f;
    float stemH = c.size * 1.1f, capW = c.size, capH = c.size * 0.55f;
    V2 capC{x, base - stemH};
    uint32_t seed = uint32_t(x);
    layer(
        s, boxAround({x, base - stemH * 0.5f}, capW * 0.3f, stemH * 0.55f), {0.9f},
        [&](float px, float py) {
          // The stem thickens from 0.12 of the cap's width on each side at the top to 0.16 at the
          // foot.
          float half = capW * (0.12f + 0.04f * (py - capC.y) / stemH);
          return std::max(std::fabs(px - x) - half, std::max(capC.y - py, py - base));
        },
        [&](float px, float, float) { return mix(hex(0xd8d0b0), hex(0xfffbe8), clamp01(0.6f - (px - x) / capW * 3)); });
    layer(
        s, boxAround(capC, capW * 0.6f, capH + 4), {0.92f},
        [&](float px, float py) {
          // Keeps the ellipse only down to just below its middle, leaving a dome. It is painted
          // after the stem and hides the stem's upper end.
          return std::max(sdEllipse({px - capC.x, py - capC.y}, {capW * 0.55f, capH}), py - capC.y - capH * 0.12f);
        },
        [&](float px, float py, float) {
          V2 q{(px - capC.x) / (capW * 0.55f), (py - capC.y) / capH};
          float lit = clamp01(0.6f - 0.4f * q.x - 0.6f * q.y);
          Color c0 = c.red ? mix(hex(0x7a1010), hex(0xf04a2a), lit) : mix(hex(0x4a2a14), hex(0xc08a50), lit);
          if (c.red) {
            // This runs for every pixel, so the generator is restarted from the same seed to put
            // the 12 flecks in the same places each time. One generator carried from pixel to
            // pixel would break the flecks into speckle.
            Rng fl(seed);
            for (int k = 0; k < 12; ++k) {
              V2 f{capC.x + fl.range(-0.8f, 0.8f) * capW * 0.5f, capC.y - fl.range(0.1f, 0.9f) * capH};
              if (length({px - f.x, py - f.y}) < capW * 0.045f) return hex(0xfff8e8);
            }
          }
          return c0;
        });
  }
  // Fallen leaves and ferns on the floor in front of the log.
  Rng fallen(5071);
  const Color leafCols[] = {hex(0xc0702a), hex(0xe0a040), hex(0x8a4a20), hex(0xa8883a)};
  for (int i = 0; i < 60; ++i) {
    float x = fallen.range(0, W), y = top(x) + thick * 0.95f + fallen.range(0, H - top(x) - thick * 0.95f);
    // Leaves grow from 8 px at 0.7 H to 22 at the bottom, which lays them out in depth.
    float r = lerp(8, 22, clamp01((y - H * 0.7f) / (H * 0.3f))), turn = fallen.range(0, kPi);
    Color c = leafCols[fallen.below(4)];
    layer(
        s, boxAround({x, y}, r + 2, r + 2), {0.9f, 1, 0, false},
        [&](float px, float py) {
          // Squashing y by 1.8 makes the leaf look flat on the ground. The squash also steepens
          // the distance, and 0.6 brings it back nearer to real pixels so the edge stays smooth.
          return sdEllipse(rotate({px - x, (py - y) * 1.8f}, turn), {r, r * 0.45f}) * 0.6f;
        },
        [&](float px, float py, float) { return c * (0.8f + 0.3f * clamp01((x - px + y - py) / (2 * r) + 0.5f)); });
  }
  fern(s, {W * 0.1f, H * 0.98f}, 200, hex(0x1e3a12), hex(0x7aa83a), {1.0f, 1, 1, false}, 5072);
  fern(s, {W * 0.86f, H * 1.0f}, 170, hex(0x1e3a12), hex(0x7aa83a), {1.0f, 1, 1, false}, 5073);
  // A few blades of grass in front.
  grassBlades(s, 0, W, 80, 120, hex(0x2a3a10), hex(0x9ab840), {1.0f, 1, 1, false}, 5066,
              [&](float x) { return H + 10 * fbm1(x / 30, 2, 5067); });
  finishScene(s, 503);
}

void illust504(Scene& s) {
  const float W = float(s.w), H = float(s.h);
  sky(s, {{0.0f, hex(0xf0d890)}, {0.35f, hex(0xd8c070)}, {0.65f, hex(0x8a8a48)}, {1.0f, hex(0x3a4222)}});
  glow(s, {W * 0.15f, H * 0.2f}, 240, hex(0xfff0b0), 0.5f);
  const Color haze = hex(0xe8d490);
  for (int row = 0; row < 2; ++row) {
    Rng rng(5070 + uint32_t(row));
    for (int k = 0; k < 7; ++k) {
      float x = (float(k) + rng.range(0.1f, 0.9f)) / 7 * W;
      float w = row == 0 ? rng.range(14, 24) : rng.range(28, 44);
      trunk(s, {x, H * (0.58f + 0.04f * float(row))}, w, rng.range(-0.02f, 0.02f), hex(0x4a3a28), hex(0xc0a070),
            row == 0 ? 0.6f : 0.35f, haze, {0.3f + 0.15f * float(row)}, uint32_t(rng.next()));
    }
  }
  lightShafts(s, {W * 0.05f, -H * 0.05f}, 0.5f, 0.45f, H, hex(0xfff0c0), 0.3f, 5072);
  // The clearing's grass, gold in the low sun.
  auto ground = [&](float x) { return H * 0.6f + 8 * fbm1(x / 80, 3, 5073); };
  ridge(s, {0.6f}, ground, [&](float x, float y, float below, float) {
    // Unlike the path in illust501, this one moves left as it nears: at below = 200 its centre is
    // 100 px left and its width 120.
    float path = std::exp(-std::pow((x - W * 0.45f + below * 0.5f) / (20 + below * 0.5f), 2.0f));
    Color grass =
        mix(hex(0x8a9a3a), hex(0x4a6a22), smoothstep(0, 400, below)) * (0.85f + 0.3f * fbm2(x / 5, y / 16, 3, 5074));
    return mix(grass, hex(0xc8a870) * (1 - 0.3f * smoothstep(0, 400, below)), path * 0.8f);
  });
  // The log cabin: stacked round logs, a shingle roof, a lit window and a chimney.
  const float hx = W * 0.46f, hb = H * 0.66f, hw = 250, hh = 150;
  rect(s, hx - hw * 0.5f, hb - hh, hx + hw * 0.5f, hb, {0.7f}, [&](float x, float y, float) {
    // Counts logs of 19 px up from the ground, so a wall of 150 holds nearly eight. The discs at
    // the corners step by the same 19, and both must change together.
    float v = std::fmod(hb - y, 19.0f) / 19.0f;
    float log = std::sin(v * kPi);
    Color c = mix(hex(0x3a2414), hex(0xb07a48), clamp01(log * 0.8f + 0.15f * (fbm2(x / 20, y / 4, 2, 5075) - 0.5f)));
    // Darkens the right-hand fifth of the wall, from 75 px right of the centre to its end at 125.
    return c * (x > hx + hw * 0.3f ? 0.8f : 1.0f);
  });
  // Log ends jutting at the corners.
  for (float cxl : {hx - hw * 0.5f, hx + hw * 0.5f})
    for (float y = hb - 10; y > hb - hh; y -= 19) disc(s, {cxl, y}, 9, {0.72f}, hex(0xc8905a));
  // The eaves reach 155 px from the centre against 125 for the wall, and hang 4 px over it so no
  // gap shows.
  polygon(s, {{hx - hw * 0.62f, hb - hh + 4}, {hx, hb - hh - 120}, {hx + hw * 0.62f, hb - hh + 4}}, {0.72f},
          [&](float x, float y, float) {
            float row = std::fmod(y + 400, 14.0f);
            // Odd rows shift by 9, half a shingle, so the joints are staggered. The added 400
            // keeps the fmod argument positive near the border.
            float shingle = std::fmod(x + 9 * float(int((y + 400) / 14) & 1) + 400, 18.0f);
            Color c = mix(hex(0x3a2a22), hex(0x7a5a3a), clamp01(0.6f - (x - hx) / 300));
            return (row < 2 || shingle < 1.5f) ? c * 0.6f : c;
          });
  // The roof's slope lies 80 px above the wall at the chimney's left side and 56 at its right.
  // Ending at 40 sinks the foot into the roof.
  solidRect(s, hx + 50, hb - hh - 110, hx + 80, hb - hh - 40, {0.72f}, hex(0x5a4a40));
  light(s, {0, 0, s.w, int(hb - hh - 100)}, hex(0xe8e0d0), 0.05f, [&](float x, float y) {
    // Goes from 0 at the chimney's mouth to 1 at 600 px above it. With H = 1280 the top row gives
    // about 0.97; past 1 the fade 1 - t would turn negative. Rows below the mouth return 0.
    float t = (hb - hh - 110 - y) / 600;
    if (t < 0) return 0.0f;
    // Starts over the middle of the chimney and bends right ever faster, by 160 px at t = 1, with
    // a sine for the sway.
    float cx = hx + 65 + 160 * t * t + 30 * std::sin(t * 6);
    float d = (x - cx) / (12 + 60 * t);
    return 0.4f * std::exp(-d * d) * (1 - t) * smoothstep(0.35f, 0.65f, fbm2(x / 25, y / 25, 3, 5076));
  });
  for (float wx : {hx - 62, hx + 56}) {
    rect(s, wx - 24, hb - 110, wx + 24, hb - 60, {0.72f, 1, 0, false}, [&](float x, float y, float) {
      bool bar = std::fabs(x - wx) < 2 || std::fabs(y - (hb - 85)) < 2;
      return bar ? hex(0x3a2414) : mix(hex(0xffc860), hex(0xffe8a8), clamp01((hb - 60 - y) / 50));
    });
    glow(s, {wx, hb - 85}, 30, hex(0xffb050), 0.35f, 0.0f);
  }
  rect(s, hx - 18, hb - 100, hx + 18, hb, {0.72f},
       [&](float x, float, float) { return hex(0x4a2a18) * (x < hx ? 1.0f : 0.8f); });
  // Firewood stacked against the wall.
  Rng wood(5077);
  // Odd rows shift by about half a log, and rows are 15 px apart against 17 between neighbours, so
  // the logs rest in the hollows of the row beneath.
  for (int row = 0; row < 4; ++row)
    for (int k = 0; k < 5; ++k)
      disc(s, {hx + hw * 0.5f + 30 + float(k) * 17 + 8 * float(row & 1), hb - 9 - float(row) * 15}, 8, {0.75f},
           mix(hex(0xa87040), hex(0xe0b078), wood.uniform()));
  // Near trunks framing the clearing, and tall grass in front.
  trunk(s, {W * 0.06f, H * 1.02f}, 110, 0.01f, hex(0x2a2014), hex(0x8a6a40), 0, haze, {1.0f}, 5078);
  // No haze and a base below the frame bring this trunk and the one before it right up to the
  // viewer.
  trunk(s, {W * 0.93f, H * 1.02f}, 80, -0.02f, hex(0x2a2014), hex(0x8a6a40), 0, haze, {1.0f}, 5079);
  grassBlades(s, 0, W, 260, 90, hex(0x3a4a18), hex(0xd8c860), {1.0f, 1, 1, false}, 5080,
              [&](float x) { return H - 20 + 30 * fbm1(x / 40, 2, 5081); });
  const Color palette[] = {hex(0xffffff), hex(0xf8e060), hex(0xd0a0f0)};
  // Uses the clearing's own ground line, so the flowers are set by the same slope as the grass.
  // The 3 must match the palette's length.
  flowers(s, 90, H, 3, 9, palette, 3, 5082, ground);
  finishScene(s, 504);
}

void illust505(Scene& s) {
  const float W = float(s.w), H = float(s.h), hz = H * 0.52f;
  sky(s, {{0.0f, hex(0x3a3a6a)}, {0.25f, hex(0x8a5a7a)}, {0.42f, hex(0xf09a6a)}, {0.52f, hex(0xffd090)}});
  V2 sun{W * 0.4f, hz - 40};
  glow(s, sun, 160, hex(0xffa060), 0.5f);
  wispClouds(s, {505, H * 0.1f, H * 0.42f, 0.4f, 10.0f, 130, hex(0xffb088), hex(0x5a3a6a), 0.7f});
  glow(s, sun, 30, hex(0xfff4d0), 0.8f);
  celestialDisc(s, sun, 26, hex(0xfffbe8), hex(0xffd890), false);
  // The wood around the far shore: pointed spruces and round beeches, dark against the glow.
  auto shore = [&](float x) { return hz - 30 - 26 * fbm1(x / 120, 3, 5090); };
  ridge(
      s, {0.5f}, shore, [&](float, float, float, float) { return hex(0x2a2030); }, hz + 2);
  Rng rng(5091);
  for (int k = 0; k < 40; ++k) {
    float x = rng.range(-10, W + 10);
    // Trees grow taller with distance from the sun at 0.4 W, up to 1.48 times at the right border,
    // which leaves a low gap where it shines through.
    float h = rng.range(60, 150) * (1 + 0.8f * std::fabs(x - W * 0.4f) / W);
    // About six in ten are spruces. Both kinds are rooted 20 to 26 px into a bank at least 30
    // deep, so no foot hangs below the waterline.
    if (rng.uniform() < 0.6f)
      pineTree(s, {x, shore(x) + 20}, h, h * 0.34f, hex(0x1e1a28), hex(0x4a3040), {0.55f}, uint32_t(rng.next()));
    else
      roundTree(s, {x, shore(x) + 26}, h, h * 0.8f, hex(0x1e1a28), hex(0x2a2434), hex(0x5a3a48), {0.55f},
                uint32_t(rng.next()));
  }
  water(s, {hz, H, hex(0xd08a78), hex(0x1a1a30), 0.9f, 0.4f, 5092});
  glitter(s, sun.x, hz, H * 0.8f, 40, hex(0xffd8a0), 0.6f, 5093);
  // Lily pads and a few flowers drifting near us.
  Rng pads(5094);
  for (int i = 0; i < 26; ++i) {
    // One number sets both depth and size, so pads low in the picture are also the large ones,
    // from about 10 up to 60 px before the jitter.
    float t = pads.uniform();
    float y = lerp(hz + 80, H * 0.98f, t);
    float r = lerp(10, 60, t) * pads.range(0.8f, 1.2f);
    V2 c{pads.range(-20, W + 20), y};
    float notch = pads.range(0, 2 * kPi);
    layer(
        s, boxAround(c, r + 2, r * 0.4f + 2), {0.8f},
        [&](float x, float yy) {
          // Undoes the 0.38 squash, so the angle and radius can be worked out on a round pad.
          V2 p{x - c.x, (yy - c.y) / 0.38f};
          float a = std::atan2(p.y, p.x);
          // Positive within 0.25 radians of the notch. The remainder wraps the difference into -pi
          // to pi: an angle of -0.1 against a notch at 6.2 gives -0.02, not -6.3, so a notch near
          // the seam stays whole.
          float wedge = (0.25f - std::fabs(std::remainder(a - notch, 2 * kPi))) * length(p) * 0.38f;
          // Taking the larger value cuts the wedge out of the disc; the 0.38 turns lengths back
          // into the squashed scale of the picture.
          return std::max(length(p) * 0.38f - r * 0.38f, wedge);
        },
        [&](float x, float yy, float) {
          return mix(hex(0x1a3a28), hex(0x6a8a48),
                     clamp01(0.5f - (yy - c.y) / r + 0.2f * fbm2(x / 6, yy / 3, 2, 5095)));
        });
    if (pads.uniform() < 0.3f) blossom(s, {c.x, c.y - r * 0.12f}, r * 0.28f, hex(0xfff0f4), hex(0xffd84a), {0.85f}, i);
  }
  // A heron standing still on the near log.
  auto log = [&](float x) { return H * 0.83f + (x - W * 0.6f) * 0.08f; };
  // A band 32 px thick that starts at 0.45 W and runs off the right side.
  layer(
      s, {int(W * 0.4f), int(H * 0.78f), s.w, int(H * 0.9f)}, {0.9f},
      [&](float x, float y) { return std::max(std::fabs(y - log(x)) - 16, W * 0.45f - x); },
      [&](float x, float y, float) {
        return mix(hex(0x1a1418), hex(0x6a4a40), clamp01((log(x) - y + 16) / 32 * 0.8f)) *
               (0.9f + 0.2f * fbm2(x / 30, y / 3, 2, 5096));
      });
  // The log's upper side is 16 px above its centre line, so 12 sets the feet 4 px into the wood.
  const float bx = W * 0.72f, by = log(bx) - 12;
  // The beak's tip at bx - 90 touches the left side of this box, so a longer beak needs a wider
  // box.
  layer(
      s, boxAround({bx, by - 150}, 90, 170), {0.95f},
      [&](float x, float y) {
        V2 p{x, y};
        float body = sdEllipse(rotate({x - bx, y - (by - 120)}, -0.45f), {52, 26});
        float neck = std::min(sdCapsule(p, {bx - 28, by - 136}, {bx - 20, by - 190}, 7),
                              sdCapsule(p, {bx - 20, by - 190}, {bx - 36, by - 222}, 6));
        float head = sdEllipse({x - (bx - 40), y - (by - 228)}, {13, 9});
        float beak = sdPolygon(p, {{bx - 50, by - 232}, {bx - 90, by - 224}, {bx - 50, by - 222}});
        float legs = std::min(sdCapsule(p, {bx - 4, by - 100}, {bx - 8, by}, 2.2f),
                              sdCapsule(p, {bx + 8, by - 100}, {bx + 12, by}, 2.2f));
        float tail = sdPolygon(p, {{bx + 34, by - 118}, {bx + 70, by - 96}, {bx + 40, by - 104}});
        // All the parts merge into one outline, so the bird is coloured as a single silhouette
        // with no seams.
        return opUnion(opUnion(opUnion(body, neck), opUnion(head, beak)), opUnion(legs, tail));
      },
      [&](float x, float y, float) {
        // Warms the side facing the sun: full where x is 60 px or more left of bx and y at least
        // 150 above the feet, and nothing on the legs.
        float rim = clamp01((bx - 20 - x) / 40) * clamp01((by - 90 - y) / 60);
        return mix(hex(0x2a2434), hex(0xe0a080), rim * 0.6f);
      });
  ridge(
      s, {1.0f}, [&](float x) { return H * 0.94f + 30 * std::cos(x / W * 4) + 8 * fbm1(x / 30, 2, 5097); },
      [&](float x, float y, float, float) { return hex(0x141018) * (0.9f + 0.2f * fbm2(x / 6, y / 6, 2, 5098)); });
  // Follows the same cosine as the bank above without its fine noise; change both together or the
  // blades will leave the ground.
  grassBlades(s, 0, W * 0.45f, 60, 160, hex(0x0e0c12), hex(0x3a2a30), {1.0f, 1, 1, false}, 5099,
              [&](float x) { return H * 0.94f + 30 * std::cos(x / W * 4); });
  finishScene(s, 505);
}
