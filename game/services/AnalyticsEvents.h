#pragma once

#include <cstdint>
#include <string>

#include "engine/core/services/Analytics.h"

// The game's analytics events. Each property is write-only: it sets one named parameter.

// A stage cleared for the first time.
class StageClearEvent : public engine::CustomEvent {
 public:
  StageClearEvent() : CustomEvent("stageClear") {}
  void stageId(std::int32_t value) { SetParameter("stageId", std::int64_t{value}); }
  // Whole seconds played; the caller truncates.
  void clearTime(std::int32_t value) { SetParameter("time", std::int64_t{value}); }
};

// A game over on a stage never cleared.
class StageOverEvent : public engine::CustomEvent {
 public:
  StageOverEvent() : CustomEvent("stageOver") {}
  void stageId(std::int32_t value) { SetParameter("stageId", std::int64_t{value}); }
  // Whole seconds played; the caller truncates.
  void overTime(std::int32_t value) { SetParameter("time", std::int64_t{value}); }
};

// An item used; the name is the item kind's enumeration name ("SHOWALL", "RANDOMDELETE", "ADDTIME").
class UseItemEvent : public engine::CustomEvent {
 public:
  UseItemEvent() : CustomEvent("useItem") {}
  void itemName(std::string value) { SetParameter("itemName", std::move(value)); }
  void stageId(std::int32_t value) { SetParameter("stageId", std::int64_t{value}); }
};

// An illustration handed to the device gallery; `filename` is the record's, not the picture's.
class SaveToImageEvent : public engine::CustomEvent {
 public:
  SaveToImageEvent() : CustomEvent("saveToImage") {}
  void illustId(std::int32_t value) { SetParameter("illustId", std::int64_t{value}); }
  void filename(std::string value) { SetParameter("filename", std::move(value)); }
};
