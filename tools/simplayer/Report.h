#pragma once

#include <string>
#include <vector>

#include "simplayer/Balance.h"
#include "simplayer/PlayerModel.h"

namespace simplayer {

// One board's plays without a time limit: what the limits were chosen from.
struct BoardFigures {
  int level = 0;
  int lookTime = 0;
  StageFigures figures;
};

struct ReportInput {
  std::string command;  // how to make the report again
  PlayerModel model;
  int runs = 0;
  float frameSeconds = 0;
  std::uint64_t seed = 0;
  double firstRate = 0, lastRate = 0;
  std::vector<double> targets;       // per stage, empty when the table was only measured
  std::vector<BoardFigures> boards;  // empty when the table was only measured
  std::vector<StageFigures> stages;
};

// docs/balance.md: the player model, the method, and the figures per stage.
std::string BalanceReport(const ReportInput& input);
// The figures per stage as a plain text table, for the terminal.
std::string FiguresTable(const std::vector<StageFigures>& stages, const std::vector<double>& targets);

}  // namespace simplayer
