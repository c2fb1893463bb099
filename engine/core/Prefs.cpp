#include "engine/core/Prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

using ojson = nlohmann::ordered_json;
// The file is read and written through the sorted kind: the ordered one looks keys up one by
// one, which a file of many thousand keys would make take minutes.
using json = nlohmann::json;

// Values nested deeper than this are not something the game wrote, and copying or writing
// them recurses once per level.
constexpr int kMaxDepth = 200;

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string OsError(int error) { return std::generic_category().message(error); }

fs::path WithSuffix(const fs::path& path, const std::string& suffix) {
  fs::path result = path;
  result += suffix;
  return result;
}

// A key for a message: escaped, and cut short when long.
std::string KeyName(const std::string& key) {
  std::string text = ojson(key).dump(-1, ' ', false, ojson::error_handler_t::replace);
  if (text.size() > 80) text = text.substr(0, 76) + "...\"";
  return text;
}

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads the whole file without following a link in its place, and without blocking on a
// pipe; on failure returns the fault.
std::optional<std::string> ReadFile(const fs::path& file, std::string& contents) {
  Fd in{::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
  if (in.fd < 0) return errno == ELOOP ? "it is a symbolic link" : "cannot open it: " + OsError(errno);
  struct stat info {};
  if (::fstat(in.fd, &info) != 0) return "cannot inspect it: " + OsError(errno);
  if (!S_ISREG(info.st_mode)) return std::string("it is not a regular file");
  const auto size = static_cast<std::uintmax_t>(info.st_size);
  if (size > Prefs::kMaxFileBytes) return "it is " + std::to_string(size) + " bytes, too large for a preferences file";
  contents.resize(static_cast<size_t>(size));
  size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = ::read(in.fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return "cannot read it: " + OsError(errno);
    if (n == 0) break;  // shrank while being read: what is there is parsed
    done += static_cast<size_t>(n);
  }
  contents.resize(done);
  return std::nullopt;
}

// How deeply `value` nests, counted without recursion; stops counting past `limit`.
int Depth(const json& value, int limit) {
  std::vector<std::pair<const json*, int>> stack{{&value, 1}};
  int deepest = 0;
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    deepest = std::max(deepest, depth);
    if (deepest > limit) return deepest;
    if (node->is_structured())
      for (const json& child : *node) stack.emplace_back(&child, depth + 1);
  }
  return deepest;
}

// Turns one value of the file into the store's, or answers why it is left out. A value of
// another type is kept as it is; `note` says so.
std::optional<Prefs::Value> ReadValue(const json& value, std::string& note) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) {
    const bool fits = value.is_number_unsigned()
                          ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                          : value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX;
    if (fits) return static_cast<int>(value.get<std::int64_t>());
    note = "holds an integer outside the 32-bit range; kept as it is but not used";
    return Prefs::Foreign{std::make_shared<const json>(value)};
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (d >= INT_MIN && d <= INT_MAX && d == std::trunc(d)) {
      note = "holds a whole number written as a fraction; read as an integer";
      return static_cast<int>(d);
    }
    note = "holds a number that is not a 32-bit integer; kept as it is but not used";
    return Prefs::Foreign{std::make_shared<const json>(value)};
  }
  if (Depth(value, kMaxDepth) > kMaxDepth) {
    note = "holds values nested deeper than " + std::to_string(kMaxDepth) + " levels; left out";
    return std::nullopt;
  }
  note = std::string("holds a JSON ") + value.type_name() +
         ", neither a string nor an integer; kept as it is but not used";
  return Prefs::Foreign{std::make_shared<const json>(value)};
}

// Turns the file's text into values; on failure returns the fault. Messages never quote the
// text: it may not be the game's own.
std::optional<std::string> Parse(const std::string& text, std::map<std::string, Prefs::Value>& values,
                                 std::vector<std::string>& notes) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    return "not valid JSON (syntax error at byte " + std::to_string(e.byte) + ")";
  } catch (const json::out_of_range&) {
    return std::string("not valid JSON (a number is too large to read)");
  } catch (const std::exception&) {
    return std::string("not valid JSON (it cannot be read)");
  }
  if (!root.is_object()) return std::string("the top level is a JSON ") + root.type_name() + ", not an object";
  for (const auto& [key, value] : root.items()) {
    std::string note;
    std::optional<Prefs::Value> read = ReadValue(value, note);
    if (!note.empty()) notes.push_back("key " + KeyName(key) + " " + note);
    if (read) values[key] = std::move(*read);
  }
  return std::nullopt;
}

