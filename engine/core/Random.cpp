/*
 * Produces repeatable game random numbers: the same seed gives the same sequence. Each draw goes
 * through NextU64, which advances the shared state, so one extra call shifts all later results.
 */
#include "engine/core/Random.h"

namespace engine {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(std::uint64_t seed) {
  // SplitMix advances the local seed and mixes it one-to-one, so the four words differ and cannot
  // all be zero, a state xoshiro never leaves.
  for (auto& s : state_) s = SplitMix(seed);
}

// xoshiro256**
std::uint64_t Random::NextU64() {
  std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Rejection keeps the draw unbiased for spans that do not divide 2^64.
  std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  do r = NextU64();
  while (r >= limit);
  // Range(-2, 3) has span 5; a draw of 7 leaves 7 % 5 = 2, which gives 0.
  return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float Random::value() {
  // 2^24 + 1 equally likely steps, so both 0 and 1 can come up.
  constexpr std::uint32_t steps = 1u << 24;
  std::uint32_t r = static_cast<std::uint32_t>(NextU64() % (steps + 1));
  return static_cast<float>(r) / static_cast<float>(steps);
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

}  // namespace engine
