// Plays the game's stages with a simulated player and sets their board sizes and time limits
// from what it measured. Run with --help for the options.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "simplayer/Balance.h"
#include "simplayer/Report.h"
#include "simplayer/Runs.h"
#include "simplayer/StageTable.h"
#include "simplayer/TempFolder.h"

namespace {

using namespace simplayer;

// Added to the seed for the plays without a limit.
constexpr std::uint64_t kOpenPlaySeed = 1000003;

// The usage text repeats several of these defaults as plain words (300 runs, 4 processes, rates
// 0.98 and 0.65), so a change here needs one there.
struct Options {
  std::string table = "assets/BaseTable.json";
  std::string assets = VEYRIN_ASSET_DIR;
  std::string report;
  int runs = 300;
  int jobs = 4;
  // This affects more than speed: the block index goes into the seeds, so 300 runs as 6 blocks of
  // 50 use other seeds than 3 blocks of 100.
  int blockRuns = 50;
  std::uint64_t seed = 1;
  float frame = 1.f / 30.f;
  bool tune = false;
  bool perfectMemory = false;
  double firstRate = 0.98, lastRate = 0.65;
};

const char* kUsage =
    "usage: simplayer [--tune] [--table FILE] [--report FILE] [--assets DIR] [--runs N] [--jobs N]\n"
    "                 [--seed N] [--frame SECONDS] [--first-rate R] [--last-rate R]\n"
    "Plays every stage of the table FILE (assets/BaseTable.json) N times (300) with a simulated\n"
    "player on the headless game, in N worker processes (4), and prints clear rates and times.\n"
    "--tune sets each stage's level and time so the clear rate falls from R (0.98) at the first\n"
    "stage to R (0.65) at the last, writes those two columns into FILE, and plays the new table.\n"
    "--report writes the figures and the method as Markdown (docs/balance.md).\n"
    "--assets is the built asset folder (the build's); --frame the engine's fixed frame (1/30 s).\n"
    "--perfect-memory plays with a player who forgets nothing and takes in the whole preview.\n";

// strtod stops at the first character it cannot use, and anything but the end of the text there is
// a failure: "1e3" passes, "30s" does not. Empty text needs its own test, since there the stop is
// also the end.
template <class T>
bool ParseNumber(const std::string& text, T* out) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0') return false;
  *out = static_cast<T>(value);
  return true;
}

// Stops at the first bad option, returning nothing and leaving the reason in error. Options are
// applied in order, so a repeated one takes its last value.
std::optional<Options> Parse(int argc, char** argv, std::string* error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Moves i past the value it takes, so the loop does not read that value as the next option.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    // The range is tested on the double, before the cast to the option's own type. The cast cuts
    // off fractions, so --runs 2.9 gives 2. The seed's upper limit of 1e15 lies below 2^53, so
    // whole seeds pass through a double exactly.
    auto number = [&](auto* out, double low, double high) {
      const auto text = value();
      double v = 0;
      if (!text || !ParseNumber(*text, &v) || v < low || v > high) {
        char range[96];
        std::snprintf(range, sizeof range, " needs a number from %g to %g", low, high);
        *error = arg + range;
        return false;
      }
      *out = static_cast<std::remove_pointer_t<decltype(out)>>(v);
      return true;
    };
    auto text = [&](std::string* out) {
      const auto v = value();
      if (!v) *error = arg + " needs a value";
      if (v) *out = *v;
      return v.has_value();
    };
    bool ok = true;
    if (arg == "--tune")
      o.tune = true;
    else if (arg == "--perfect-memory")
      o.perfectMemory = true;
    else if (arg == "--table")
      ok = text(&o.table);
    else if (arg == "--assets")
      ok = text(&o.assets);
    else if (arg == "--report")
      ok = text(&o.report);
    else if (arg == "--runs")
      ok = number(&o.runs, 1, 100000);
    else if (arg == "--jobs")
      ok = number(&o.jobs, 1, 256);
    else if (arg == "--block")
      ok = number(&o.blockRuns, 1, 100000);
    else if (arg == "--seed")
      ok = number(&o.seed, 0, 1e15);
    else if (arg == "--frame")
      ok = number(&o.frame, 0.001, 0.3);
    else if (arg == "--first-rate")
      ok = number(&o.firstRate, 0.01, 1);
    else if (arg == "--last-rate")
      ok = number(&o.lastRate, 0.01, 1);
    else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      std::exit(0);
    } else {
      *error = "unknown option " + arg;
      ok = false;
    }
    if (!ok) return std::nullopt;
  }
  return o;
}

