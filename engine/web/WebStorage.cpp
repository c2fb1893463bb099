#include "engine/web/WebStorage.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

extern "C" {
char* veyrin_web_storage_get(const char* key);
int veyrin_web_storage_set(const char* key, const char* value);
void veyrin_web_storage_remove(const char* key);
}

namespace engine {

namespace {

using json = nlohmann::ordered_json;

std::optional<std::string> Get(const std::string& key) {
  char* raw = veyrin_web_storage_get(key.c_str());
  if (!raw) return std::nullopt;
  std::string value(raw);
  std::free(raw);
  return value;
}

// The keys the store last wrote, so a key deleted from the preferences leaves storage too.
std::set<std::string>& KnownKeys() {
  static std::set<std::string> keys;
  return keys;
}

constexpr const char* kKeysKey = "veyrin.prefs-keys";

}  // namespace

void RestorePrefsFromStorage(const std::filesystem::path& file) {
  const std::optional<std::string> keysText = Get(kKeysKey);
  if (!keysText) return;
  json keys = json::parse(*keysText, nullptr, false);
  json types = json::parse(Get(kStorageTypesKey).value_or("{}"), nullptr, false);
  if (!keys.is_array()) {
    LogWarning(std::string("localStorage: ") + kKeysKey + " is not a list of keys; the preferences start empty");
    return;
  }
  if (!types.is_object()) types = json::object();
  json prefs = json::object();
  for (const json& k : keys) {
    if (!k.is_string()) continue;
    const std::string key = k.get<std::string>();
    const std::optional<std::string> value = Get(key);
    if (!value) continue;
    KnownKeys().insert(key);
    const std::string type = types.contains(key) && types[key].is_string() ? types[key].get<std::string>() : "";
    if (type.empty()) {
      prefs[key] = *value;
      continue;
    }
    json parsed = json::parse(*value, nullptr, false);
    if (parsed.is_discarded()) {
      LogWarning("localStorage: the entry " + key + " is not the " + type + " it was stored as; it is left out");
      continue;
    }
    prefs[key] = std::move(parsed);
  }
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream(file, std::ios::trunc) << prefs.dump(2);
}

std::optional<FileWriteError> WritePrefsToStorage(const std::filesystem::path& file, std::string_view text) {
  if (auto fault = WriteFileAtomicallyNoFollow(file, text)) return fault;
  const json prefs = json::parse(text, nullptr, false);
  if (!prefs.is_object()) return FileWriteError{EINVAL, "the preferences are not a JSON object", "not an object"};
  json keys = json::array(), types = json::object();
  std::set<std::string> written;
  for (const auto& [key, value] : prefs.items()) {
    const std::string stored = value.is_string() ? value.get<std::string>() : value.dump();
    if (!value.is_string()) types[key] = value.is_number_integer() ? "int" : "json";
    if (const int status = veyrin_web_storage_set(key.c_str(), stored.c_str()); status != 0) {
      if (status == 1) return FileWriteError{ENOSPC, "localStorage is full", "no space left on device"};
      return FileWriteError{EACCES, "localStorage refused the preferences", "storage refused"};
    }
    keys.push_back(key);
    written.insert(key);
  }
  for (const std::string& gone : KnownKeys())
    if (!written.count(gone)) veyrin_web_storage_remove(gone.c_str());
  KnownKeys() = written;
  veyrin_web_storage_set(kStorageTypesKey, types.dump().c_str());
  veyrin_web_storage_set(kKeysKey, keys.dump().c_str());
  return std::nullopt;
}

}  // namespace engine
