/*
 * Draws landscape objects by handing a Scene shapes as distance functions, negative inside, paired
 * with functions that choose the colour at a point. Larger objects are built from several layer
 * calls in back-to-front order, each with a box that must enclose its whole shape. Coordinates
 * have y growing downwards, so heights are subtracted from base.y. Where a seed is taken, it
 * drives the Rng draws, hashes and noise. The order of Rng draws is part of the look: an extra
 * draw in the middle changes every value taken after it.
 */
#include "props.h"

#include "atmosphere.h"
#include "noise.h"

#include <cmath>
#include <vector>

namespace {

// Builds the outline around a base at (0, 0), with the apex at -h; pineTree then moves it into
// place. Each of the 6 to 8 tiers adds a bough tip and, except for the last, a notch nearer the
// trunk.
std::vector<V2> pineOutline(float h, float w, Rng& rng) {
  int tiers = 6 + rng.below(3);
  float canopyBottom = -h * 0.12f;
  auto side = [&](float sign) {
    std::vector<V2> pts;
    for (int i = 0; i < tiers; ++i) {
      float t = float(i + 1) / float(tiers);
      float y = lerp(-h * 0.97f, canopyBottom, t);
      // Boughs widen downwards: with 6 tiers the first has t = 1/6 and reaches about 0.175 * w
      // before jitter, the last 0.5 * w. Jitter can stretch that to 0.55 * w, which pineTree's box
      // has to cover.
      float tip = w * 0.5f * (0.22f + 0.78f * t) * rng.range(0.8f, 1.1f);
      pts.push_back({sign * tip, y + h * 0.015f});
      // The notch sits higher than the tip just added, so the underside of the bough slopes up
      // towards the trunk and the tip appears to hang.
      if (i + 1 < tiers) pts.push_back({sign * tip * 0.42f, y - h * 0.035f});
    }
    pts.push_back({sign * w * 0.07f, canopyBottom});
    pts.push_back({sign * w * 0.07f, 0.0f});
    return pts;
  };
  // Each side draws its own jitter, so the tree is not symmetrical. Both lists run from top to
  // bottom; the left one is appended in reverse so that the polygon goes once round without
  // crossing itself.
  std::vector<V2> right = side(1), left = side(-1);
  std::vector<V2> poly{{0, -h}};
  poly.insert(poly.end(), right.begin(), right.end());
  poly.insert(poly.end(), left.rbegin(), left.rend());
  return poly;
}

}  // namespace

void pineTree(Scene& s, V2 base, float height, float width, Color col, Color lit, const Look& look, uint32_t seed) {
  Rng rng(seed);
  std::vector<V2> poly = translated(pineOutline(height, width, rng), base);
  layer(
      s, boxAround({base.x, base.y - height * 0.5f}, width * 0.6f + 2, height * 0.5f + 3), look,
      [&](float x, float y) {
        return sdPolygon({x, y}, poly);
      },
      [&](float x, float y, float d) {
        float side = (x - base.x) / (width * 0.5f);
        float n = fbm2(x / 5, y / 5, 2, seed);
        // Brightest on the left, where side is -1, and darkened by up to 30% in the last few units
        // before the edge. The noise breaks up the gradient.
        float l = clamp01(0.5f - 0.5f * side + 0.3f * (n - 0.5f)) * (1 - smoothstep(-4, -1, d) * 0.3f);
        return mix(col, lit, l * 0.6f);
      });
}

