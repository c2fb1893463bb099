#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/TypeName.h"
#include "frame/Debug.h"

// Calls `each` with every asset of the folder "ScriptableObjects" (a JSON object file) whose
// member "type" is `type`, in file name order.
void ForEachScriptableObjectJson(const std::string& type, const std::function<void(const nlohmann::json&)>& each);

// A data asset that lives outside any scene, one per type. The assets are JSON files in the
// asset folder "ScriptableObjects" whose member "type" names T; T reads itself with
// `static std::shared_ptr<T> FromJson(const nlohmann::json&)`. Files are taken in name order.
template <class T>
class SingletonScriptableObject {
 public:
  static std::shared_ptr<T> i() {
    if (_instance) return _instance;
    std::vector<std::shared_ptr<T>> found = LoadAll();
    if (found.empty())
      throw std::runtime_error("Could not find any singleton scriptable object instance in the resource.");
    if (found.size() > 1)
      Debug::LogWarning("Multiple instance of the singleton scriptable object found in the resource.");
    _instance = found.front();
    return _instance;
  }

  // Drops the loaded instance (tests, or a reload of the asset folder).
  static void Forget() { _instance.reset(); }

 private:
  static std::vector<std::shared_ptr<T>> LoadAll() {
    std::vector<std::shared_ptr<T>> out;
    ForEachScriptableObjectJson(engine::ShortTypeName<T>(), [&out](const nlohmann::json& doc) {
      if (auto asset = T::FromJson(doc)) out.push_back(std::move(asset));
    });
    return out;
  }

  inline static std::shared_ptr<T> _instance;
};
