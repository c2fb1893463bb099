#pragma once

#include <string>
#include <vector>

namespace testing_support {

// The stored progress text ("user-data") of a player who cleared the stages `cleared`, in
// that order.
inline std::string ProgressClearing(const std::vector<int>& cleared) {
  std::string entries;
  for (int id : cleared) entries += (entries.empty() ? "\"" : ",\"") + std::to_string(id) + "\":1";
  return "{\"clearStageDataSet\":{" + entries + "}}";
}

// The same for stages 1 to `last`.
inline std::string ProgressClearedUpTo(int last) {
  std::vector<int> cleared;
  for (int id = 1; id <= last; ++id) cleared.push_back(id);
  return ProgressClearing(cleared);
}

}  // namespace testing_support
