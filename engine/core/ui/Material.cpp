/*
 * Gives parameter names integer ids from one process-wide list that only grows, so an id keeps its
 * meaning for the whole run.
 */
#include "engine/core/ui/Material.h"

#include <vector>

namespace engine {

namespace {
std::vector<std::string>& Names() {
  static std::vector<std::string> names{""};  // id 0 means "not resolved"
  return names;
}
}  // namespace

int Material::PropertyToID(std::string_view name) {
  auto& names = Names();
  for (std::size_t i = 1; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  names.emplace_back(name);
  return static_cast<int>(names.size() - 1);
}

const std::string& Material::PropertyName(int id) {
  auto& names = Names();
  static const std::string none;
  return id > 0 && id < static_cast<int>(names.size()) ? names[id] : none;
}

// An unset parameter reads as 0; HasFloat tells it from one set to 0.
float Material::GetFloat(int id) const {
  auto it = floats_.find(id);
  return it == floats_.end() ? 0.f : it->second;
}

}  // namespace engine
