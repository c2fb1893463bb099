#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace testing_support {

// Takes the engine's log while it lives, so nothing reaches stderr, and keeps every line for the
// test to look at; the previous sink comes back when it goes.
class LogCapture {
 public:
  struct Line {
    engine::LogLevel level;
    std::string text;
  };

  LogCapture()
      : previous_(engine::SetLogSink([this](engine::LogLevel level, std::string_view text) {
          lines_.push_back({level, std::string(text)});
          if (level == engine::LogLevel::Warning) warnings_.emplace_back(text);
          if (level == engine::LogLevel::Error) errors_.emplace_back(text);
        })) {}
  ~LogCapture() { engine::SetLogSink(std::move(previous_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  const std::vector<std::string>& warnings() const { return warnings_; }
  const std::vector<std::string>& errors() const { return errors_; }

  // Every line, each ended by a newline, for failure messages.
  std::string Joined() const {
    std::string all;
    for (const Line& line : lines_) all += line.text + "\n";
    return all;
  }
  // The lines of one level, each ended by a newline.
  std::string Joined(engine::LogLevel level) const {
    std::string all;
    for (const Line& line : lines_)
      if (line.level == level) all += line.text + "\n";
    return all;
  }

 private:
  std::vector<Line> lines_;
  std::vector<std::string> warnings_;
  std::vector<std::string> errors_;
  engine::LogSink previous_;
};

}  // namespace testing_support
