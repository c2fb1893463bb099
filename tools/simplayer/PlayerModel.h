#pragma once

#include <cstdint>
#include <random>

namespace simplayer {

// How the simulated player looks, remembers and taps. The defaults are a casual adult player;
// docs/balance.md says why these figures.
struct PlayerModel {
  // Seconds from one card to tapping the next: lognormal around this median...
  double tapSeconds = 0.6;
  // ...with this spread (sigma of its logarithm), and never quicker than the floor.
  double tapSpread = 0.3;
  double minTapSeconds = 0.3;
  // A card seen is still remembered after n more cards were seen with p(n) = (1 + n/s)^-b, a
  // power law of forgetting: s cards halve it when b = 1.
  double memoryScale = 6;
  double memoryExponent = 1.0;
  // Cards taken in during the preview, per second of it, and at most this many.
  double previewCardsPerSecond = 1.5;
  int previewCap = 7;
  // Remembers every card it has seen and takes in the whole board in the preview (tests).
  bool perfectMemory = false;

  // The chance that a card seen `seenSince` cards ago is still remembered.
  double Recall(int seenSince) const;
};

// The player's dice, the same on every standard library (std's distributions are not).
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : engine_(seed) {}
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
  // Uniform in [0, n).
  int Below(int n) { return static_cast<int>(Unit() * n); }
  double Normal();

 private:
  std::mt19937_64 engine_;
};

}  // namespace simplayer
