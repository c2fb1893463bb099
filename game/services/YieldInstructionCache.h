#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>

#include "engine/core/FrameTask.h"

// Durations are the same key only when exactly equal as floats.
struct FloatComparer {
  bool operator()(float x, float y) const { return x == y; }
  std::size_t operator()(float x) const { return std::hash<float>{}(x); }
};

// Shared wait objects for frame tasks: `co_await YieldInstructionCache::waitForSeconds(0.5f);`
class YieldInstructionCache {
 public:
  YieldInstructionCache() = delete;

  static inline const engine::EndOfFrame waitForEndOfFrame{};
  // The engine has no physics step; this waits for the next frame.
  static inline const engine::NextFrame waitForFixedUpdate{};

  // The one object for this duration; it stays valid for the life of the program.
  static const engine::WaitSeconds& waitForSeconds(float seconds);

 private:
  static std::unordered_map<float, engine::WaitSeconds, FloatComparer, FloatComparer>& _timeInterval();
};
