/*
 * Starts the analytics service over several frames and forwards events to it. Data collection is
 * switched on only after the asynchronous initialisation has succeeded; a failure on the way is
 * logged and goes no further.
 */
#include "services/AnalyticsManager.h"

#include <exception>
#include <memory>

#include "engine/core/services/Services.h"

void AnalyticsManager::Initalize() { StartTask(InitalizeRoutine(), "AnalyticsInitalize"); }

void AnalyticsManager::Record(const engine::CustomEvent& event) { engine::Analytics().RecordEvent(event); }

engine::FrameTask AnalyticsManager::InitalizeRoutine() {
  // Declared outside the try block because the waiting loop after it still needs the operation.
  std::shared_ptr<engine::AsyncOperation> initialization;
  try {
    initialization = engine::Analytics().InitializeAsync();
  } catch (const std::exception& e) {
    Debug::LogException(e);
    co_return;
  }
  while (!initialization->done()) co_await engine::NextFrame{};
  if (!initialization->succeeded()) {
    Debug::LogError(initialization->error());
    co_return;
  }
  try {
    if (!engine::Analytics().StartDataCollection()) Debug::LogError("analytics data collection did not start");
  } catch (const std::exception& e) {
    Debug::LogException(e);
  }
}
