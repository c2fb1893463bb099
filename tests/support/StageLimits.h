#pragma once

namespace testing_support {

// The time limit (seconds) the built table gives a stage. The limits are tuned by simulated
// play (tools/simplayer), so tests of the timer take them from the table, not as numbers.
int StageTimeLimit(int stageId);

}  // namespace testing_support
