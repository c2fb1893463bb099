#include "data/StageBests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/StageStars.h"
#include "engine/core/Engine.h"

namespace StageBests {

namespace {
std::string Key(const char* prefix, std::int32_t stageId) { return prefix + std::to_string(stageId); }

// The integer under `key` when it lies in [low, high]; a missing key, a value of another type
// (which the store answers with the fallback) or one out of range is no record.
std::optional<int> ReadInt(const std::string& key, int low, int high) {
  const engine::Prefs& prefs = engine::PlayerPrefs();
  if (!prefs.HasKey(key)) return std::nullopt;
  // Two fallbacks tell a stored integer from a value the store cannot read as one.
  const int a = prefs.GetInt(key, low - 1), b = prefs.GetInt(key, high + 1);
  if (a != b || a < low || a > high) return std::nullopt;
  return a;
}
}  // namespace

Record Read(std::int32_t stageId) {
  Record record;
  record.timeMs = ReadInt(Key(kTimeKeyPrefix, stageId), 1, kMaxTimeMs);
  record.pairs = ReadInt(Key(kPairsKeyPrefix, stageId), 0, 1 << 20).value_or(0);
  record.stars = ReadInt(Key(kStarsKeyPrefix, stageId), 0, StageStars::kMaxStars).value_or(0);
  return record;
}

ClearOutcome RecordClear(std::int32_t stageId, float seconds, int stars, int pairs) {
  const Record before = Read(stageId);
  ClearOutcome outcome;
  const double ms = std::isfinite(seconds) ? std::round(static_cast<double>(seconds) * 1000) : kMaxTimeMs;
  outcome.timeMs = static_cast<int>(std::clamp(ms, 1.0, static_cast<double>(kMaxTimeMs)));
  outcome.stars = std::clamp(stars, 1, StageStars::kMaxStars);
  outcome.newBestTime = before.timeMs && outcome.timeMs < *before.timeMs;
  outcome.newBestStars = outcome.stars > before.stars;
  engine::Prefs& prefs = engine::PlayerPrefs();
  if (!before.timeMs || outcome.newBestTime) prefs.SetInt(Key(kTimeKeyPrefix, stageId), outcome.timeMs);
  if (outcome.newBestStars) prefs.SetInt(Key(kStarsKeyPrefix, stageId), outcome.stars);
  if (pairs > before.pairs) prefs.SetInt(Key(kPairsKeyPrefix, stageId), pairs);
  return outcome;
}

Record RecordGameOver(std::int32_t stageId, int pairsFound) {
  Record record = Read(stageId);
  if (pairsFound > record.pairs) {
    record.pairs = pairsFound;
    engine::PlayerPrefs().SetInt(Key(kPairsKeyPrefix, stageId), pairsFound);
  }
  return record;
}

std::string SecondsText(int timeMs) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d.%d s", timeMs / 1000, timeMs % 1000 / 100);
  return buffer;
}

}  // namespace StageBests
