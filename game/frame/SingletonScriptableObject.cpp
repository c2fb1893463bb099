/*
 * Finds the data assets of one type for SingletonScriptableObject: the folder on disk supplies the
 * names, the resource store the text.
 */
#include "frame/SingletonScriptableObject.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

void ForEachScriptableObjectJson(const std::string& type, const std::function<void(const nlohmann::json&)>& each) {
  auto& store = engine::Resources();
  std::error_code ec;
  std::filesystem::path folder = store.root() / "ScriptableObjects";
  if (!std::filesystem::is_directory(folder, ec)) return;
  std::vector<std::string> names;
  for (auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  // Directory order is unspecified. Sorting fixes which asset comes first, and that is the one i()
  // keeps.
  std::sort(names.begin(), names.end());
  for (auto& name : names) {
    auto text = store.LoadText("ScriptableObjects/" + name);
    if (!text) continue;
    // With exceptions off, malformed text gives a discarded value, so one broken file is skipped.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || doc.value("type", "") != type) continue;
    each(doc);
  }
}
