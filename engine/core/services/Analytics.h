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

}  // namespace engine