// Draws the trunk with two branches first, then a crown of overlapping balls that hides their
// upper ends. The shape and colour functions of the crown share the same blobs, so the shading
// follows the outline.
void roundTree(Scene& s, V2 base, float height, float crown, Color trunk, Color leaves, Color leavesLit,
               const Look& look, uint32_t seed) {
  Rng rng(seed);
  V2 top{base.x + rng.range(-0.05f, 0.05f) * height, base.y - height * 0.55f};
  float trunkW = crown * 0.09f;
  // The branches leave the trunk 55% of the way up from base to top and end inside the crown.
  V2 fork{lerp(base.x, top.x, 0.55f), lerp(base.y, top.y, 0.55f)};
  V2 branchR{top.x + crown * 0.28f, top.y - crown * 0.12f}, branchL{top.x - crown * 0.22f, top.y - crown * 0.05f};
  layer(
      s, boxAround({base.x, base.y - height * 0.3f}, crown * 0.6f, height * 0.35f), look,
      [&](float x, float y) {
        V2 p{x, y};
        float d = sdCapsule(p, base, top, trunkW);
        d = opUnion(d, sdCapsule(p, fork, branchR, trunkW * 0.5f));
        return opUnion(d, sdCapsule(p, fork, branchL, trunkW * 0.45f));
      },
      [&](float x, float, float) {
        float l = clamp01(0.5f - (x - base.x) / (trunkW * 3));
        return mix(trunk, trunk * 1.5f, l);
      });
  struct Blob {
    V2 c;
    float r;
  };
  std::vector<Blob> blobs;
  V2 centre{top.x, base.y - height + crown * 0.5f};
  int n = 13;
  for (int i = 0; i < n; ++i) {
    float a = rng.range(0, 2 * kPi);
    // The square root spreads the centres evenly over the disc. Without it they would crowd the
    // middle: a draw of 0.25 gives half the full distance, so a quarter of the balls fall in the
    // inner half, which is a quarter of the area.
    float dist = std::sqrt(rng.uniform()) * crown * 0.36f;
    blobs.push_back({{centre.x + std::cos(a) * dist * 1.35f, centre.y + std::sin(a) * dist * 0.7f + crown * 0.05f},
                     crown * rng.range(0.17f, 0.26f)});
  }
  layer(
      s, boxAround(centre, crown * 0.85f, crown * 0.75f), look,
      [&](float x, float y) {
        float d = 1e9f;
        // The smooth union rounds the creases between balls, and the noise below then pushes the
        // edge in or out by about 6% of crown at most.
        for (const Blob& b : blobs) d = opSmoothUnion(d, sdCircle({x - b.c.x, y - b.c.y}, b.r), crown * 0.04f);
        return d + (fbm2(x / 14, y / 14, 3, seed) - 0.5f) * crown * 0.12f;
      },
      [&](float x, float y, float) {
        // Each clump of leaves is lit like a ball from the upper left.
        float best = 1e9f;
        for (const Blob& b : blobs) best = std::min(best, length({x - b.c.x, y - b.c.y}) - b.r);
        V2 nrm{0, 0};
        float wsum = 0;
        for (const Blob& b : blobs) {
          V2 q{x - b.c.x, y - b.c.y};
          // Blends the directions of nearby balls so that no hard seam shows where the closest one
          // changes. The closest ball has weight 1, which keeps wsum at 1 or more for the
          // division; one that is 0.03 * crown further off gets about 0.37.
          float w = std::exp(-(length(q) - b.r - best) / (crown * 0.03f));
          nrm = nrm + q * (w / b.r);
          wsum += w;
        }
        nrm = nrm * (1 / wsum);
        float lambert = clamp01(-0.55f * nrm.x - 0.6f * nrm.y + 0.45f);
        V2 p{(x - centre.x) / crown, (y - centre.y) / crown};
        float overall = clamp01(0.55f - p.x * 0.6f - p.y * 0.9f);
        float dab = fbm2(x / 6, y / 6, 2, seed + 2);
        float k = clamp01(lambert * 0.6f + overall * 0.5f + (dab - 0.5f) * 0.35f - 0.05f);
        return mix(leaves * 0.8f, leavesLit, k);
      });
}

