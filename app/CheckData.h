#pragma once

#include <filesystem>
#include <ostream>

// Reads the table data in `assets` as the game's start-up does and checks it, with no window
// or sound: prints "data ok: N chapters, N stages, N illustrations" to `out`, or every fault
// found (rejected cells, structural faults, broken references, missing images, values a stage
// cannot be played with, a card atlas the deal cannot use) to `err`, after a warning on `err`
// for each table text longer than its box shows. Returns the exit status, 0 or 1; warnings
// alone leave it 0. The tables are read once per process.
int CheckData(const std::filesystem::path& assets, std::ostream& out, std::ostream& err);
