#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "simplayer/GameSession.h"
#include "simplayer/PlayerModel.h"

namespace simplayer {

// A block of plays of one stage on one engine: dealt once, then retried. Results depend on
// the block alone (its seed, stage, table), never on which process ran it or when.
struct Block {
  std::filesystem::path assets;
  int stageId = 0;
  int index = 0;  // the block's number among the stage's blocks
  int runs = 0;
};

struct RunSettings {
  std::uint64_t seed = 1;
  float frameSeconds = 1.f / 30.f;
  PlayerModel model;
};

struct BlockResult {
  int stageId = 0;
  int index = 0;
  std::vector<PlayResult> plays;
};

// Plays the block in this process.
BlockResult PlayBlock(const Block& block, const RunSettings& settings);

// Plays every block, in `workers` processes of their own (one engine each), handing the next
// block to whichever is free. `onDone` is called in this process as each block comes back.
// Throws std::runtime_error with a worker's message when one fails.
std::vector<BlockResult> PlayBlocks(const std::vector<Block>& blocks, const RunSettings& settings, int workers,
                                    const std::function<void(const BlockResult&)>& onDone = {});

// Splits `runs` plays of each stage into blocks of `blockRuns`.
std::vector<Block> SplitRuns(const std::filesystem::path& assets, const std::vector<int>& stageIds, int runs,
                             int blockRuns);

}  // namespace simplayer
