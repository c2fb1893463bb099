/*
 * Keeps one wait object per duration in a map created on first use. Entries are not erased, and an
 * unordered_map does not move its elements when it grows, so returned references stay valid.
 */
#include "services/YieldInstructionCache.h"

std::unordered_map<float, engine::WaitSeconds, FloatComparer, FloatComparer>& YieldInstructionCache::_timeInterval() {
  static std::unordered_map<float, engine::WaitSeconds, FloatComparer, FloatComparer> map;
  return map;
}

const engine::WaitSeconds& YieldInstructionCache::waitForSeconds(float seconds) {
  auto& map = _timeInterval();
  auto it = map.find(seconds);
  if (it == map.end()) it = map.emplace(seconds, engine::WaitSeconds{seconds}).first;
  return it->second;
}