// Moves `file` to the first free "<file>.corrupt", "<file>.corrupt.1", ... and returns where it went.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& fault) {
  for (int i = 0; i < 10000; ++i) {
    fs::path candidate = WithSuffix(file, i == 0 ? ".corrupt" : ".corrupt." + std::to_string(i));
    std::error_code ec;
    // symlink_status: a dangling link still occupies the name.
    fs::file_status status = fs::symlink_status(candidate, ec);
    if (status.type() != fs::file_type::not_found) {
      if (!ec) continue;
      fault = "cannot check " + Quoted(candidate) + ": " + ec.message();
      return std::nullopt;
    }
    fs::rename(file, candidate, ec);
    if (ec) {
      fault = "cannot move it to " + Quoted(candidate) + ": " + ec.message();
      return std::nullopt;
    }
    return candidate;
  }
  fault = "cannot move it aside: every backup name is taken";
  return std::nullopt;
}

std::string Dump(const json& value, int indent) {
  // Bytes that are not UTF-8 are written as U+FFFD rather than losing the whole store.
  return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

}  // namespace

Prefs::Prefs(fs::path file) : file_(std::move(file)) {}

Prefs::~Prefs() {
  try {
    Flush();
  } catch (const std::exception& e) {
    LogError(std::string("preferences: the last write failed: ") + e.what());
  }
}

bool Prefs::Load(std::string* error) {
  values_.clear();
  writeBlocked_.clear();
  // Whatever waited in memory is replaced by the file's values.
  pending_ = false;
  saveFailure_.reset();
  failureNoticePending_ = false;
  if (file_.empty()) return true;
  std::error_code ec;
  fs::file_status status = fs::symlink_status(file_, ec);
  if (status.type() == fs::file_type::not_found) return true;
  if (ec) {
    writeBlocked_ = "it could not be inspected when loading (" + ec.message() + ")";
    if (error)
      *error = "preferences file " + Quoted(file_) + " cannot be inspected: " + ec.message() + "; started empty";
    return false;
  }
  // A link may point at any file of the player's: it is not read (its text could end up in a
  // message or in the store), and the writer refuses to replace it.
  if (status.type() == fs::file_type::symlink) {
    if (error)
      *error = "preferences file " + Quoted(file_) +
               " is a symbolic link; it was not read and will not be replaced: started empty";
    return false;
  }

  std::string text;
  std::optional<std::string> fault = ReadFile(file_, text);
  std::map<std::string, Value> loaded;
  std::vector<std::string> notes;
  if (!fault) fault = Parse(text, loaded, notes);
  if (!fault) {
    values_ = std::move(loaded);
    for (const std::string& note : notes) LogWarning("preferences file " + Quoted(file_) + ": " + note);
    return true;
  }

  std::string message = "preferences file " + Quoted(file_) + " is unreadable: " + *fault;
  std::string moveFault;
  if (std::optional<fs::path> backup = MoveAside(file_, moveFault)) {
    message += "; moved it to " + Quoted(*backup) + " and started empty";
  } else {
    writeBlocked_ = "it is unreadable and could not be moved aside, so it is kept as it is";
    message += "; " + moveFault + "; started empty and will not overwrite it";
  }
  if (error) *error = message;
  return false;
}

bool Prefs::HasKey(const std::string& key) const { return values_.count(key) != 0; }

std::string Prefs::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const std::string* s = std::get_if<std::string>(&it->second);
  return s ? *s : fallback;
}

int Prefs::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const int* n = std::get_if<int>(&it->second);
  return n ? *n : fallback;
}

std::string Prefs::GetText(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
  if (const int* n = std::get_if<int>(&it->second)) return std::to_string(*n);
  return Dump(*std::get<Foreign>(it->second).json, -1);
}

bool Prefs::SetString(const std::string& key, const std::string& value) { return Put(key, value); }

