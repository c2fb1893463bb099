/*
 * Checks a stage's score list, turns it or the time limit into the seconds needed for two and
 * three stars, and grades a clear against them.
 */
#include "data/StageStars.h"

#include <algorithm>

namespace StageStars {

std::optional<std::string> ScoresFault(const std::vector<std::int32_t>& scores, std::int32_t timeLimit) {
  if (scores.empty()) return std::nullopt;
  if (scores.size() != 3)
    return "holds " + std::to_string(scores.size()) + (scores.size() == 1 ? " value" : " values") +
           ", but expected 3: seconds left for 1, 2 and 3 stars";
  if (scores[0] < 0) return "starts below 0, but seconds left cannot be negative";
  if (scores[0] > scores[1] || scores[1] > scores[2])
    return "is not in order, but expected the seconds left for 1, 2 and 3 stars from low to high";
  if (scores[2] >= timeLimit)
    return "asks for " + std::to_string(scores[2]) +
           " s left for 3 stars, but no clear has its stage's whole time limit left: expected less than the limit";
  return std::nullopt;
}

Thresholds ThresholdsOf(const std::vector<std::int32_t>& scores, std::int32_t timeLimit) {
  // ScoresFault finds nothing wrong with an empty list, so emptiness is tested first; without
  // that, scores[1] would read past the end. With a limit of 60, {10, 20, 40} gives 20 and 40, and
  // an empty list gives 15 and 30.
  if (!scores.empty() && !ScoresFault(scores, timeLimit))
    return {static_cast<float>(scores[1]), static_cast<float>(scores[2]), true};
  const float limit = static_cast<float>(std::max(timeLimit, 0));
  return {limit / 4, limit / 2, false};
}

Thresholds ThresholdsOf(const BaseTable::Stage& stage) { return ThresholdsOf(stage.scores, stage.time); }

int StarsFor(const Thresholds& thresholds, float secondsLeft, bool relaxedTimer) {
  if (relaxedTimer) return 1;
  // The higher bar is tested first, since time left that reaches it reaches the lower one too.
  if (secondsLeft >= thresholds.threeStars) return 3;
  if (secondsLeft >= thresholds.twoStars) return 2;
  return 1;
}

}  // namespace StageStars
