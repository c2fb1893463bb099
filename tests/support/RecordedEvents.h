#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace testing_support {

// The events the local analytics wrote to the data folder `dataDir`, in order, each line one
// JSON object ({"event", "parameters", ...}). A line that is not JSON fails the test and is left
// out.
inline std::vector<nlohmann::ordered_json> RecordedEvents(const std::filesystem::path& dataDir) {
  std::vector<nlohmann::ordered_json> events;
  std::ifstream in(dataDir / "analytics.jsonl");
  for (std::string line; std::getline(in, line);) {
    auto event = nlohmann::ordered_json::parse(line, nullptr, false);
    if (event.is_discarded()) {
      ADD_FAILURE() << "expected one JSON event a line in " << (dataDir / "analytics.jsonl") << ", got: " << line;
      continue;
    }
    events.push_back(std::move(event));
  }
  return events;
}

// Only the recorded events named `name`.
inline std::vector<nlohmann::ordered_json> RecordedEvents(const std::filesystem::path& dataDir,
                                                          const std::string& name) {
  std::vector<nlohmann::ordered_json> named;
  for (auto& event : RecordedEvents(dataDir))
    if (event.value("event", "") == name) named.push_back(std::move(event));
  return named;
}

// The names of the recorded events, in order.
inline std::vector<std::string> RecordedEventNames(const std::filesystem::path& dataDir) {
  std::vector<std::string> names;
  for (const auto& event : RecordedEvents(dataDir)) names.push_back(event.value("event", ""));
  return names;
}

}  // namespace testing_support
