/*
 * Parses the built table afresh on each call and returns the time of the first row with the wanted
 * id, throwing when none has it.
 */
#include "support/StageLimits.h"

#include <stdexcept>
#include <string>

#include "simplayer/StageTable.h"

namespace testing_support {

int StageTimeLimit(int stageId) {
  const std::string file = std::string(VEYRIN_TEST_ASSET_DIR) + "/BaseTable.json";
  for (const simplayer::StageRow& row : simplayer::ReadStages(simplayer::ReadTextFile(file), file))
    if (row.id == stageId) return row.time;
  throw std::runtime_error(file + " has no stage " + std::to_string(stageId));
}

}  // namespace testing_support
