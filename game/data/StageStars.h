#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/BaseTable.h"

// How a clear's time left turns into one to three stars.
namespace StageStars {

inline constexpr int kMaxStars = 3;

// The seconds left a clear needs for two and for three stars.
struct Thresholds {
  float twoStars = 0;
  float threeStars = 0;
  // Taken from the stage's `scores` list, not the game's own quarter and half of the limit.
  bool fromTable = false;
};

// Why a stage's `scores` list cannot be read as seconds left for 1, 2 and 3 stars; nothing when
// it can, or when it is empty (the designer left it to the game). Readable lists hold three
// whole numbers, from 0 up and in order, the last below the time limit (a clear never has the
// whole limit left, since the clock starts with the first card).
std::optional<std::string> ScoresFault(const std::vector<std::int32_t>& scores, std::int32_t timeLimit);

// The stage's `scores` where they can be read, else a quarter and a half of its limit.
Thresholds ThresholdsOf(const std::vector<std::int32_t>& scores, std::int32_t timeLimit);
Thresholds ThresholdsOf(const BaseTable::Stage& stage);

// Every clear earns at least one star; with the relaxed timer at most one.
int StarsFor(const Thresholds& thresholds, float secondsLeft, bool relaxedTimer);

}  // namespace StageStars
