#include "engine/web/WebStorage.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/web/WebTabs.h"

extern "C" {
char* veyrin_web_storage_get(const char* key, int* wellFormed);
char* veyrin_web_storage_keys();
int veyrin_web_storage_set(const char* key, const char* value);
void veyrin_web_storage_remove(const char* key);
}

namespace engine {

namespace {

using json = nlohmann::ordered_json;

// An entry's text as UTF-8. `wellFormed` false: the entry held a lone surrogate, and `text` is
// its JSON, the surrogate escaped.
struct Entry {
  std::string text;
  bool wellFormed = true;
};

std::optional<Entry> Get(const std::string& key) {
  int wellFormed = 1;
  char* raw = veyrin_web_storage_get(key.c_str(), &wellFormed);
  if (!raw) return std::nullopt;
  Entry entry{raw, wellFormed != 0};
  std::free(raw);
  return entry;
}

// The keys the store last wrote, so a key deleted from the preferences leaves storage too.
std::set<std::string>& KnownKeys() {
  static std::set<std::string> keys;
  return keys;
}

constexpr const char* kKeysKey = "veyrin.prefs-keys";

// The store's own entries and the tabs' (library_veyrin_tabs.js), none of them a preference.
bool IsBookkeeping(const std::string& key) {
  return key == kKeysKey || key == kStorageTypesKey || key == kStorageGenerationKey || key == "veyrin.tab" ||
         key == "veyrin.tab-heartbeat";
}

// The generation this tab read or last wrote; empty when storage held none.
std::string& OwnGeneration() {
  static std::string generation;
  return generation;
}

std::string StoredGeneration() {
  const std::optional<Entry> entry = Get(kStorageGenerationKey);
  return entry ? entry->text : std::string();
}

// The generation after `generation`: its number plus one, 1 after none or one that is not a number.
std::string NextGeneration(const std::string& generation) {
  char* end = nullptr;
  const unsigned long long n = std::strtoull(generation.c_str(), &end, 10);
  const bool number = !generation.empty() && end && *end == '\0' && generation[0] != '-';
  return std::to_string(number ? n + 1 : 1);
}

// A key for a message: escaped, and cut short when long.
std::string KeyName(const std::string& key) {
  std::string text = json(key).dump(-1, ' ', false, json::error_handler_t::replace);
  if (text.size() > 80) text = text.substr(0, 76) + "...\"";
  return text;
}

// How many levels the JSON text nests, a scalar being one, as the desktop's preferences reader
// counts them (an empty innermost container counts one more here); counted over the brackets
// outside strings, without parsing, and only until it passes `limit`.
int TextDepth(std::string_view text, int limit) {
  int depth = 1, deepest = 1;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// The entry parsed, when it is well-formed JSON no deeper than the limit; else why not. Sorted:
// Prefs keeps its keys sorted, and the ordered kind finds each key by a linear search.
std::optional<nlohmann::json> ParseEntry(const Entry& entry, std::string& fault) {
  if (!entry.wellFormed) {
    fault = "holds a lone UTF-16 surrogate";
    return std::nullopt;
  }
  if (TextDepth(entry.text, kStorageMaxDepth) > kStorageMaxDepth) {
    fault = "is nested deeper than " + std::to_string(kStorageMaxDepth) + " levels";
    return std::nullopt;
  }
  nlohmann::json parsed = nlohmann::json::parse(entry.text, nullptr, false);
  if (parsed.is_discarded()) {
    fault = "is not valid JSON";
    return std::nullopt;
  }
  return parsed;
}

// The keys localStorage holds, for when the list of them cannot be read.
std::vector<std::string> AllStoredKeys() {
  std::vector<std::string> keys;
  char* raw = veyrin_web_storage_keys();
  if (!raw) return keys;
  const json list = json::parse(raw, nullptr, false);
  std::free(raw);
  if (!list.is_array()) return keys;
  for (const json& k : list)
    if (k.is_string() && !IsBookkeeping(k.get_ref<const std::string&>())) keys.push_back(k.get<std::string>());
  return keys;
}

}  // namespace

void RestorePrefsFromStorage(const std::filesystem::path& file) {
  OwnGeneration() = StoredGeneration();
  const std::optional<Entry> keysEntry = Get(kKeysKey);
  if (!keysEntry) return;
  std::vector<std::string> keys;
  std::string fault;
  std::optional<nlohmann::json> keyList = ParseEntry(*keysEntry, fault);
  if (keyList && !keyList->is_array()) fault = "is not a list";
  if (keyList && keyList->is_array()) {
    for (const auto& k : *keyList)
      if (k.is_string()) keys.push_back(k.get<std::string>());
  } else {
    LogWarning("localStorage: the list of keys " + KeyName(kKeysKey) + " " + fault +
               "; every entry stored is read instead");
    keys = AllStoredKeys();
  }
  nlohmann::json types = nlohmann::json::object();
  if (const std::optional<Entry> typesEntry = Get(kStorageTypesKey)) {
    std::optional<nlohmann::json> typeMap = ParseEntry(*typesEntry, fault);
    if (typeMap && !typeMap->is_object()) fault = "is not an object";
    if (typeMap && typeMap->is_object())
      types = std::move(*typeMap);
    else
      LogWarning("localStorage: the list of types " + KeyName(kStorageTypesKey) + " " + fault +
                 "; every entry is read as a string");
  }
  const std::set<std::string> listed(keys.begin(), keys.end());
  nlohmann::json prefs = nlohmann::json::object();
  // The first backup key in use by no value, listed or stored.
  const auto backupKey = [&](const std::string& key) {
    for (int i = 0;; ++i) {
      std::string candidate = key + (i == 0 ? ".corrupt" : ".corrupt." + std::to_string(i));
      if (!prefs.contains(candidate) && !listed.count(candidate) && !Get(candidate)) return candidate;
    }
  };
  for (const std::string& key : keys) {
    const std::optional<Entry> value = Get(key);
    if (!value) continue;
    KnownKeys().insert(key);
    const auto type = types.find(key);
    const bool typed = type != types.end() && type->is_string();
    if (!typed && value->wellFormed) {
      prefs[key] = value->text;
      continue;
    }
    if (!typed)
      fault = "holds a lone UTF-16 surrogate";
    else if (std::optional<nlohmann::json> parsed = ParseEntry(*value, fault)) {
      prefs[key] = std::move(*parsed);
      continue;
    }
    const std::string backup = backupKey(key);
    LogWarning("localStorage: the entry " + KeyName(key) + " " + fault + "; it is kept as a string under " +
               KeyName(backup));
    prefs[backup] = value->text;
  }
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // Every value is a string or no deeper than the limit: the dump cannot recurse far.
  if (auto failed =
          WriteFileAtomicallyNoFollow(file, prefs.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)))
    LogWarning("localStorage: the preferences could not be handed over: " + failed->message);
}

std::optional<FileWriteError> WritePrefsToStorage(const std::filesystem::path& file, std::string_view text) {
  if (!TabPlaysHere())
    return FileWriteError{EBUSY, "localStorage: Veyrin plays in another tab; this one writes nothing",
                          "open in another tab"};
  if (StoredGeneration() != OwnGeneration()) {
    LogWarning("localStorage: another tab saved the progress since this one read it; it is kept, not overwritten");
    LoseTab();
    return FileWriteError{EBUSY, "localStorage: another tab saved the progress since this one read it",
                          "open in another tab"};
  }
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
  const std::string next = NextGeneration(OwnGeneration());
  veyrin_web_storage_set(kStorageGenerationKey, next.c_str());
  OwnGeneration() = next;
  return std::nullopt;
}

}  // namespace engine