// Draws the trunk, then nine separate fronds from its top, then three small discs over their
// roots. The trunk's last point is the shared origin of the fronds and discs.
void palmTree(Scene& s, V2 base, float height, float lean, Color col, const Look& look, uint32_t seed) {
  Rng rng(seed);
  const int segs = 16;
  std::vector<V2> spine;
  for (int i = 0; i <= segs; ++i) {
    float t = float(i) / float(segs);
    // The sideways shift grows with t squared, so the trunk leaves the ground upright and bends
    // more with height. With height 200 and lean 0.3 it is 15 units off at the middle and 60 at
    // the top.
    spine.push_back({base.x + lean * height * t * t, base.y - height * t});
  }
  V2 crown = spine.back();
  float reach = height * 0.1f;
  Box trunkBox{int(std::min(base.x, crown.x) - reach), int(crown.y - 4), int(std::max(base.x, crown.x) + reach),
               int(base.y + 2)};
  layer(
      s, trunkBox, look,
      [&](float x, float y) {
        float d = 1e9f;
        for (int i = 0; i < segs; ++i) {
          float t = float(i) / float(segs);
          // Each segment has a fixed radius that shrinks with i, from 0.03 * height at the ground
          // to about 0.018 * height at the top. spine holds segs + 1 points, so the i + 1 index
          // stays in range.
          d = std::min(d, sdCapsule({x, y}, spine[size_t(i)], spine[size_t(i) + 1], height * (0.03f - 0.013f * t)));
        }
        return d;
      },
      [&](float, float y, float) {
        // Rings of old leaf scars along the trunk.
        float ring = std::fmod((base.y - y) / (height * 0.035f), 1.0f);
        return col * (ring < 0.25f ? 0.8f : 1.0f);
      });
  const int fronds = 9;
  for (int f = 0; f < fronds; ++f) {
    // Fans the fronds over 315 degrees centred on straight up (-kPi / 2), about 39 degrees apart,
    // leaving a gap below where the trunk is. The jitter is about 7 degrees either way.
    float a = -kPi * 0.5f + (float(f) / float(fronds - 1) - 0.5f) * kPi * 1.75f + rng.range(-0.12f, 0.12f);
    float len = height * rng.range(0.36f, 0.46f);
    float droop = rng.range(0.25f, 0.55f);
    V2 dir{std::cos(a), std::sin(a)};
    // A straight ray plus a sag that grows with t squared, so the frond starts in direction dir
    // and its tip hangs len * droop lower than the ray's end.
    auto at = [&](float t) { return V2{crown.x + dir.x * len * t, crown.y + dir.y * len * t + len * droop * t * t}; };
    struct Blade {
      V2 a, b;
      float r;
    };
    std::vector<Blade> blades;
    // One piece of midrib per 8 units of length, so larger palms get more leaflets instead of
    // wider gaps.
    const int n = int(len / 8);
    V2 prev = crown;
    for (int i = 1; i <= n; ++i) {
      float t = float(i) / float(n);
      V2 p = at(t);
      blades.push_back({prev, p, 2.2f * (1 - t) + 0.9f});
      V2 tan = p - prev;
      tan = tan * (1 / length(tan));
      // Leaflet length peaks at about t = 0.4, where t to the power 0.75 is 0.5, and shrinks
      // towards the crown and the tip.
      float w = len * 0.22f * std::pow(std::sin(kPi * std::pow(t, 0.75f)), 0.7f);
      for (float side : {-1.0f, 1.0f}) {
        // Leaflets sweep towards the tip and hang down under their weight.
        V2 d = rotate(tan, side * 0.8f);
        d = d + V2{0, 0.3f};
        d = d * (1 / length(d));
        // Hashed rather than drawn from rng: the number of leaflets depends on len, and drawing
        // for each would shift the random values of the following fronds.
        float jitter = 0.85f + 0.3f * hashUnit(i, int(side), seed + uint32_t(f));
        blades.push_back({p, p + d * (w * jitter), 2.1f});
      }
      prev = p;
    }
    // Only end points are measured, so the margins in the box below must cover the blade radius,
    // which stays under 3.1, and the rounding to int.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const Blade& b : blades) {
      for (V2 p : {b.a, b.b}) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
      }
    }
    Look frondLook = look;
    frondLook.rim = false;
    layer(
        s, {int(minX) - 4, int(minY) - 4, int(maxX) + 5, int(maxY) + 5}, frondLook,
        [&](float x, float y) {
          float d = 1e9f;
          for (const Blade& b : blades) d = std::min(d, sdCapsule({x, y}, b.a, b.b, b.r));
          return d;
        },
        [&](float, float, float) { return col; });
  }
  // The discs are spaced 0.022 * height apart with a radius of 0.016 * height, so they overlap in
  // a cluster; the middle one hangs slightly lower.
  for (int i = 0; i < 3; ++i) {
    V2 c{crown.x + float(i - 1) * height * 0.022f, crown.y + height * 0.025f + float(i % 2) * height * 0.01f};
    layer(
        s, boxAround(c, height * 0.03f, height * 0.03f), look,
        [&](float x, float y) {
          return sdCircle({x - c.x, y - c.y}, height * 0.016f);
        },
        [&](float, float, float) { return col * 1.2f; });
  }
}

