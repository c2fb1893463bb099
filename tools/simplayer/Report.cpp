#include "simplayer/Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "play/BoardLayouts.h"

namespace simplayer {

namespace {

std::string Format(const char* format, double a) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a);
  return buffer;
}

std::string Board(int level) {
  const auto& layouts = BoardLayouts();
  if (level < 1 || level > static_cast<int>(layouts.size())) return "?";
  const BoardLayout& l = layouts[static_cast<std::size_t>(level - 1)];
  return std::to_string(l.rows) + "x" + std::to_string(l.columns) + " (" + std::to_string(l.rows * l.columns) + ")";
}

}  // namespace

std::string FiguresTable(const std::vector<StageFigures>& stages, const std::vector<double>& targets) {
  std::ostringstream out;
  char line[256];
  std::snprintf(line, sizeof line, "%6s %8s %9s %5s %5s %8s %8s %8s %6s %7s %7s\n", "stage", "chapter", "cards", "look",
                "limit", "p10", "median", "p90", "turns", "clear", "target");
  out << line;
  for (std::size_t i = 0; i < stages.size(); ++i) {
    const StageFigures& f = stages[i];
    std::snprintf(line, sizeof line, "%6d %8d %9s %5d %5d %8.1f %8.1f %8.1f %6.0f %6.1f%% %7s\n", f.row.id,
                  f.row.groupId, Board(f.row.level).c_str(), f.row.lookTime, f.row.time, f.p10, f.median, f.p90,
                  f.medianTurns, 100 * f.clearRate(),
                  i < targets.size() ? Format("%.1f%%", 100 * targets[i]).c_str() : "-");
    out << line;
  }
  return out.str();
}

