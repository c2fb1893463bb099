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
//
// The file holds whole lines only: a torn last line (a crash or a full disk part way through
// an append) is cut off before the service first appends, each event is one write of its whole
// line, and a write cut short is taken back at once, the event waiting for the next write.
// Events still waiting when the service ends are written then, if collection had started.
class LocalAnalytics : public IAnalyticsService {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  // Keeps at most this many events waiting (before collection, or after failed writes).
  static constexpr std::size_t kMaxWaiting = 10000;

  explicit LocalAnalytics(AnalyticsSettings settings = {});
  ~LocalAnalytics() override;
  LocalAnalytics(const LocalAnalytics&) = delete;
  LocalAnalytics& operator=(const LocalAnalytics&) = delete;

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
  bool cutTornLine_ = false;  // once, on the first open of the file
  bool reportedWriteFailure_ = false;
  bool reportedOverflow_ = false;
  std::vector<std::string> waiting_;
  std::vector<std::string> collected_;
};

// Cuts the file open for appending as `fd` back to its last whole line: whatever follows the
// last '\n' goes (everything, when there is none). `file` is the file's name, for messages
// and to read it by, refused unless it is the file of `fd`. False, with a message naming the
// file, on failure, leaving the file as it was.
bool CutTornLastLine(int fd, const std::filesystem::path& file, std::string* error);

// ISO 8601 local time with milliseconds and the offset from UTC: "2025-03-01T14:05:09.250+09:00".
std::string FormatLocalTimestamp(std::chrono::system_clock::time_point time);

// Settings writing to the running engine's data folder.
AnalyticsSettings DefaultAnalyticsSettings(bool failInitialization = false);

}  // namespace engine
