#include "noise.h"

#include <algorithm>
#include <cmath>

namespace {

inline int fastFloor(float v) {
    int i = int(v);
    return v < float(i) ? i - 1 : i;
}

inline float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

inline float grad(int x, int y, uint32_t seed, float dx, float dy) {
    // Sixteen evenly spread directions keep the noise free of axis-aligned streaks.
    static const float dirs[16][2] = {
        {1.0f, 0.0f},        {0.92388f, 0.38268f},  {0.70711f, 0.70711f},  {0.38268f, 0.92388f},
        {0.0f, 1.0f},        {-0.38268f, 0.92388f}, {-0.70711f, 0.70711f}, {-0.92388f, 0.38268f},
        {-1.0f, 0.0f},       {-0.92388f, -0.38268f}, {-0.70711f, -0.70711f}, {-0.38268f, -0.92388f},
        {0.0f, -1.0f},       {0.38268f, -0.92388f}, {0.70711f, -0.70711f},  {0.92388f, -0.38268f}};
    const float* g = dirs[hash2(x, y, seed) & 15];
    return g[0] * dx + g[1] * dy;
}

}  // namespace

float noise2(float x, float y, uint32_t seed) {
    int ix = fastFloor(x), iy = fastFloor(y);
    float fx = x - float(ix), fy = y - float(iy);
    float u = fade(fx), v = fade(fy);
    float a = grad(ix, iy, seed, fx, fy);
    float b = grad(ix + 1, iy, seed, fx - 1, fy);
    float c = grad(ix, iy + 1, seed, fx, fy - 1);
    float d = grad(ix + 1, iy + 1, seed, fx - 1, fy - 1);
    float top = a + (b - a) * u;
    float bottom = c + (d - c) * u;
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
        float n = 1.0f - std::fabs(2.0f * noise1(x, seed + uint32_t(i) * 71u) - 1.0f);
        sum += amp * n * n;
        norm += amp;
        amp *= gain;
        x = x * 2.07f + 3.1f;
    }
    return sum / norm;
}
