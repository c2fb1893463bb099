#pragma once

#include <cstdint>

// Our own generators so the output does not depend on the standard library's distributions.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  float uniform() { return float(next() >> 40) / float(1u << 24); }
  float range(float a, float b) { return a + (b - a) * uniform(); }
  int below(int n) { return int(next() % uint64_t(n)); }

 private:
  uint64_t state_;
};

inline uint32_t hash2(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

inline float hashUnit(int x, int y, uint32_t seed) { return float(hash2(x, y, seed) >> 8) / float(1u << 24); }

// Gradient noise in roughly [-1, 1].
float noise2(float x, float y, uint32_t seed);
// Smooth value noise in [0, 1] along a line.
float noise1(float x, uint32_t seed);

// Fractal sums normalised to about [0, 1].
float fbm2(float x, float y, int octaves, uint32_t seed, float gain = 0.5f);
float fbm1(float x, int octaves, uint32_t seed, float gain = 0.5f);
// Sharp-crested 1D fractal for mountain ridges, in [0, 1].
float ridged1(float x, int octaves, uint32_t seed, float gain = 0.5f);