// Stacks tower, gallery, lamp room and roof, each placed from the part below, so moving one moves
// everything above it. The ball on the roof ends at about 1.04 * height, a little above the
// nominal height. Light is added last, over the finished building.
void lighthouse(Scene& s, V2 base, float height, bool lampOn, const Look& look) {
  float wb = height * 0.2f, wt = height * 0.13f;
  float towerTop = base.y - height * 0.78f;
  std::vector<V2> tower{{base.x - wb * 0.5f, base.y},
                        {base.x - wt * 0.5f, towerTop},
                        {base.x + wt * 0.5f, towerTop},
                        {base.x + wb * 0.5f, base.y}};
  Color white = hex(0xf3eee6), red = hex(0xc8463c);
  layer(
      s, boxAround({base.x, (base.y + towerTop) * 0.5f}, wb * 0.5f + 2, (base.y - towerTop) * 0.5f + 2), look,
      [&](float x, float y) {
        return sdPolygon({x, y}, tower);
      },
      [&](float x, float y, float) {
        float t = (base.y - y) / (base.y - towerTop);
        float halfW = lerp(wb, wt, t) * 0.5f;
        float u = (x - base.x) / halfW;
        // Each band is an eighth of the tower tall. The 0.25 offset puts half a red band at the
        // foot (t below 0.0625) and another at the top (t above 0.9375).
        bool band = std::fmod(t * 4.0f + 0.25f, 1.0f) < 0.5f;
        Color c = band ? red : white;
        // Round tower: lit from the left, turning away into shadow on the right.
        float shade = 0.62f + 0.45f * std::sqrt(clamp01(1 - (u + 0.35f) * (u + 0.35f) * 0.8f));
        return c * std::min(shade, 1.05f);
      });
  float galleryY = towerTop - height * 0.015f;
  Color dark = hex(0x2b2f3a);
  layer(
      s, boxAround({base.x, galleryY}, wt * 0.8f, height * 0.03f), look,
      [&](float x, float y) {
        return sdBox({x - base.x, y - galleryY}, {wt * 0.72f, height * 0.02f});
      },
      [&](float, float, float) { return dark; });
  float lampY = galleryY - height * 0.08f;
  layer(
      s, boxAround({base.x, lampY}, wt * 0.5f, height * 0.07f), look,
      [&](float x, float y) {
        return sdBox({x - base.x, y - lampY}, {wt * 0.36f, height * 0.06f});
      },
      [&](float x, float, float) {
        float u = std::fabs(x - base.x) / (wt * 0.36f);
        // Gives a narrow bar in the middle (u below about 0.05) and one on each side at u from 0.6
        // to 0.72, since u is mirrored about the centre.
        bool frame = std::fmod(u * 1.5f + 0.1f, 1.0f) < 0.18f;
        if (frame) return dark;
        return lampOn ? hex(0xfff1b8) : hex(0x7d95a8);
      });
  float roofBase = lampY - height * 0.06f;
  std::vector<V2> roof{
      {base.x - wt * 0.55f, roofBase}, {base.x, roofBase - height * 0.09f}, {base.x + wt * 0.55f, roofBase}};
  layer(
      s, boxAround({base.x, roofBase - height * 0.05f}, wt * 0.6f, height * 0.07f), look,
      [&](float x, float y) {
        return opUnion(sdPolygon({x, y}, roof),
                       sdCircle({x - base.x, y - (roofBase - height * 0.095f)}, height * 0.012f));
      },
      [&](float x, float, float) { return (x < base.x ? red : red * 0.7f); });
  if (lampOn) {
    V2 lamp{base.x, lampY};
    glow(s, lamp, height * 0.05f, hex(0xffe6a0), 0.9f, 0.0f);
    // Two soft beams sweeping out to either side.
    light(s, {0, int(lamp.y - height * 0.5f), s.w, int(lamp.y + height * 0.5f)}, hex(0xfff0c8), 0.0f,
          [&](float x, float y) {
            float dx = x - lamp.x, dy = y - lamp.y;
            float ax = std::fabs(dx);
            // Avoids dividing by zero straight above and below the lamp; the smoothstep at the end
            // fades the beam in from there.
            if (ax < 1) return 0.0f;
            // Zero on the beam's axis. To the left the axis rises by 0.05 per unit of distance, to
            // the right it sinks by 0.02, so the two beams do not form one level line.
            float slopeOff = dy / ax + (dx < 0 ? 0.05f : -0.02f);
            float spread = 0.02f + 0.03f * ax / height;
            float beam = std::exp(-slopeOff * slopeOff / (spread * spread));
            return 0.22f * beam * std::exp(-ax / (height * 1.6f)) * smoothstep(0, wt, ax);
          });
  }
}

