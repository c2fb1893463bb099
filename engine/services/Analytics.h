#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// An operation that completes later, on the main thread, with success or an error. A frame
// task awaits it by waiting frames until `done()`; others register `OnCompleted`.
class AsyncOperation {
 public:
  bool done() const { return done_; }
  bool succeeded() const { return done_ && error_.empty(); }
  const std::string& error() const { return error_; }
  // Runs `then` once the operation is done; at once when it already is.
  void OnCompleted(std::function<void(const AsyncOperation&)> then);

  void Succeed();
  // `error` must not be empty.
  void Fail(std::string error);

 private:
  void Finish();
  bool done_ = false;
  std::string error_;
  std::vector<std::function<void(const AsyncOperation&)>> then_;
};

// An analytics event: a name and named integer or text parameters, in the order first set.
class CustomEvent {
 public:
  using Value = std::variant<std::int64_t, std::string>;

  explicit CustomEvent(std::string name) : name_(std::move(name)) {}
  virtual ~CustomEvent() = default;

  const std::string& name() const { return name_; }
  const std::vector<std::pair<std::string, Value>>& parameters() const { return parameters_; }
  // None when the parameter was never set.
  const Value* Find(std::string_view parameter) const;

  // Setting a parameter again replaces its value and keeps its place.
  void SetParameter(std::string_view parameter, std::int64_t value);
  void SetParameter(std::string_view parameter, std::string value);

 private:
  void Set(std::string_view parameter, Value value);
  std::string name_;
  std::vector<std::pair<std::string, Value>> parameters_;
};

// The analytics SDK.
class IAnalyticsService {
 public:
  virtual ~IAnalyticsService() = default;
  // Starts the service's initialisation; later calls return the same operation.
  virtual std::shared_ptr<AsyncOperation> InitializeAsync() = 0;
  // Collection needs a completed initialisation; false (and a warning) without one.
  virtual bool StartDataCollection() = 0;
  // Events recorded before collection starts are kept until it does.
  virtual void RecordEvent(const CustomEvent& event) = 0;
  // The frame step: completes what finished since the last one.
  virtual void Pump() = 0;
};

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
