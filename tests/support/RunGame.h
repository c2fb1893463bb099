#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

struct GameRun {
  int exitCode = -1;
  std::vector<nlohmann::ordered_json> answers;  // one per script line
  std::string stderrText;
};

// Runs the built game headless on `script` (one command per line) with extra arguments.
GameRun RunHeadless(const std::string& script, const std::vector<std::string>& args);

// Depth-first search of a dump tree for the object at `path`; null when absent.
const nlohmann::ordered_json* FindInTree(const nlohmann::ordered_json& tree, const std::string& path);
// The first component of `type` in a dumped object; null when absent.
const nlohmann::ordered_json* ComponentOf(const nlohmann::ordered_json& object, const std::string& type);

}  // namespace testing_support
