/*
 * Paints the parts of a scene made from gradients and noise, straight into the art and shade
 * images of the Scene passed in. Nothing is kept between calls, so the order of calls decides the
 * picture: sky overwrites both images, the lights, clouds and mist go over what is there, and
 * water mirrors whatever has been drawn above its horizon by then. finishScene resamples the
 * complete art and darkens both images, so anything drawn after it would lack the wobble, strokes
 * and vignette. Noise seeds are offset by small numbers within an effect, to keep its patterns
 * from coinciding.
 */
#include "atmosphere.h"

#include "noise.h"

#include <cmath>

// Sets each pixel opaque instead of blending, so whatever was drawn earlier is lost. Colours
// depend on the row alone and are worked out once per row.
void sky(Scene& s, std::initializer_list<GradientStop> stops) {
  for (int y = 0; y < s.h; ++y) {
    float v = (float(y) + 0.5f) / float(s.h);
    Color c = gradient(stops, v);
    Color sc = shadeBackdrop(v);
    for (int x = 0; x < s.w; ++x) {
      s.art.at(x, y) = {c.r, c.g, c.b, 1};
      s.shade.at(x, y) = {sc.r, sc.g, sc.b, 1};
    }
  }
}

void glow(Scene& s, V2 c, float radius, Color col, float strength, float shadeStrength) {
  float reach = radius * 6;
  light(s, boxAround(c, reach, reach), col, shadeStrength, [&](float x, float y) {
    float dx = x - c.x, dy = y - c.y;
    float q = (dx * dx + dy * dy) / (radius * radius);
    // q is the squared distance in radii, so the box edge, 6 radii out, is at q = 36. The halo
    // would still be about 0.013 there and show as a square; the last factor takes it to zero from
    // q = 20 on. At the centre 0.7 + 0.3 makes `strength` the peak.
    return strength * (std::exp(-q) * 0.7f + 0.3f / (1 + q * 0.6f)) * (1 - smoothstep(20, 36, q));
  });
}

void celestialDisc(Scene& s, V2 c, float r, Color inner, Color outer, bool craters) {
  Look look{0.0f, 1.0f, 0.35f, false};
  layer(
      s, boxAround(c, r + 2, r + 2), look,
      [&](float x, float y) {
        return sdCircle({x - c.x, y - c.y}, r);
      },
      [&](float x, float y, float) {
        float t = length({x - c.x, y - c.y}) / r;
        // Squaring t holds the inner colour over most of the disc: halfway out only a quarter of
        // the outer colour is mixed in.
        Color col = mix(inner, outer, t * t);
        if (craters) {
          // The noise is scaled by r, so the mottling keeps its proportions on a disc of another
          // size.
          float n = fbm2(x / (r * 0.45f), y / (r * 0.45f), 4, 404);
          col = col * (0.86f + 0.2f * smoothstep(0.35f, 0.7f, n));
        }
        return col;
      });
}

void crescentMoon(Scene& s, V2 c, float r, V2 offset, Color col) {
  Look look{0.0f, 1.0f, 0.4f, false};
  layer(
      s, boxAround(c, r + 2, r + 2), look,
      [&](float x, float y) {
        V2 p{x - c.x, y - c.y};
        // The cutting disc is a little smaller than the moon, so `offset` has to exceed 0.08 r in
        // length for the rim to open into a crescent.
        return opSubtract(sdCircle(p, r), sdCircle(p - offset, r * 0.92f));
      },
      [&](float x, float y, float d) {
        float n = fbm2(x / 14, y / 14, 3, 55);
        // d is negative inside the shape, so the last 6 pixels towards the edge brighten from 92 %
        // to full.
        return mix(col, col * 0.85f, n) * (0.92f + 0.08f * smoothstep(-6, 0, d));
      });
}

void stars(Scene& s, const StarField& f) {
  starsWhere(s, f, [](float, float) { return 1.0f; });
}