// Plays the blocks, printing a line as each stage's last block comes back.
std::map<int, std::vector<PlayResult>> Play(const std::vector<Block>& blocks, const RunSettings& settings, int jobs,
                                            const std::string& what, const std::string& table) {
  // Blocks still out for each stage. Workers finish in no fixed order, so a stage is known to be
  // done when its count reaches 0, not when its highest block index arrives.
  std::map<int, int> left;
  for (const Block& b : blocks) ++left[b.stageId];
  std::size_t done = 0;
  const auto start = std::chrono::steady_clock::now();
  std::fprintf(stderr, "%s: %zu blocks of plays in %d processes\n", what.c_str(), blocks.size(), jobs);
  std::vector<BlockResult> results;
  try {
    // PlayBlocks calls this from its receiving loop in the parent process, so done and left can be
    // plain variables without a lock.
    results = PlayBlocks(blocks, settings, jobs, [&](const BlockResult& r) {
      ++done;
      if (--left[r.stageId] == 0) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "  [%3zu/%zu blocks, %6.1f s] stage %d done\n", done, blocks.size(), seconds, r.stageId);
      }
    });
  } catch (const std::exception& e) {
    // The game found the fault; the table it played stands for the file it came from.
    throw std::runtime_error(table + ", as the game plays it: " + e.what());
  }
  // In block order, so the figures never depend on which worker finished first.
  std::map<int, std::vector<PlayResult>> plays;
  for (const BlockResult& r : results) plays[r.stageId].insert(plays[r.stageId].end(), r.plays.begin(), r.plays.end());
  return plays;
}

std::string CommandLine(const Options& o) {
  std::string line = "build/simplayer";
  if (o.tune) line += " --tune";
  // The plays a stage, when not the default, so the command given remakes the same figures.
  if (o.runs != Options{}.runs) line += " --runs " + std::to_string(o.runs);
  line += " --table " + o.table;
  if (!o.report.empty()) line += " --report " + o.report;
  return line;
}

