// The simulated player plays the real game: its clears are the game's own, a tight limit beats
// it, its results depend on its seed alone, and its memory fades as the model says.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/DataManager.h"
#include "data/UserData.h"
#include "simplayer/GameSession.h"
#include "simplayer/Memory.h"
#include "simplayer/Runs.h"
#include "simplayer/StageTable.h"
#include "simplayer/TempFolder.h"

namespace {

using namespace simplayer;
namespace fs = std::filesystem;

const fs::path kAssets = VEYRIN_TEST_ASSET_DIR;

// The built assets with stage 1's limit set to `seconds`.
std::string TableWithStageOneTime(int seconds) {
  const std::string text = ReadTextFile(kAssets / "BaseTable.json");
  std::vector<StageRow> rows = ReadStages(text, "BaseTable.json");
  // Takes the first row to be stage 1; at() throws if the table has no rows.
  rows.at(0).time = seconds;
  return WriteLevelAndTime(text, rows, "BaseTable.json");
}

TEST(SimPlayerTest, APerfectMemoryClearsTheStageInOneTurnAPairAndTheGameRecordsIt) {
  TempFolder data;
  GameSession session(kAssets, data.path(), 5, 1.f / 30);
  session.Deal(1);
  PlayerModel perfect;
  perfect.perfectMemory = true;
  Dice dice(3);
  // The first play follows Deal and the second follows Retry, so both ways into a play are held to
  // the same result.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("play " + std::to_string(run + 1));
    if (run > 0) session.Retry();
    const PlayResult result = session.Play(perfect, dice);
    EXPECT_TRUE(result.cleared);
    EXPECT_EQ(result.turns, 6) << "the whole board was seen in the preview: each turn takes a pair";
    // Six turns of two taps at 0.3 s or more each and the game's 0.5 s check.
    EXPECT_GT(result.seconds, 6 * 1.1);
    EXPECT_LT(result.seconds, 40);
  }
  EXPECT_GT(DataManager::i()->userData()->GetStageClearData(1), 0) << "the game itself saw the stage cleared";
}

TEST(SimPlayerTest, ALimitTooShortEndsThePlayAtTheLimitAndTheNextPlayStillDeals) {
  TempFolder data;
  // Stage 1 takes more than 6 s even with a perfect memory, as the test above checks, so 2 s rules
  // out a lucky clear. Locals are destroyed in reverse order, so the overlay and the data folder
  // outlive the session that uses their paths.
  const AssetOverlay assets(kAssets, TableWithStageOneTime(2));
  GameSession session(assets.path(), data.path(), 5, 1.f / 30);
  session.Deal(1);
  Dice dice(3);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("play " + std::to_string(run + 1));
    if (run > 0) session.Retry();
    const PlayResult result = session.Play(PlayerModel{}, dice);
    EXPECT_FALSE(result.cleared);
    EXPECT_GT(result.seconds, 2) << "the game ends a play when its clock passes the limit";
    EXPECT_LT(result.seconds, 2.2);
  }
  // The data folder is new and both plays failed, so no clear may have been recorded.
  EXPECT_EQ(DataManager::i()->userData()->GetStageClearData(1), 0);
}

TEST(SimPlayerTest, TheResultsDependOnTheSeedAloneNotOnTheWorkerThatPlaysThem) {
  // The two stages make four blocks, two to a stage. The last check of this test relies on blocks
  // 0 and 1 belonging to the same stage.
  const std::vector<Block> blocks = SplitRuns(kAssets, {1, 2}, 4, 2);
  ASSERT_EQ(blocks.size(), 4u);
  RunSettings settings;
  const std::vector<BlockResult> parallel = PlayBlocks(blocks, settings, 2);
  ASSERT_EQ(parallel.size(), blocks.size());
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    SCOPED_TRACE("block " + std::to_string(b));
    // Replays the block by itself with the same settings, as the reference for what the workers
    // gave.
    const BlockResult alone = PlayBlock(blocks[b], settings);
    EXPECT_EQ(parallel[b].stageId, blocks[b].stageId);
    // Fatal, because the loop below indexes both lists by the same number.
    ASSERT_EQ(parallel[b].plays.size(), alone.plays.size());
    for (std::size_t p = 0; p < alone.plays.size(); ++p) {
      EXPECT_EQ(parallel[b].plays[p].cleared, alone.plays[p].cleared);
      EXPECT_NEAR(parallel[b].plays[p].seconds, alone.plays[p].seconds, 1e-5);
      EXPECT_EQ(parallel[b].plays[p].turns, alone.plays[p].turns);
    }
  }
  // Another block of the same stage is another deal and another player's choices.
  EXPECT_NE(parallel[0].plays[0].seconds, parallel[1].plays[0].seconds);
}

TEST(SimPlayerTest, ASeenCardIsStillRememberedAsOftenAsTheModelSays) {
  const PlayerModel model;
  for (int later : {0, 2, 6, 12, 30}) {
    SCOPED_TRACE(std::to_string(later) + " cards seen after it");
    // A fixed seed for each distance makes the count repeatable, so the test cannot fail now and
    // then by chance.
    Dice dice(static_cast<std::uint64_t>(later) + 1);
    const int trials = 4000;
    int kept = 0;
    for (int t = 0; t < trials; ++t) {
      // Each trial starts with an empty memory but draws on from the same dice; dice made anew
      // inside the loop would repeat one outcome 4000 times.
      Memory memory(model, dice);
      memory.See(0, "card_a_01");
      // The later cards take other positions and other faces, from card_a_11 up, so none of them
      // refreshes the card at position 0.
      for (int n = 1; n <= later; ++n) memory.See(n, "card_a_" + std::to_string(n + 10));
      if (memory.FaceAt(0) == "card_a_01") ++kept;
    }
    // The standard error of a share over 4000 trials is at most sqrt(0.25 / 4000), about 0.008, so
    // the tolerance of 0.025 is roughly three of them.
    EXPECT_NEAR(static_cast<double>(kept) / trials, model.Recall(later), 0.025);
  }
}

TEST(SimPlayerTest, AForgottenCardStaysForgottenUntilSeenAgain) {
  PlayerModel model;
  Dice dice(9);
  Memory memory(model, dice);
  memory.See(0, "card_a_01");
  // Shows further cards until the first one is lost. The loop ends only by forgetting, so it
  // depends on a model whose recall fades as more cards are seen.
  for (int n = 1; memory.FaceAt(0); ++n) memory.See(n, "card_a_" + std::to_string(n + 10));
  // Asking must not roll the dice afresh: if it did, one of the five repeated questions could
  // bring the lost card back.
  for (int more = 0; more < 5; ++more) EXPECT_FALSE(memory.FaceAt(0));
  memory.See(0, "card_a_01");
  // Nothing was seen since the second look, so the answer comes from that look and not from the
  // forgotten one.
  EXPECT_EQ(memory.FaceAt(0), "card_a_01");
}

}  // namespace
