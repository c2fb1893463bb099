#pragma once

#include "engine/core/FrameTask.h"
#include "engine/core/services/Analytics.h"
#include "frame/MonoSingleton.h"
#include "services/AnalyticsEvents.h"

// Connects the game to the analytics service and hands it the game's events.
class AnalyticsManager : public MonoSingleton<AnalyticsManager> {
 public:
  // Starts the initialisation routine and returns; a failure ends it silently.
  void Initalize() override;
  void Reset() override {}
  // Handed over whether or not the initialisation has finished.
  void Record(const engine::CustomEvent& event);

 private:
  static engine::FrameTask InitalizeRoutine();
};
