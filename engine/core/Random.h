#pragma once

#include <cstdint>

namespace engine {

// Seedable generator for game randomness (deals, shuffles, chance rolls).
class Random {
 public:
  explicit Random(std::uint64_t seed = 0x5eed) { Seed(seed); }
  void Seed(std::uint64_t seed);
  // Uniform integer in [min, max); min when max <= min.
  int Range(int min, int max);
  // Uniform float in [min, max].
  float Range(float min, float max);
  // Uniform in [0, 1], both ends included.
  float value();
  std::uint64_t NextU64();

 private:
  std::uint64_t state_[4];
};

}  // namespace engine