// Draws the boat, then its mirror image below the waterline. Both use dist, so a change to the
// hull, mast or sails shows in the reflection too.
void sailboat(Scene& s, V2 base, float size, Color hull, Color sail, Color reflectTint, const Look& look,
              uint32_t seed) {
  Rng rng(seed);
  float L = size, hh = size * 0.16f;
  std::vector<V2> hullPoly{{base.x - L * 0.5f, base.y - hh},
                           {base.x + L * 0.55f, base.y - hh * 1.25f},
                           {base.x + L * 0.4f, base.y},
                           {base.x - L * 0.38f, base.y}};
  float mastX = base.x + L * 0.02f, mastTop = base.y - hh - size * 1.05f;
  std::vector<V2> mainSail{{mastX - size * 0.02f, mastTop + size * 0.05f},
                           {mastX - size * 0.02f, base.y - hh - size * 0.08f},
                           {base.x - L * 0.42f, base.y - hh - size * 0.08f}};
  std::vector<V2> jib{{mastX + size * 0.02f, mastTop + size * 0.12f},
                      {mastX + size * 0.02f, base.y - hh - size * 0.1f},
                      {base.x + L * 0.45f, base.y - hh - size * 0.08f}};
  auto dist = [&](float x, float y) {
    V2 p{x, y};
    float d = sdPolygon(p, hullPoly);
    d = opUnion(
        d, sdBox({x - mastX, y - (mastTop + base.y - hh) * 0.5f}, {size * 0.012f, (base.y - hh - mastTop) * 0.5f}));
    d = opUnion(d, sdPolygon(p, mainSail));
    d = opUnion(d, sdPolygon(p, jib));
    return d;
  };
  auto paint = [&](float x, float y, float) {
    V2 p{x, y};
    // The hull is tested before the sails, and what is left is the mast. The 0.5 margin gives
    // points just outside a part that part's colour, so its soft edge does not pick up the mast's.
    if (sdPolygon(p, hullPoly) < 0.5f) return hull * (y < base.y - hh * 0.8f ? 1.25f : 1.0f);
    if (sdPolygon(p, mainSail) < 0.5f || sdPolygon(p, jib) < 0.5f) {
      float u = clamp01((mastX - x) / (L * 0.45f));
      return sail * (0.9f + 0.1f * u);
    }
    return hull * 0.8f;
  };
  Box box{int(base.x - L * 0.6f), int(mastTop - 2), int(base.x + L * 0.6f), int(base.y + 2)};
  layer(s, box, look, dist, paint);
  Look refl = look;
  refl.opacity = 0.45f * look.opacity;
  refl.shadeOpacity = 0.4f * look.shadeOpacity;
  refl.rim = false;
  float drop = base.y + (base.y - mastTop);
  layer(
      s, {box.x0 - 6, int(base.y), box.x1 + 6, int(drop)}, refl,
      [&](float x, float y) {
        float dy = y - base.y;
        // The noise changes quickly with y and slowly with x, which shifts thin rows sideways like
        // ripples. The shift grows from about 1.5 units at the waterline to 6.5 at a depth of 100;
        // the box is 6 units wider per side for it.
        float wob = noise2(x / 40, y / 3, seed + 1) * (1.5f + dy * 0.05f);
        // Looks up the boat as far above the water as this point is below it. The added term thins
        // the image with depth: at size 100 the mast, 1.2 units to either side, is gone by a depth
        // of 60.
        return dist(x + wob, base.y - dy) + dy * 0.02f;
      },
      [&](float, float, float) { return reflectTint; });
}

