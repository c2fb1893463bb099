/*
 * Reads the page's JSON list of packages, adds each with its files and byte count, then routes the
 * game's hurry requests back to the page by index.
 */
#include "engine/web/WebPackages.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/AssetPackages.h"
#include "engine/core/Log.h"

extern "C" {
char* veyrin_web_packages();
void veyrin_web_hurry(int index);
}

namespace engine {

void RegisterWebPackages(AssetPackages& packages) {
  char* raw = veyrin_web_packages();
  // No answer counts as an empty list, not an error. The copy lets the buffer be freed before
  // parsing can throw.
  const std::string text = raw ? raw : "[]";
  std::free(raw);
  try {
    const auto list = nlohmann::json::parse(text);
    for (const auto& entry : list) {
      std::vector<std::string> files;
      for (const auto& file : entry.at("files")) files.push_back(file.get<std::string>());
      packages.Add(entry.at("name").get<std::string>(), entry.at("bytes").get<std::uint64_t>(), std::move(files));
    }
  } catch (const std::exception& e) {
    LogError(std::string("the page's list of asset packages is unreadable: ") + e.what());
    return;
  }
  packages.SetHurryHandler([](int index) { veyrin_web_hurry(index); });
}

}  // namespace engine