void milkyWay(Scene& s, V2 a, V2 b, float width, uint32_t seed) {
  V2 dir = b - a;
  float len = length(dir);
  // a and b must be different points, since their distance is the divisor. From here on, `across`
  // is the signed distance from the line through them and `along` the distance from a, both in
  // pixels.
  dir = dir * (1 / len);
  V2 n{-dir.y, dir.x};
  light(s, {0, 0, s.w, s.h}, hex(0xb8a8e8), 0.05f, [&](float x, float y) {
    V2 p{x - a.x, y - a.y};
    float across = dot(p, n), along = dot(p, dir);
    // Sampled by `along` only, so a whole cross-section shifts sideways together and the band
    // bends without changing its width.
    float wob = (fbm2(along / 300, 0.5f, 3, seed) - 0.5f) * width;
    float band = std::exp(-((across - wob) * (across - wob)) / (width * width));
    // Skips the costlier noise beyond about 2.1 widths from the band's middle.
    if (band < 0.01f) return 0.0f;
    float cloud = fbm2(x / 90, y / 90, 5, seed + 1);
    float dust = smoothstep(0.45f, 0.7f, fbm2(x / 40 + 3, y / 40, 4, seed + 2));
    // Dust counts by the band's own strength, so the lanes are darkest in the middle: full dust
    // leaves 30 % of the light where band is 1, but 86 % where it is 0.2.
    return band * (0.06f + 0.45f * cloud * cloud) * (1 - 0.7f * dust * band);
  });
  // A warmer glow runs along the band's heart.
  light(s, {0, 0, s.w, s.h}, hex(0xffc8a0), 0.0f, [&](float x, float y) {
    V2 p{x - a.x, y - a.y};
    float across = dot(p, n), along = dot(p, dir);
    // Must keep the seed and scale of the first pass, or the warm core would leave the band's
    // bends.
    float wob = (fbm2(along / 300, 0.5f, 3, seed) - 0.5f) * width;
    float core = std::exp(-((across - wob) * (across - wob)) / (width * width * 0.15f));
    if (core < 0.01f) return 0.0f;
    float cloud = fbm2(x / 60, y / 60, 4, seed + 3);
    // Nothing at a, full from 40 % to 60 % of the way, and nothing again at b.
    return core * 0.22f * cloud * smoothstep(0.2f, 0.6f, along / len + 0.2f) *
           (1 - smoothstep(0.6f, 1.0f, along / len));
  });
  // Far more faint stars crowd inside the band.
  StarField dense{seed + 9, 2600, float(s.h), 0.55f};
  starsWhere(s, dense, [&](float x, float y) {
    V2 p{x - a.x, y - a.y};
    float across = dot(p, n);
    // Acts as the chance that a star is kept: about 29 % at one width from the axis.
    return std::exp(-(across * across) / (width * width * 0.8f));
  });
}

void wispClouds(Scene& s, const WispClouds& c) {
  int y0 = std::max(0, int(c.y0)), y1 = std::min(s.h, int(c.y1));
  float threshold = 1.0f - c.cover;
  for (int y = y0; y < y1; ++y) {
    float py = float(y) + 0.5f;
    float v = (py - c.y0) / (c.y1 - c.y0);
    float band = smoothstep(0.0f, 0.25f, v) * (1 - smoothstep(0.7f, 1.0f, v));
    for (int x = 0; x < s.w; ++x) {
      float px = float(x) + 0.5f;
      // Dividing x by the extra stretch draws the features out sideways: with the defaults they
      // are 1320 pixels wide and 220 high.
      float n = fbm2(px / (c.scale * c.stretch), py / c.scale, 5, c.seed);
      // More cover lowers the noise level at which cloud begins: a cover of 0.5 ramps from 0.5 to
      // 0.75, a cover of 1 from 0.2 to 0.45.
      float dens = smoothstep(threshold * 0.6f + 0.2f, threshold * 0.6f + 0.45f, n) * band;
      if (dens <= 0.002f) continue;
      // Higher density reads as the thicker, shadowed underside.
      Color col = mix(c.lit, c.dark, smoothstep(0.3f, 1.0f, dens) * 0.7f + 0.3f * v);
      s.art.blend(x, y, col, dens * c.opacity);
      s.shade.blend(x, y, shadeTone(0.0f) * 1.25f, dens * c.opacity * 0.25f);
    }
  }
}

