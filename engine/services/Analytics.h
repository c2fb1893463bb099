#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/services/Analytics.h"

namespace engine {

struct AnalyticsSettings {
  // The initialisation fails (in the frame step after it started) instead of completing.
  bool failInitialization = false;
  // The folder of the events file; empty keeps the events in memory only.
  std::filesystem::path dataDir;
  // The time of recorded events; empty: the system clock.
  std::function<std::chrono::system_clock::time_point()> clock;
};

// The local stand-in for an analytics service: each collected event becomes one JSON line
// {"event", "parameters", "timestamp", "sessionId"} appended to "<dataDir>/analytics.jsonl".
// A link (or anything but a plain file) in that file's place is never written through: the
// events wait as after any failed write, and a warning names the file.
class LocalAnalytics : public IAnalyticsService {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  // Keeps at most this many events waiting (before collection, or after failed writes).
  static constexpr std::size_t kMaxWaiting = 10000;

  explicit LocalAnalytics(AnalyticsSettings settings = {});

  std::shared_ptr<AsyncOperation> InitializeAsync() override;
  bool StartDataCollection() override;
  void RecordEvent(const CustomEvent& event) override;
  void Pump() override;

  // Random per service instance, not derived from anything secret.
  const std::string& sessionId() const { return sessionId_; }
  // Empty when events are kept in memory only.
  const std::filesystem::path& file() const { return file_; }
  bool collecting() const { return collecting_; }
  // Collected lines, oldest first (written to the file, or kept without one).
  const std::vector<std::string>& collectedLines() const { return collected_; }
  std::size_t waitingCount() const { return waiting_.size(); }

 private:
  void Flush();

  AnalyticsSettings settings_;
  std::filesystem::path file_;
  std::string sessionId_;
  std::shared_ptr<AsyncOperation> initialization_;
  long long initializationFrame_ = 0;
  bool collecting_ = false;
  bool reportedWriteFailure_ = false;
  bool reportedOverflow_ = false;
  std::vector<std::string> waiting_;
  std::vector<std::string> collected_;
};

// ISO 8601 local time with milliseconds and the offset from UTC: "2025-03-01T14:05:09.250+09:00".
std::string FormatLocalTimestamp(std::chrono::system_clock::time_point time);

// Settings writing to the running engine's data folder.
AnalyticsSettings DefaultAnalyticsSettings(bool failInitialization = false);

}  // namespace engine
