#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace engine {

// Key-value preferences kept in one JSON file. Every change is written through atomically
// (temporary file, flush, rename), so a crash leaves either the old or the new file.
class Prefs {
 public:
  using Value = std::variant<std::string, int>;

  // An empty path keeps the store in memory only.
  explicit Prefs(std::filesystem::path file = {});

  // Reads the file; a missing file is an empty store. An unreadable one is moved aside to
  // "<file>.corrupt" (never overwriting an earlier one), reported through `error`, and the
  // store starts empty.
  bool Load(std::string* error = nullptr);

  bool HasKey(const std::string& key) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  int GetInt(const std::string& key, int fallback = 0) const;
  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // The whole store as a JSON object (strings as strings, integers as numbers).
  nlohmann::ordered_json ToJson() const;
  const std::filesystem::path& file() const { return file_; }
  // Why the last write failed; empty when it succeeded.
  const std::string& lastError() const { return lastError_; }

 private:
  void Write();

  std::filesystem::path file_;
  std::map<std::string, Value> values_;
  std::string lastError_;
  // Why writing must not replace the file (it may hold data that could not be moved aside); empty when it may.
  std::string writeBlocked_;
};

}  // namespace engine