void puffCloud(Scene& s, V2 base, float size, uint32_t seed, Color lit, Color shadow, float opacity, float depth) {
  Rng rng(seed);
  struct Puff {
    V2 c;
    float r;
  };
  std::vector<Puff> puffs;
  // A wide row of small puffs along the base, heaped with larger ones towards the middle.
  int n = 7 + rng.below(3);
  for (int i = 0; i < n; ++i) {
    float t = (float(i) + 0.5f) / float(n) * 2 - 1;
    float r = size * (0.22f + 0.2f * (1 - t * t)) * rng.range(0.8f, 1.2f);
    // Each centre sits 0.7 r above the base, so the puff dips below it and the cut in the shape
    // function leaves a flat underside without gaps.
    puffs.push_back({{base.x + t * size * 1.15f, base.y - r * 0.7f}, r});
  }
  int m = 4 + rng.below(3);
  for (int i = 0; i < m; ++i) {
    float t = rng.range(-0.7f, 0.7f);
    float r = size * (0.25f + 0.22f * (1 - t * t)) * rng.range(0.8f, 1.15f);
    puffs.push_back({{base.x + t * size, base.y - size * (0.35f + 0.35f * (1 - t * t)) - r * 0.3f}, r});
  }
  Look look{depth, opacity, 0.45f * opacity, false};
  Box box = boxAround({base.x, base.y - size * 0.6f}, size * 1.8f, size * 1.1f);
  float blend = size * 0.06f;
  layer(
      s, box, look,
      [&](float x, float y) {
        float d = 1e9f;
        for (const Puff& p : puffs) d = opSmoothUnion(d, sdCircle({x - p.c.x, y - p.c.y}, p.r), blend);
        // Intersects the heap with the half-plane above the base. The noise is added afterwards,
        // so it roughens the cut as well.
        d = std::max(d, (y - base.y) * 1.0f);
        return d + (fbm2(x / 16, y / 16, 3, seed) - 0.5f) * size * 0.1f;
      },
      [&](float x, float y, float) {
        // Shade each puff as a ball lit from above right, so the heap reads as billows.
        float best = 1e9f;
        for (const Puff& p : puffs) best = std::min(best, length({x - p.c.x, y - p.c.y}) - p.r);
        V2 nrm{0, 0};
        float wsum = 0;
        for (const Puff& p : puffs) {
          V2 q{x - p.c.x, y - p.c.y};
          // Subtracting `best` gives the nearest puff a weight of exactly 1. The sum is therefore
          // at least 1 and safe to divide by, however far the pixel is from the heap.
          float w = std::exp(-(length(q) - p.r - best) / (size * 0.04f));
          nrm = nrm + q * (w / std::max(p.r, 1.0f));
          wsum += w;
        }
        nrm = nrm * (1 / wsum);
        // Completes the blended x and y to a unit normal facing the viewer; the clamp covers
        // points outside a puff, where x and y alone exceed length 1.
        float nz = std::sqrt(std::max(0.0f, 1 - nrm.x * nrm.x - nrm.y * nrm.y));
        float lambert = clamp01(0.45f * nrm.x - 0.65f * nrm.y + 0.6f * nz);
        float height = clamp01((base.y - y) / (size * 1.2f));
        float k = clamp01(lambert * 0.75f + height * 0.45f);
        Color col = mix(shadow, lit, k);
        return col * (0.97f + 0.06f * fbm2(x / 9, y / 9, 2, seed + 3));
      });
}

void mistBand(Scene& s, float y0, float y1, Color col, float opacity, uint32_t seed) {
  int a = std::max(0, int(y0)), b = std::min(s.h, int(y1));
  for (int y = a; y < b; ++y) {
    float py = float(y) + 0.5f;
    float v = (py - y0) / (y1 - y0);
    // Densest a little below the middle, thinning out to nothing at both edges.
    float base = smoothstep(0.0f, 0.6f, v) * (1 - smoothstep(0.6f, 1.0f, v));
    for (int x = 0; x < s.w; ++x) {
      float n = fbm2(float(x) / 260, py / 60, 4, seed);
      // With noise of 1 the bracket reaches 1.15, hence the clamps to 1 in the blends.
      float k = base * (0.55f + 0.6f * n) * opacity;
      if (k <= 0) continue;
      s.art.blend(x, y, col, std::min(k, 1.0f));
      s.shade.blend(x, y, shadeTone(0.1f), std::min(k, 1.0f) * 0.5f);
    }
  }
}

