#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The player's best on each stage: the shortest clear, the most pairs found and the most
// stars. Kept in the preferences, three integers a stage ("BestTimeMs.12", "BestPairs.12",
// "BestStars.12"), apart from the stored progress, whose form stays as it is. Each is read on
// its own: one that is missing, not an integer or out of range reads as no record, and the
// others of the stage still count.
namespace StageBests {

inline constexpr const char* kTimeKeyPrefix = "BestTimeMs.";
inline constexpr const char* kPairsKeyPrefix = "BestPairs.";
inline constexpr const char* kStarsKeyPrefix = "BestStars.";
// A clear longer than a day is no record a stage can hold.
inline constexpr int kMaxTimeMs = 24 * 60 * 60 * 1000;

struct Record {
  std::optional<int> timeMs;
  int pairs = 0;
  int stars = 0;
};

Record Read(std::int32_t stageId);

struct ClearOutcome {
  int timeMs = 0;
  int stars = 0;
  // Faster than an earlier recorded clear; a first clear sets the record but beats none.
  bool newBestTime = false;
  // More stars than the stage had.
  bool newBestStars = false;
};
// Keeps what beats the record; values the record cannot hold (a negative time) are clamped.
ClearOutcome RecordClear(std::int32_t stageId, float seconds, int stars, int pairs);
// Keeps the pairs found when they beat the record; answers the record after it.
Record RecordGameOver(std::int32_t stageId, int pairsFound);

// Milliseconds as the panels show them: "12.3 s", in tenths rounded down.
std::string SecondsText(int timeMs);

}  // namespace StageBests