void house(Scene& s, V2 base, float w, float h, Color wall, Color roof, float windowsLit, const Look& look,
           uint32_t seed) {
  Rng rng(seed);
  float roofH = h * rng.range(0.35f, 0.55f);
  std::vector<V2> roofPoly{
      {base.x - w * 0.56f, base.y - h}, {base.x, base.y - h - roofH}, {base.x + w * 0.56f, base.y - h}};
  auto wallDist = [&](float x, float y) { return sdBox({x - base.x, y - (base.y - h * 0.5f)}, {w * 0.5f, h * 0.5f}); };
  Box box{int(base.x - w * 0.6f - 2), int(base.y - h - roofH - 2), int(base.x + w * 0.6f + 2), int(base.y + 1)};
  // Drawn once for the whole house, so that a window's hash gives the same answer at each of its
  // points.
  uint32_t winSeed = uint32_t(rng.next());
  layer(
      s, box, look,
      [&](float x, float y) {
        return opUnion(wallDist(x, y), sdPolygon({x, y}, roofPoly));
      },
      [&](float x, float y, float) {
        if (sdPolygon({x, y}, roofPoly) < 0.5f && y < base.y - h + 0.5f) return roof * (x < base.x ? 1.1f : 0.85f);
        // A grid of windows; some of them lit.
        float cellW = w / 3.0f, cellH = h / 2.5f;
        // The wall has three columns and two and a half rows of cells; the half row at the bottom
        // stays blank. For w = 60 and h = 50 cells are 20 by 20, with windows 8 wide and 9 tall.
        // Just left of the wall ix truncates to 0 but fx is negative, so no window appears there.
        float gx = (x - (base.x - w * 0.5f)) / cellW, gy = (y - (base.y - h)) / cellH;
        int ix = int(gx), iy = int(gy);
        float fx = gx - float(ix), fy = gy - float(iy);
        bool inWin = fx > 0.3f && fx < 0.7f && fy > 0.25f && fy < 0.7f && iy < 2 && ix < 3;
        if (inWin) {
          // windowsLit is the share of lit windows: hashUnit is at least 0 and below 1, so 0
          // lights none and 1 lights all.
          bool lit = hashUnit(ix, iy, winSeed) < windowsLit;
          return lit ? hex(0xffd27a) : wall * 0.55f;
        }
        return wall * (0.95f + 0.1f * hashUnit(int(x / 3), int(y / 3), winSeed));
      });
}

void lightOnWater(Scene& s, float x0, float y0, float len, float width, Color col, float strength, uint32_t seed) {
  light(s, boxAround({x0, y0 + len * 0.5f}, width * 3, len * 0.5f + 2), col, 0.0f, [&](float x, float y) {
    float t = (y - y0) / len;
    if (t < 0 || t > 1) return 0.0f;
    // Depends on y alone, so a whole row moves together and the streak winds from side to side.
    // The streak also widens with t, from 0.6 * width to 1.6 * width.
    float wob = noise2(y / 4, 0.3f, seed) * width * 0.8f;
    float across = (x - x0 - wob) / (width * (0.6f + t));
    // Breaks the streak into glints; the gaps keep 35% of the brightness.
    float broken = smoothstep(0.2f, 0.6f, noise2(x / 3, y / 2, seed + 3) * 0.5f + 0.5f);
    return strength * std::exp(-across * across) * (1 - t) * (0.35f + 0.65f * broken);
  });
}

