#pragma once

#include <string>
#include <vector>

#include "simplayer/GameSession.h"
#include "simplayer/StageTable.h"

namespace simplayer {

// What the plays of one stage came to.
struct StageFigures {
  StageRow row;
  int cards = 0;
  int plays = 0;
  int clears = 0;
  // Quantiles of the clear time over the cleared plays (0 when none cleared).
  double p10 = 0, median = 0, p90 = 0;
  double medianTurns = 0;
  double clearRate() const { return plays ? static_cast<double>(clears) / plays : 0; }
};

// The cards of a board level, from the game's own layouts; 0 for a level it has none of.
int CardsOfLevel(int level);
StageFigures Summarize(const StageRow& row, const std::vector<PlayResult>& plays);
// The q-quantile (0..1) of the values, interpolated between neighbours; 0 of none.
double Quantile(std::vector<double> values, double q);

// The clear rate aimed at for each of `count` stages in order of play: `first` at the first,
// `last` at the last, falling along a straight line between.
std::vector<double> TargetRates(int count, double first, double last);
// Board levels rising through each chapter as the game has always had them: the first stage
// of a chapter on the smallest board, the last on the largest, the ones between spread
// evenly over the levels (a chapter of one stage gets the middle one). Row order within a
// chapter is play order.
std::vector<int> LevelsRisingInChapters(const std::vector<StageRow>& rows);
// The whole-second limit within which the share of these plays (played without a limit) that
// cleared comes nearest `rate`; the longer one of two as near.
int TimeForRate(const std::vector<PlayResult>& unlimited, double rate);

}  // namespace simplayer
