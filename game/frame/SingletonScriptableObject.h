#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/TypeName.h"
#include "frame/Debug.h"

// A data asset that lives outside any scene, one per type. The assets are JSON files in the
// asset folder "ScriptableObjects" whose member "type" names T; T reads itself with
// `static std::shared_ptr<T> FromJson(const nlohmann::json&)`. Files are taken in name order.
template <class T>
class SingletonScriptableObject {
 public:
  static std::shared_ptr<T> i() {
    if (_instance) return _instance;
    std::vector<std::shared_ptr<T>> found = LoadAll();
    if (found.empty()) throw std::runtime_error("Could not find any singleton scriptable object instance in the resource.");
    if (found.size() > 1) Debug::LogWarning("Multiple instance of the singleton scriptable object found in the resource.");
    _instance = found.front();
    return _instance;
  }

  // Drops the loaded instance (tests, or a reload of the asset folder).
  static void Forget() { _instance.reset(); }

 private:
  static std::vector<std::shared_ptr<T>> LoadAll() {
    std::vector<std::shared_ptr<T>> out;
    auto& store = engine::Resources();
    std::error_code ec;
    std::filesystem::path folder = store.root() / "ScriptableObjects";
    if (!std::filesystem::is_directory(folder, ec)) return out;
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec))
      if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    const std::string type = engine::ShortTypeName<T>();
    for (auto& name : names) {
      auto text = store.LoadText("ScriptableObjects/" + name);
      if (!text) continue;
      auto doc = nlohmann::json::parse(*text, nullptr, false);
      if (doc.is_discarded() || !doc.is_object() || doc.value("type", "") != type) continue;
      if (auto asset = T::FromJson(doc)) out.push_back(std::move(asset));
    }
    return out;
  }

  inline static std::shared_ptr<T> _instance;
};