void water(Scene& s, const Water& w) {
  // Copies, because ripples shift the sampling point and could otherwise read water rows already
  // written.
  const Image art = s.art;
  const Image shade = s.shade;
  int y0 = std::max(0, int(std::floor(w.horizon))), y1 = std::min(s.h, int(std::ceil(w.yEnd)));
  float depthRange = w.yEnd - w.horizon;
  for (int y = y0; y < y1; ++y) {
    float py = float(y) + 0.5f;
    float dy = py - w.horizon;
    float t = clamp01(dy / depthRange);
    Color base = mix(w.farColor, w.nearColor, std::sqrt(t));
    float refl = w.reflectivity * (1 - 0.55f * t);
    float amp = w.ripple * (1.0f + dy * 0.018f);
    for (int x = 0; x < s.w; ++x) {
      float px = float(x) + 0.5f;
      // Horizontal ripples: wide in x, narrow in y, growing towards the viewer.
      float rx = noise2(px / (60 + dy * 0.6f), py / (2.5f + dy * 0.05f), w.seed) * amp * 3.0f;
      float ry = noise2(px / (90 + dy), py / (3 + dy * 0.06f), w.seed + 5) * amp * 1.5f;
      // A row 10 pixels below the horizon reads 10 pixels above it, moved by the ripple.
      float sy = w.horizon - dy - ry;
      Color r = art.sample(px + rx, sy);
      Color c = mix(base, r * mix(Color{1, 1, 1}, base * 1.6f, 0.25f), refl);
      // Lighter and darker streaks sell the surface.
      float streak = noise2(px / 240, py / (4 + dy * 0.08f), w.seed + 9);
      c = c * (1.0f + 0.07f * streak);
      s.art.at(x, y) = {c.r, c.g, c.b, 1};
      Color sr = shade.sample(px + rx, sy);
      Color sc = mix(shadeTone(0.35f), sr, 0.5f * (1 - t));
      s.shade.at(x, y) = {sc.r, sc.g, sc.b, 1};
    }
  }
}

void glitter(Scene& s, float x0, float horizon, float yEnd, float width, Color col, float strength, uint32_t seed) {
  light(s, {0, int(horizon), s.w, int(yEnd)}, col, 0.0f, [&](float x, float y) {
    float t = clamp01((y - horizon) / (yEnd - horizon));
    // Grows from 0.15 of `width` at the horizon to 1.35 at yEnd, which must lie below the horizon.
    float halfWidth = width * (0.15f + 1.2f * t);
    float across = (x - x0) / halfWidth;
    float cone = std::exp(-across * across);
    if (cone < 0.02f) return 0.0f;
    float n = noise2(x / (5 + 14 * t), y / (1.0f + 2.5f * t), seed);
    float glint = smoothstep(0.25f, 0.75f, n);
    return strength * cone * glint * (1 - 0.6f * t);
  });
}

void finishScene(Scene& s, uint32_t seed) {
  // A slight wobble of every edge and a faint, slowly turning stroke texture give the flat
  // vector shapes a hand-painted feel.
  const Image src = s.art;
  for (int y = 0; y < s.h; ++y) {
    float ca = 1, sa = 0;
    for (int x = 0; x < s.w; ++x) {
      float px = float(x) + 0.5f, py = float(y) + 0.5f;
      if (x % 8 == 0) {
        // The stroke direction turns slowly; updating it every few pixels is enough.
        float angle = noise2(px / 300, py / 300, seed + 2) * 2.0f;
        ca = std::cos(angle);
        sa = std::sin(angle);
      }
      float wx = noise2(px / 7, py / 7, seed) * 1.3f, wy = noise2(px / 7, py / 7, seed + 1) * 1.3f;
      Color c = src.sample(px + wx, py + wy);
      // Coordinates turned into the stroke's direction; the noise then runs 40 pixels along it and
      // 2.5 across, which makes streaks.
      float along = px * ca + py * sa, across = -px * sa + py * ca;
      float stroke = noise2(along / 40, across / 2.5f, seed + 3);
      float u = px / float(s.w) - 0.5f, v = py / float(s.h) - 0.5f;
      // The weighted squares reach 0.675 in a corner, which keeps about 73 % of its light.
      float vig = 1 - 0.28f * smoothstep(0.18f, 0.75f, u * u * 1.6f + v * v * 1.1f);
      // No grain of random noise per pixel on top: at 2 % it did not show beside the strokes, yet
      // deflate could not compress it, and it made every picture a seventh larger.
      float k = vig * (1 + 0.018f * stroke);
      s.art.at(x, y) = {c.r * k, c.g * k, c.b * k, 1};
      // The shade image takes only the vignette, without wobble or strokes, and its alpha stays as
      // it was.
      Pixel& q = s.shade.at(x, y);
      q.r *= vig;
      q.g *= vig;
      q.b *= vig;
    }
  }
}
