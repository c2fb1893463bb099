/*
 * Boils simulated plays down to figures per stage, and works out the board levels, target clear
 * rates and time limits to give the stages. Summarize gets its times and turns through Quantile,
 * while TimeForRate turns a rate such as those from TargetRates into a limit. Nothing is kept
 * between calls; the board layouts are only read.
 */
#include "simplayer/Balance.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "play/BoardLayouts.h"

namespace simplayer {

int CardsOfLevel(int level) {
  const auto& layouts = BoardLayouts();
  if (level < 1 || level > static_cast<int>(layouts.size())) return 0;
  const BoardLayout& layout = layouts[static_cast<std::size_t>(level - 1)];
  return layout.columns * layout.rows;
}

// Taken by value, so sorting leaves the caller's order alone.
double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // A fractional index into the sorted values: for 10, 20, 40 and q = 0.9 it is 1.8, giving 20 +
  // 20 * 0.8 = 36.
  const double at = q * static_cast<double>(values.size() - 1);
  const auto low = static_cast<std::size_t>(std::floor(at));
  // At q = 1 low is already the last index, so high must not step past it.
  const std::size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

StageFigures Summarize(const StageRow& row, const std::vector<PlayResult>& plays) {
  StageFigures f;
  f.row = row;
  f.cards = CardsOfLevel(row.level);
  f.plays = static_cast<int>(plays.size());
  std::vector<double> times, turns;
  for (const PlayResult& p : plays) {
    // A play that ran out still counts in f.plays, and so lowers the clear rate, but adds no time
    // or turns.
    if (!p.cleared) continue;
    ++f.clears;
    times.push_back(p.seconds);
    turns.push_back(p.turns);
  }
  f.p10 = Quantile(times, 0.1);
  f.median = Quantile(times, 0.5);
  f.p90 = Quantile(times, 0.9);
  f.medianTurns = Quantile(turns, 0.5);
  return f;
}

std::vector<double> TargetRates(int count, double first, double last) {
  std::vector<double> rates;
  for (int i = 0; i < count; ++i)
    rates.push_back(count == 1 ? first : first + (last - first) * i / static_cast<double>(count - 1));
  return rates;
}

std::vector<int> LevelsRisingInChapters(const std::vector<StageRow>& rows) {
  const int levels = static_cast<int>(BoardLayouts().size());
  std::map<int, std::vector<std::size_t>> chapters;
  // Keeps row indexes, so a chapter's rows need not be adjacent and each level lands back at its
  // own row.
  for (std::size_t r = 0; r < rows.size(); ++r) chapters[rows[r].groupId].push_back(r);
  std::vector<int> result(rows.size(), 1);
  for (const auto& [chapter, members] : chapters) {
    const std::size_t n = members.size();
    // With 10 levels and 4 rows this gives 1, 4, 7, 10. A lone row is handled apart because n - 1
    // would divide by zero.
    for (std::size_t k = 0; k < n; ++k)
      result[members[k]] =
          n == 1
              ? (levels + 1) / 2
              : 1 + static_cast<int>(std::lround(static_cast<double>(k) * (levels - 1) / static_cast<double>(n - 1)));
  }
  return result;
}

int TimeForRate(const std::vector<PlayResult>& unlimited, double rate) {
  std::vector<double> needed;
  for (const PlayResult& p : unlimited)
    if (p.cleared) needed.push_back(p.seconds);
  if (needed.empty()) return 1;
  std::sort(needed.begin(), needed.end());
  // Counts the uncleared plays too, so they hold the share down at every limit.
  const double plays = static_cast<double>(unlimited.size());
  int best = 1;
  double bestMiss = 2;
  // Every limit at which the share changes, from the quickest play to the slowest.
  for (int limit = std::max(1, static_cast<int>(std::floor(needed.front())));
       limit <= static_cast<int>(std::ceil(needed.back())); ++limit) {
    // upper_bound counts a play that took exactly the limit as within it. For 10.2, 11, 12.5, 14
    // and rate 0.5, limits 11 and 12 both hold 2 of 4, and 12 wins.
    const auto within = std::upper_bound(needed.begin(), needed.end(), static_cast<double>(limit)) - needed.begin();
    const double miss = std::abs(static_cast<double>(within) / plays - rate);
    // On a tie (within rounding) the longer limit: the kinder one.
    if (miss <= bestMiss + 1e-9) {
      best = limit;
      // Keeps the smaller miss, so a run of near ties cannot loosen the bar step by step.
      bestMiss = std::min(miss, bestMiss);
    }
  }
  return best;
}

}  // namespace simplayer
