#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/services/Haptics.h"
#include "engine/core/services/Services.h"

namespace testing_support {

// What the game asked of the device's vibration and screen, in order: "vibrate 30",
// "vibrate 60,40,120", "awake on", "awake off".
using ComfortCalls = std::vector<std::string>;

class RecordingHaptics final : public engine::IHaptics {
 public:
  RecordingHaptics(std::shared_ptr<ComfortCalls> calls, bool available)
      : calls_(std::move(calls)), available_(available) {}
  bool available() override { return available_; }
  void Vibrate(std::span<const int> pattern) override {
    std::string call = "vibrate ";
    for (std::size_t i = 0; i < pattern.size(); ++i) call += (i ? "," : "") + std::to_string(pattern[i]);
    calls_->push_back(call);
  }

 private:
  std::shared_ptr<ComfortCalls> calls_;
  bool available_;
};

class RecordingScreenAwake final : public engine::IScreenAwake {
 public:
  explicit RecordingScreenAwake(std::shared_ptr<ComfortCalls> calls) : calls_(std::move(calls)) {}
  void KeepAwake(bool on) override { calls_->push_back(on ? "awake on" : "awake off"); }

 private:
  std::shared_ptr<ComfortCalls> calls_;
};

// Installs both into the running engine, the vibration `available` or not, and answers the
// record they share.
inline std::shared_ptr<ComfortCalls> InstallRecordingComfort(bool available = true) {
  auto calls = std::make_shared<ComfortCalls>();
  engine::InstallHaptics(std::make_unique<RecordingHaptics>(calls, available));
  engine::InstallScreenAwake(std::make_unique<RecordingScreenAwake>(calls));
  return calls;
}

}  // namespace testing_support