bool Prefs::SetInt(const std::string& key, int value) { return Put(key, value); }

bool Prefs::DeleteKey(const std::string& key) {
  values_.erase(key);
  pending_ = true;
  return Write();
}

bool Prefs::DeleteAll() {
  values_.clear();
  pending_ = true;
  return Write();
}

bool Prefs::Flush() { return !pending_ || Write(); }

std::optional<Prefs::SaveFailure> Prefs::TakeSaveFailureNotice() {
  if (!failureNoticePending_ || !saveFailure_) return std::nullopt;
  failureNoticePending_ = false;
  return saveFailure_;
}

namespace {
// The store as JSON of either kind; both list the keys in the order of the sorted map.
template <typename Json>
Json StoreJson(const std::map<std::string, Prefs::Value>& values) {
  Json result = Json::object();
  for (const auto& [key, value] : values) {
    if (const std::string* s = std::get_if<std::string>(&value))
      result[key] = *s;
    else if (const int* n = std::get_if<int>(&value))
      result[key] = *n;
    else
      result[key] = Json(*std::get<Prefs::Foreign>(value).json);
  }
  return result;
}
}  // namespace

nlohmann::ordered_json Prefs::ToJson() const { return StoreJson<ojson>(values_); }

bool Prefs::Put(const std::string& key, Value value) {
  if (file_.empty()) {
    values_[key] = std::move(value);
    return true;
  }
  std::optional<Value> previous;
  if (auto it = values_.find(key); it != values_.end()) previous = std::move(it->second);
  values_[key] = std::move(value);
  std::string text = Serialize();
  // Refused here rather than written: the reader would set such a file aside, progress and all.
  if (text.size() > kMaxFileBytes) {
    if (previous)
      values_[key] = std::move(*previous);
    else
      values_.erase(key);
    lastError_ = "cannot store preference " + KeyName(key) + ": the preferences file would take " +
                 std::to_string(text.size()) + " bytes, more than its limit of " + std::to_string(kMaxFileBytes);
    LogWarning(lastError_);
    return false;
  }
  pending_ = true;
  return WriteText(text);
}

std::string Prefs::Serialize() const {
  const json store = StoreJson<json>(values_);
  std::string text = Dump(store, 2) + "\n";
  if (text.size() > kMaxFileBytes) text = Dump(store, -1) + "\n";
  return text;
}

bool Prefs::Write() {
  if (file_.empty()) {
    pending_ = false;
    return true;
  }
  return WriteText(Serialize());
}

bool Prefs::WriteText(const std::string& text) {
  if (file_.empty()) {
    pending_ = false;
    return true;
  }
  if (!writeBlocked_.empty()) {
    Fail({0, writeBlocked_, file_.filename().string() + " could not be read or moved aside"});
    return false;
  }
  // Only a file read back from disk grows past the limit when written (e.g. numbers written
  // longer): it is kept, not replaced by one the reader would set aside.
  if (text.size() > kMaxFileBytes) {
    Fail({EFBIG,
          "the preferences would take " + std::to_string(text.size()) + " bytes, more than the limit of " +
              std::to_string(kMaxFileBytes),
          "the preferences are too large"});
    return false;
  }
  std::optional<FileWriteError> fault = writer_ ? writer_(file_, text) : WriteFileAtomicallyNoFollow(file_, text);
  if (fault) {
    Fail(*fault);
    return false;
  }
  pending_ = false;
  lastError_.clear();
  if (saveFailure_) {
    saveFailure_.reset();
    failureNoticePending_ = false;
    LogInfo("preferences file " + Quoted(file_) + " is written again");
  }
  return true;
}

void Prefs::Fail(const FileWriteError& fault) {
  lastError_ = "cannot write preferences file " + Quoted(file_) + ": " + fault.message;
  const bool diskFull = fault.osError == ENOSPC || fault.osError == EDQUOT;
  // Logged and told once when writes start failing, not on every change while they keep failing.
  if (!saveFailure_) {
    LogWarning(lastError_);
    failureNoticePending_ = true;
  }
  saveFailure_ = SaveFailure{diskFull, fault.reason.empty() ? fault.message : fault.reason};
}

}  // namespace engine