// Scatters birds over an area 40% as tall as it is wide. Each takes the same number of draws, so
// raising count adds birds without moving the earlier ones.
void birds(Scene& s, V2 centre, int count, float spread, float size, Color col, uint32_t seed) {
  Rng rng(seed);
  Look look{0.6f, 0.9f, 0.6f, false};
  for (int i = 0; i < count; ++i) {
    V2 c{centre.x + rng.range(-spread, spread), centre.y + rng.range(-spread * 0.4f, spread * 0.4f)};
    float sz = size * rng.range(0.6f, 1.2f);
    float flap = rng.range(0.2f, 0.6f);
    V2 l{c.x - sz, c.y - sz * flap}, r{c.x + sz, c.y - sz * flap}, m{c.x, c.y};
    // The wing joints lie higher than both the wing tips and the body, which gives each wing its
    // arch.
    V2 lm{c.x - sz * 0.5f, c.y - sz * (flap + 0.25f)}, rm{c.x + sz * 0.5f, c.y - sz * (flap + 0.25f)};
    layer(
        s, boxAround(c, sz + 3, sz + 3), look,
        [&](float x, float y) {
          V2 p{x, y};
          float d = std::min(sdSegment(p, l, lm), sdSegment(p, lm, m));
          d = std::min(d, std::min(sdSegment(p, m, rm), sdSegment(p, rm, r)));
          return d - sz * 0.07f - 0.3f;
        },
        [&](float, float, float) { return col; });
  }
}

// Needs tip above root: the box runs from tip.y to root.y, and the colour divides by their
// difference.
void blade(Scene& s, V2 root, V2 tip, float width, Color dark, Color light, const Look& look) {
  // Holds the middle back towards the root's side, so the blade bends more in its upper half. A
  // tip 10 units to the right puts the middle at 3 rather than 5.
  V2 mid = (root + tip) * 0.5f + V2{(tip.x - root.x) * -0.2f, 0};
  std::vector<V2> poly{{root.x - width * 0.5f, root.y},
                       {mid.x - width * 0.3f, mid.y},
                       tip,
                       {mid.x + width * 0.3f, mid.y},
                       {root.x + width * 0.5f, root.y}};
  float minX = std::min({root.x, tip.x, mid.x}) - width - 2, maxX = std::max({root.x, tip.x, mid.x}) + width + 2;
  layer(
      s, {int(minX), int(tip.y) - 2, int(maxX) + 1, int(root.y) + 2}, look,
      [&](float x, float y) {
        return sdPolygon({x, y}, poly);
      },
      [&](float, float y, float) { return mix(dark, light, clamp01((root.y - y) / (root.y - tip.y))); });
}

void blossom(Scene& s, V2 c, float r, Color petal, Color centre, const Look& look, uint32_t seed) {
  float turn = hashUnit(int(c.x), int(c.y), seed) * kPi;
  layer(
      s, boxAround(c, r * 1.2f + 2, r * 1.2f + 2), look,
      [&](float x, float y) {
        // Stretching y by 1.25 makes the flower 0.8 times as tall as wide, as if seen at a slant.
        // It comes before the rotation so that turning the petals does not turn the slant.
        V2 p = rotate({x - c.x, (y - c.y) * 1.25f}, turn);
        float a = std::atan2(p.y, p.x);
        // Five rounded petals around the middle.
        float rr = r * (0.72f + 0.28f * std::fabs(std::cos(a * 2.5f)));
        // The stretch lets length(p) grow by up to 1.25 per unit of y; the factor 0.8 brings that
        // back to 1, near a true distance.
        return (length(p) - rr) * 0.8f;
      },
      [&](float x, float y, float) {
        float d = length({x - c.x, (y - c.y) * 1.25f}) / r;
        if (d < 0.3f) return centre;
        return mix(petal, petal * 0.8f, clamp01((y - c.y) / r * 0.5f + 0.5f));
      });
}
