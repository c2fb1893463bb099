#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/SafeFile.h"

namespace engine {

// Key-value preferences kept in one JSON file. Every change is written through atomically
// (see WriteFileAtomicallyNoFollow), so a crash leaves either the old or the new file. A write
// that fails keeps every value in memory and is retried at the next change, at Flush and when
// the store is destroyed; the store never forgets a change it took.
class Prefs {
 public:
  // The file is read whole, and one far larger than this is not a preferences file. The
  // store never writes more: a change that would make the file larger is refused.
  static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

  // A value found in the file that is neither a string nor a 32-bit integer (a fraction, a
  // larger number, true, null, an object, an array): it is kept and written back unchanged,
  // (objects with their keys sorted), and GetString and GetInt answer their fallback for it.
  // Held by pointer so that this header, which most files include, needs only json_fwd.hpp.
  struct Foreign {
    std::shared_ptr<const nlohmann::json> json;
  };
  using Value = std::variant<std::string, int, Foreign>;

  // Why the changes in memory have not reached the file.
  struct SaveFailure {
    bool diskFull = false;  // no space left, the quota used up, or the file-size limit reached
    std::string reason;     // short, in lower case, naming no folder: e.g. "permission denied"
  };

  // Writes the file; by default WriteFileAtomicallyNoFollow. Tests put in one that fails.
  using FileWriter = std::function<std::optional<FileWriteError>(const std::filesystem::path&, std::string_view)>;

  // An empty path keeps the store in memory only.
  explicit Prefs(std::filesystem::path file = {});
  // Writes changes that are still pending, a last chance after failed writes.
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Reads the file member by member; a missing file is an empty store. One that is not a JSON
  // object (or cannot be read, or has a second name) is moved aside to "<file>.corrupt" (never
  // overwriting an earlier one), reported through `error`, and the store starts empty. A
  // member whose key or value cannot be read (a lone surrogate, 1e999, nesting past the
  // limit) is left out with a warning naming the key; the file as it was is then copied to
  // the first free "<file>.corrupt" name and the values read are written back. When that
  // copy fails, the file is never overwritten and Load answers false. A value of another
  // type is kept as Foreign (a whole number written as 1.0 reads as the integer), with a
  // warning naming the key. A file that is a symbolic link is neither read nor replaced.
  // No message quotes the file.
  bool Load(std::string* error = nullptr);

  // From now until the next Load the store never writes its file, which holds something kept
  // nowhere else: every change stays in memory, and saveFailure holds `reason` (short, for the
  // player) with no notice to take, since the caller tells the player. `why` is for the log.
  void KeepFileAsItIs(std::string why, std::string reason);

  bool HasKey(const std::string& key) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  int GetInt(const std::string& key, int fallback = 0) const;
  // Any value as text: a string as it is, an integer in decimal, a Foreign value as its JSON.
  std::string GetText(const std::string& key, const std::string& fallback = "") const;

  // Each answers true when the change reached the file (or the store has none). False: the
  // write failed and the change waits in memory for the next write (see saveFailure), or the
  // change was refused because the file would grow past kMaxFileBytes; lastError says which.
  bool SetString(const std::string& key, const std::string& value);
  bool SetInt(const std::string& key, int value);
  bool DeleteKey(const std::string& key);
  bool DeleteAll();
  // Writes pending changes, if any; true when nothing is left pending.
  bool Flush();
  bool pending() const { return pending_; }

  // Set from the first failed write until the next good one.
  const std::optional<SaveFailure>& saveFailure() const { return saveFailure_; }
  // The failure, once per run of failed writes, for whoever tells the player; then nothing.
  std::optional<SaveFailure> TakeSaveFailureNotice();

  void SetFileWriter(FileWriter writer) { writer_ = std::move(writer); }
  // Writes another file the way the store writes its own (through the writer put in), e.g. a
  // copy of stored data kept beside it.
  std::optional<FileWriteError> WriteFile(const std::filesystem::path& file, std::string_view text) const;

  // The whole store as a JSON object (strings as strings, integers as numbers).
  nlohmann::ordered_json ToJson() const;
  const std::filesystem::path& file() const { return file_; }
  // Why the last write or change failed; empty when it succeeded.
  const std::string& lastError() const { return lastError_; }

 private:
  bool Put(const std::string& key, Value value);
  // The file's text: indented, or compact when only that fits kMaxFileBytes.
  std::string Serialize() const;
  bool Write();
  bool WriteText(const std::string& text);
  void Fail(const FileWriteError& fault);

  std::filesystem::path file_;
  std::map<std::string, Value> values_;
  std::string lastError_;
  // Why writing must not replace the file (it may hold data kept nowhere else); empty when it may.
  struct WriteBlock {
    std::string why;     // for the log
    std::string reason;  // for the player, short
  };
  WriteBlock writeBlocked_;
  bool pending_ = false;
  std::optional<SaveFailure> saveFailure_;
  bool failureNoticePending_ = false;
  FileWriter writer_;
};

}  // namespace engine