// Without --tune this is one round of plays on the table as it stands. With it, a round without
// limits comes first, new limits are worked out from its times and written to the table, and the
// measuring round then plays the new table.
int Run(const Options& o) {
  const std::string text = ReadTextFile(o.table);
  std::vector<StageRow> rows = ReadStages(text, o.table);
  if (rows.empty()) throw TableFileError(o.table + ": the Stage table has no rows");
  RunSettings settings;
  settings.seed = o.seed;
  settings.frameSeconds = o.frame;
  settings.model.perfectMemory = o.perfectMemory;
  ReportInput report;
  report.command = CommandLine(o);
  report.model = settings.model;
  report.runs = o.runs;
  report.frameSeconds = o.frame;
  report.seed = o.seed;
  report.firstRate = o.firstRate;
  report.lastRate = o.lastRate;

  // The table the measuring round plays: the text as read, or the tuned one once it is made.
  std::string playText = text;
  if (o.tune) {
    // Every stage played without a limit on its new board; the plays of each board (level and
    // preview) pooled. Other dice than the measuring play below, so that play is a check of its own.
    const std::vector<int> levels = LevelsRisingInChapters(rows);
    std::vector<StageRow> open = rows;
    std::vector<int> ids;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      open[i].level = levels[i];
      open[i].time = 1200;  // far past any play, yet a stuck player still ends
      ids.push_back(rows[i].id);
    }
    // The unlimited table exists just in this temporary overlay; the file at o.table stays
    // untouched until the tuned limits are known.
    const AssetOverlay unlimited(o.assets, WriteLevelAndTime(text, open, o.table));
    RunSettings openSettings = settings;
    openSettings.seed = settings.seed + kOpenPlaySeed;
    auto plays = Play(SplitRuns(unlimited.path(), ids, o.runs, o.blockRuns), openSettings, o.jobs,
                      "stages without a limit", o.table);
    // Keyed by level and lookTime. Two stages that share both, at 300 runs each, give one pool of
    // 600 plays, so their limits rest on a larger sample than either has alone.
    std::map<std::pair<int, int>, std::vector<PlayResult>> byBoard;
    std::map<std::pair<int, int>, StageRow> boardRow;
    for (const StageRow& r : open) {
      auto& pool = byBoard[{r.level, r.lookTime}];
      pool.insert(pool.end(), plays[r.id].begin(), plays[r.id].end());
      // emplace keeps the first stage met for a board, and that row goes to Summarize on behalf of
      // the whole pool.
      boardRow.emplace(std::pair{r.level, r.lookTime}, r);
    }
    for (const auto& [board, pool] : byBoard)
      report.boards.push_back({board.first, board.second, Summarize(boardRow[board], pool)});
    report.targets = TargetRates(static_cast<int>(rows.size()), o.firstRate, o.lastRate);
    // The key was filled above from the same levels and lookTime values, so the lookup finds a
    // pool that exists. Stages on one board share the pool but have targets of their own, so their
    // limits can still differ.
    for (std::size_t i = 0; i < rows.size(); ++i) {
      rows[i].level = levels[i];
      rows[i].time = TimeForRate(byBoard[{levels[i], rows[i].lookTime}], report.targets[i]);
    }
    // Starts again from the text as read, not from the unlimited one, so cells that tuning leaves
    // at their old number keep their exact spelling.
    playText = WriteLevelAndTime(text, rows, o.table);
    // Written before the measuring round, so the new table stays on disk even if that round fails.
    WriteTextFile(o.table, playText);
    std::fprintf(stderr, "wrote the level and time columns of %s\n", o.table.c_str());
  }

  // The overlay puts playText in place of the asset folder's own table, so a --table file from
  // anywhere can be played without changing the assets.
  const AssetOverlay played(o.assets, playText);
  std::vector<int> ids;
  for (const StageRow& r : rows) ids.push_back(r.id);
  auto plays = Play(SplitRuns(played.path(), ids, o.runs, o.blockRuns), settings, o.jobs, "stages", o.table);
  // With --tune, rows hold the new levels and times by now, so each summary pairs the plays with
  // the limits they were played under.
  for (const StageRow& r : rows) report.stages.push_back(Summarize(r, plays[r.id]));
  // The figures go to standard output and the progress lines to standard error, so the table can
  // be redirected by itself.
  std::cout << FiguresTable(report.stages, report.targets);
  if (!o.report.empty()) {
    WriteTextFile(o.report, BalanceReport(report));
    std::fprintf(stderr, "wrote %s\n", o.report.c_str());
  }
  return 0;
}

}  // namespace

// Exits with 2 for a bad command line, with the usage text, with 1 when the run throws, and with 0
// otherwise.
int main(int argc, char** argv) {
  std::string error;
  const std::optional<Options> options = Parse(argc, argv, &error);
  if (!options) {
    std::cerr << "simplayer: " << error << "\n" << kUsage;
    return 2;
  }
  try {
    return Run(*options);
  } catch (const std::exception& e) {
    std::cerr << "simplayer: " << e.what() << std::endl;
    return 1;
  }
}
