/*
 * Turns coordinates and a seed into repeatable noise, so equal inputs give equal pictures. The 2D
 * path blends gradients picked through a shuffled table, while the 1D path blends hashed values.
 * The layered functions sum octaves of these, each with its own seed, and divide by the total
 * amplitude, so they need at least one octave. The table is filled during static initialisation
 * and only read afterwards.
 */
#include "noise.h"

#include <algorithm>
#include <cmath>

namespace {

// The cast truncates toward zero, so negative fractions need a step down: -1.3 becomes -1, then
// -2.
inline int fastFloor(float v) {
  int i = int(v);
  return v < float(i) ? i - 1 : i;
}

inline float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// Sixteen evenly spread directions keep the noise free of axis-aligned streaks.
const float kDirs[16][2] = {{1.0f, 0.0f},  {0.92388f, 0.38268f},   {0.70711f, 0.70711f},   {0.38268f, 0.92388f},
                            {0.0f, 1.0f},  {-0.38268f, 0.92388f},  {-0.70711f, 0.70711f},  {-0.92388f, 0.38268f},
                            {-1.0f, 0.0f}, {-0.92388f, -0.38268f}, {-0.70711f, -0.70711f}, {-0.38268f, -0.92388f},
                            {0.0f, -1.0f}, {0.38268f, -0.92388f},  {0.70711f, -0.70711f},  {0.92388f, -0.38268f}};

// A fixed permutation, shuffled with our own generator; seeds shift the lattice instead.
struct Permutation {
  // Stored twice so that noise2 needs no second wrap: its largest index is 255 + 255 + 1 = 511.
  uint8_t p[512];
  Permutation() {
    Rng rng(0x7e57ab1eu);
    for (int i = 0; i < 256; ++i) p[i] = uint8_t(i);
    for (int i = 255; i > 0; --i) {
      int j = rng.below(i + 1);
      uint8_t t = p[i];
      p[i] = p[j];
      p[j] = t;
    }
    for (int i = 0; i < 256; ++i) p[256 + i] = p[i];
  }
};
const Permutation kPerm;

inline float grad(int h, float dx, float dy) {
  const float* g = kDirs[h & 15];
  return g[0] * dx + g[1] * dy;
}

}  // namespace

float noise2(float x, float y, uint32_t seed) {
  uint32_t h = seed * 0x9e3779b1u;
  // The fractional offset keeps whole-number inputs off the lattice points, where gradient noise
  // is always zero.
  x += float(h & 1023u) + 0.37f;
  y += float((h >> 12) & 1023u) + 0.61f;
  int ix = fastFloor(x), iy = fastFloor(y);
  float fx = x - float(ix), fy = y - float(iy);
  float u = fade(fx), v = fade(fy);
  const uint8_t* p = kPerm.p;
  int X = ix & 255, Y = iy & 255;
  int a = p[X] + Y, b = p[X + 1] + Y;
  float g00 = grad(p[a], fx, fy);
  float g10 = grad(p[b], fx - 1, fy);
  float g01 = grad(p[a + 1], fx, fy - 1);
  float g11 = grad(p[b + 1], fx - 1, fy - 1);
  float top = g00 + (g10 - g00) * u;
  float bottom = g01 + (g11 - g01) * u;
  // Unit gradients peak near 0.707 in 2D, so this factor stretches the result to about -1..1.
  return (top + (bottom - top) * v) * 1.41421f;
}

float noise1(float x, uint32_t seed) {
  int ix = fastFloor(x);
  float f = fade(x - float(ix));
  float a = hashUnit(ix, 0, seed), b = hashUnit(ix + 1, 0, seed);
  return a + (b - a) * f;
}

float fbm2(float x, float y, int octaves, uint32_t seed, float gain) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * noise2(x, y, seed + uint32_t(i) * 101u);
    norm += amp;
    amp *= gain;
    // Rotate a little each octave so lattice artefacts do not line up.
    float nx = x * 1.6f - y * 1.2f, ny = x * 1.2f + y * 1.6f;
    // The step above also doubles the frequency, as (1.6, 1.2) has length 2.
    x = nx + 17.3f;
    y = ny + 9.1f;
  }
  return std::clamp(0.5f + 0.5f * sum / norm, 0.0f, 1.0f);
}

float fbm1(float x, int octaves, uint32_t seed, float gain) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * noise1(x, seed + uint32_t(i) * 131u);
    norm += amp;
    amp *= gain;
    x = x * 2.03f + 5.7f;
  }
  return sum / norm;
}

float ridged1(float x, int octaves, uint32_t seed, float gain) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    // Folds the noise into a crest at 0.5: 0.5 gives 1, 0.25 gives 0.5, which squaring lowers to
    // 0.25, narrowing the ridge.
    float n = 1.0f - std::fabs(2.0f * noise1(x, seed + uint32_t(i) * 71u) - 1.0f);
    sum += amp * n * n;
    norm += amp;
    amp *= gain;
    x = x * 2.07f + 3.1f;
  }
  return sum / norm;
}