std::string BalanceReport(const ReportInput& in) {
  const PlayerModel& m = in.model;
  std::ostringstream out;
  out << "# Difficulty by simulated play\n\n"
      << "This file is made by `tools/simplayer`; do not edit it by hand. To measure the table again, set\n"
      << "the `level` and `time` columns of `assets/BaseTable.json` from the figures and remake this file:\n\n"
      << "    cmake --build build -j4 --target simplayer assets\n"
      << "    " << in.command << "\n\n"
      << "It prints its progress and takes about a second per stage on four cores (`--jobs N` worker\n"
      << "processes, 4 by default). Without `--tune` it only plays the table as it is and prints the\n"
      << "figures (add `--report FILE` to write them out). `--help` lists the other options.\n\n"
      << "## The player\n\n"
      << "A simulated player plays each stage through the game itself: the real board on the headless\n"
      << "engine, dealt by the game's dice, with its preview, timer, pair check and end panels, its taps\n"
      << "going through the game's input where the cards are on screen. It uses no items. It knows only\n"
      << "what a player sees: which places still hold a card and the faces of the cards face up.\n\n"
      << "- **Memory.** Every card it sees (face and place) is remembered, and still remembered after n\n"
      << "  more cards have been seen with probability p(n) = (1 + n/" << Format("%g", m.memoryScale) << ")^-"
      << Format("%g", m.memoryExponent) << ":\n  " << Format("%.0f", 100 * m.Recall(2)) << " % after 2 cards, "
      << Format("%.0f", 100 * m.Recall(6)) << " % after 6, " << Format("%.0f", 100 * m.Recall(12))
      << " % after 12. Forgetting follows a power law, as people's does;\n"
      << "  a forgotten card stays forgotten until seen again, and seeing a card again refreshes it.\n"
      << "  These figures put the player between a casual and a careful adult; a flawless memory\n"
      << "  would need one turn a pair (compare the turns and pairs below).\n"
      << "- **Preview.** It takes in " << Format("%g", m.previewCardsPerSecond)
      << " cards per second of the preview, at most " << m.previewCap << ", chosen at\n"
      << "  random; they fade like any other seen card.\n"
      << "- **Play.** A turn: if it remembers both cards of a pair it turns them; otherwise it turns a card\n"
      << "  it does not remember and, if it remembers that face elsewhere, its partner, else another\n"
      << "  unknown card. It taps a card every " << Format("%g", m.tapSeconds) << " s (median; lognormal spread "
      << Format("%g", m.tapSpread) << ", never under " << Format("%g", m.minTapSeconds) << " s),\n"
      << "  and waits for the game to take a pair off or turn it back (the game's own 0.5 s check) before\n"
      << "  the next turn.\n"
      << "- **Dice.** Seeded (`--seed " << in.seed << "`): the deals and the player's choices are the same on every\n"
      << "  run and for any number of worker processes.\n\n"
      << "## Method\n\n"
      << "Each stage is played " << in.runs << " times, in blocks of plays on one engine (retry from the end\n"
      << "panel), the blocks spread over worker processes. The engine steps a fixed frame of "
      << Format("%.4g", in.frameSeconds) << " s;\n"
      << "the game's waits and its timer run on game time, and the player plans each tap from the\n"
      << "moment it planned the last one, so whole frames only round each moment, never add up. Against a\n"
      << "1/60 s frame the median times at 1/30 and 1/20 s agree on average within 0.1 %, at 1/10 s within\n"
      << "1 %, each stage within its own noise of about 1.5 % (`--frame 0.0166667` to see it). The clear\n"
      << "time is the game's own clock at the end, from the first tap to the last pair taken.\n\n";
  if (!in.targets.empty()) {
    // How widely a board's times spread, and how far one second moves its clear rate near
    // the middle (80 % of the plays fall within p10 to p90).
    auto spread = [](const StageFigures& f) { return f.median > 0 ? (f.p90 - f.p10) / f.median : 0; };
    auto pointsPerSecond = [](const StageFigures& f) { return f.p90 > f.p10 ? 80 / (f.p90 - f.p10) : 0; };
    double lowSpread = 1e9, highSpread = 0;
    for (const BoardFigures& b : in.boards) {
      lowSpread = std::min(lowSpread, spread(b.figures));
      highSpread = std::max(highSpread, spread(b.figures));
    }
    out << "The limits are chosen, not guessed: every stage is first played without a limit on its new\n"
        << "board, the plays of each board pooled, and each stage's time limit is the whole second within\n"
        << "which the share of those plays that cleared comes nearest its target. The target clear rate\n"
        << "falls on a straight line from " << Format("%.0f", 100 * in.firstRate) << " % at the first stage to "
        << Format("%.0f", 100 * in.lastRate) << " % at the last, so early\n"
        << "stages leave a wide margin over the median time and late ones a narrow one.\n\n"
        << "The boards rise within each chapter, from the smallest to the largest, as the game has always\n"
        << "had them, so each chapter opens on a small board. The figures allow it: a board's times spread\n"
        << "over " << Format("%.0f", 100 * lowSpread) << " to " << Format("%.0f", 100 * highSpread)
        << " % of its median (10 % to 90 % of the plays, below), the large boards least, so\n"
        << "even a narrow margin is decided by memory more than by the deal. The price is coarseness on the\n"
        << "small boards, whose limits are short: one second more or less moves a stage's clear rate by\n"
        << "the points per second below, and " << in.runs << " plays measure a rate of 80 % to within "
        << Format("%.1f", 100 * std::sqrt(0.8 * 0.2 / std::max(1, in.runs)))
        << " points (one standard error), so the measured\n"
        << "rates scatter a few points around the line. Then every stage is played again with its new\n"
        << "limit, with other dice; the stage table further below is that second play.\n\n"
        << "| board | look (s) | plays | median time (s) | 10 % | 90 % | points per second | median turns | pairs |\n"
        << "|---|---|---|---|---|---|---|---|---|\n";
    for (const BoardFigures& b : in.boards)
      out << "| " << Board(b.level) << " | " << b.lookTime << " | " << b.figures.plays << " | "
          << Format("%.1f", b.figures.median) << " | " << Format("%.1f", b.figures.p10) << " | "
          << Format("%.1f", b.figures.p90) << " | " << Format("%.0f", pointsPerSecond(b.figures)) << " | "
          << Format("%.0f", b.figures.medianTurns) << " | " << b.figures.cards / 2 << " |\n";
    out << "\n";
  }
  out << "## Stages\n\n"
      << "Clear times are over the cleared plays.\n\n"
      << "| stage | chapter | cards | look (s) | time limit (s) | median clear (s) | 90 % clear (s) | clear rate |"
      << (in.targets.empty() ? "" : " target |") << "\n"
      << "|---|---|---|---|---|---|---|---|" << (in.targets.empty() ? "" : "---|") << "\n";
  for (std::size_t i = 0; i < in.stages.size(); ++i) {
    const StageFigures& f = in.stages[i];
    out << "| " << f.row.id << " | " << f.row.groupId << " | " << Board(f.row.level) << " | " << f.row.lookTime << " | "
        << f.row.time << " | " << Format("%.1f", f.median) << " | " << Format("%.1f", f.p90) << " | "
        << Format("%.1f", 100 * f.clearRate()) << " % |";
    if (i < in.targets.size()) out << " " << Format("%.0f", 100 * in.targets[i]) << " % |";
    out << "\n";
  }
  return out.str();
}

}  // namespace simplayer
