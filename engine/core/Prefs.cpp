#include "engine/core/Prefs.h"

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

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where one member of the top-level object lies in the text.
struct MemberSpan {
  std::size_t keyBegin, keyEnd, valueBegin, valueEnd;
  std::size_t depth;  // brackets open at once inside the value
};

// Finds the members of the top-level object without reading their values, so that a value
// nlohmann cannot read (a lone surrogate, 1e999) costs that member alone. Strings are skipped
// past their escapes and brackets matched on a stack of their own, never by recursion; what
// lies between is left to the parse of each value. Answers the fault of a structure that is
// no object, or one whose members cannot be told apart.
class ObjectScanner {
 public:
  explicit ObjectScanner(std::string_view text) : text_(text) {}

  std::optional<std::string> Scan(std::vector<MemberSpan>& members) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // a byte order mark, as nlohmann accepts
    SkipBlanks();
    if (At() != '{') return TopLevelFault();
    ++pos_;
    SkipBlanks();
    if (At() == '}') {
      ++pos_;
      return End();
    }
    for (;;) {
      MemberSpan member{};
      member.keyBegin = pos_;
      if (At() != '"' || !SkipString()) return SyntaxError();
      member.keyEnd = pos_;
      SkipBlanks();
      if (At() != ':') return SyntaxError();
      ++pos_;
      SkipBlanks();
      member.valueBegin = pos_;
      if (!SkipValue(member.depth)) return SyntaxError();
      member.valueEnd = pos_;
      members.push_back(member);
      SkipBlanks();
      if (At() == ',') {
        ++pos_;
        SkipBlanks();
        continue;
      }
      if (At() != '}') return SyntaxError();
      ++pos_;
      return End();
    }
  }

 private:
  // The byte at the current place; 0 past the end, which no member may hold unescaped.
  char At() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  void SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  }

  // From an opening quote to past the closing one.
  bool SkipString() {
    for (++pos_; pos_ < text_.size(); ++pos_) {
      if (text_[pos_] == '"') {
        ++pos_;
        return true;
      }
      if (text_[pos_] == '\\') ++pos_;
    }
    return false;
  }

  bool SkipValue(std::size_t& depth) {
    const char first = At();
    if (first == '"') return SkipString();
    if (first != '{' && first != '[') {
      const std::size_t begin = pos_;
      while (pos_ < text_.size() && !IsBlank(text_[pos_]) &&
             std::string_view(",:{}[]\"").find(text_[pos_]) == std::string_view::npos)
        ++pos_;
      return pos_ > begin;
    }
    closers_.clear();
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '"') {
        if (!SkipString()) return false;
        continue;
      }
      if (c == '{' || c == '[') {
        closers_.push_back(c == '{' ? '}' : ']');
        depth = std::max(depth, closers_.size());
      } else if (c == '}' || c == ']') {
        if (closers_.empty() || closers_.back() != c) return false;
        closers_.pop_back();
        if (closers_.empty()) {
          ++pos_;
          return true;
        }
      }
      ++pos_;
    }
    return false;
  }

  std::optional<std::string> End() {
    SkipBlanks();
    if (pos_ != text_.size()) return SyntaxError();
    return std::nullopt;
  }

  std::optional<std::string> SyntaxError() const {
    if (pos_ >= text_.size()) return std::string("not valid JSON (it ends before its top-level object does)");
    return "not valid JSON (syntax error at byte " + std::to_string(pos_ + 1) + ")";
  }

  // Checked without building it: a top-level value may nest deeper than any limit.
  std::optional<std::string> TopLevelFault() const {
    bool valid = false;
    try {
      valid = json::accept(text_);
    } catch (const std::exception&) {}
    if (!valid) return std::string("not valid JSON (it is no JSON object)");
    const char c = At();
    const char* kind = c == '['               ? "array"
                       : c == '"'             ? "string"
                       : c == 't' || c == 'f' ? "boolean"
                       : c == 'n'             ? "null"
                                              : "number";
    return std::string("the top level is a JSON ") + kind + ", not an object";
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string closers_;
};

// Turns the file's text into values; on failure returns the fault, and `skipped` says whether
// a member was left out. Messages never quote the text: it may not be the game's own.
std::optional<std::string> Parse(const std::string& text, std::map<std::string, Prefs::Value>& values,
                                 std::vector<std::string>& notes, bool& skipped) {
  std::vector<MemberSpan> members;
  if (std::optional<std::string> fault = ObjectScanner(text).Scan(members)) return fault;
  for (const MemberSpan& member : members) {
    std::string key;
    try {
      key = json::parse(text.begin() + member.keyBegin, text.begin() + member.keyEnd).get<std::string>();
    } catch (const std::exception&) {
      notes.push_back("the key at byte " + std::to_string(member.keyBegin + 1) +
                      " cannot be read; its value was left out");
      skipped = true;
      continue;
    }
    if (member.depth > static_cast<std::size_t>(kMaxDepth)) {
      notes.push_back("key " + KeyName(key) + " holds values nested deeper than " + std::to_string(kMaxDepth) +
                      " levels; left out");
      skipped = true;
      continue;
    }
    json value;
    try {
      value = json::parse(text.begin() + member.valueBegin, text.begin() + member.valueEnd);
    } catch (const json::out_of_range&) {
      notes.push_back("key " + KeyName(key) + " holds a number too large to read; left out");
      skipped = true;
      continue;
    } catch (const json::parse_error& e) {
      notes.push_back("key " + KeyName(key) + " holds a value that is not valid JSON (at byte " +
                      std::to_string(member.valueBegin + e.byte) + "); left out");
      skipped = true;
      continue;
    } catch (const std::exception&) {
      notes.push_back("key " + KeyName(key) + " holds a value that cannot be read; left out");
      skipped = true;
      continue;
    }
    std::string note;
    std::optional<Prefs::Value> read = ReadValue(value, note);
    if (!note.empty()) notes.push_back("key " + KeyName(key) + " " + note);
    if (read)
      values[key] = std::move(*read);
    else
      skipped = true;
  }
  return std::nullopt;
}

// The first free "<file>.corrupt", "<file>.corrupt.1", ...; a dangling link still takes a name.
std::optional<fs::path> FreeBackupName(const fs::path& file, std::string& fault) {
  for (int i = 0; i < 10000; ++i) {
    fs::path candidate = WithSuffix(file, i == 0 ? ".corrupt" : ".corrupt." + std::to_string(i));
    std::error_code ec;
    fs::file_status status = fs::symlink_status(candidate, ec);
    if (status.type() == fs::file_type::not_found) return candidate;
    if (ec) {
      fault = "cannot check " + Quoted(candidate) + ": " + ec.message();
      return std::nullopt;
    }
  }
  fault = "every backup name is taken";
  return std::nullopt;
}

// Moves `file` to the first free backup name and returns where it went.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& fault) {
  std::optional<fs::path> candidate = FreeBackupName(file, fault);
  if (!candidate) {
    fault = "cannot move it aside: " + fault;
    return std::nullopt;
  }
  std::error_code ec;
  fs::rename(file, *candidate, ec);
  if (ec) {
    fault = "cannot move it to " + Quoted(*candidate) + ": " + ec.message();
    return std::nullopt;
  }
  return candidate;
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
  writeBlocked_ = {};
  // Whatever waited in memory is replaced by the file's values.
  pending_ = false;
  saveFailure_.reset();
  failureNoticePending_ = false;
  if (file_.empty()) return true;
  std::error_code ec;
  fs::file_status status = fs::symlink_status(file_, ec);
  if (status.type() == fs::file_type::not_found) return true;
  if (ec) {
    writeBlocked_ = {"it could not be inspected when loading (" + ec.message() + ")",
                     file_.filename().string() + " could not be inspected"};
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
  // A second name may be one planted to have the game show or copy another file of the
  // player's: like a link it is not read, and it is set aside below, never replaced.
  std::optional<std::string> fault =
      ReadRegularFile(file_, text, {.maxBytes = kMaxFileBytes, .followLinks = false, .allowHardLinks = false});
  std::map<std::string, Value> loaded;
  std::vector<std::string> notes;
  bool skipped = false;
  if (!fault) fault = Parse(text, loaded, notes, skipped);
  if (!fault) {
    values_ = std::move(loaded);
    for (const std::string& note : notes) LogWarning("preferences file " + Quoted(file_) + ": " + note);
    if (!skipped) return true;
    // The file as it was is copied before the values read from it replace it.
    std::string copyFault;
    std::optional<fs::path> copy = FreeBackupName(file_, copyFault);
    if (copy) {
      std::optional<FileWriteError> written = WriteFile(*copy, text);
      if (written) {
        copyFault = written->message;
        copy.reset();
      }
    }
    if (!copy) {
      writeBlocked_ = {"it holds values that could not be read, and it could not be copied aside",
                       file_.filename().string() + " could not be copied aside"};
      if (error)
        *error = "preferences file " + Quoted(file_) + " holds values that could not be read; " + copyFault +
                 "; the rest was read, and the file will not be overwritten";
      return false;
    }
    LogWarning("preferences file " + Quoted(file_) + ": the file as it was is copied to " + Quoted(*copy) +
               ", and the values read are written back");
    pending_ = true;
    Write();
    return true;
  }

  std::string message = "preferences file " + Quoted(file_) + " is unreadable: " + *fault;
  std::string moveFault;
  if (std::optional<fs::path> backup = MoveAside(file_, moveFault)) {
    message += "; moved it to " + Quoted(*backup) + " and started empty";
  } else {
    writeBlocked_ = {"it is unreadable and could not be moved aside, so it is kept as it is",
                     file_.filename().string() + " could not be read or moved aside"};
    message += "; " + moveFault + "; started empty and will not overwrite it";
  }
  if (error) *error = message;
  return false;
}

std::optional<FileWriteError> Prefs::WriteFile(const fs::path& file, std::string_view text) const {
  return writer_ ? writer_(file, text) : WriteFileAtomicallyNoFollow(file, text);
}

void Prefs::KeepFileAsItIs(std::string why, std::string reason) {
  if (file_.empty()) return;
  writeBlocked_ = {std::move(why), std::move(reason)};
  // What waited to be written never will be: the file stays as it is.
  pending_ = false;
  lastError_ = "cannot write preferences file " + Quoted(file_) + ": " + writeBlocked_.why;
  LogWarning(lastError_);
  // Whoever keeps the file tells the player; failed writes from now on are not told again.
  saveFailure_ = SaveFailure{false, writeBlocked_.reason};
  failureNoticePending_ = false;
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
// The store as the file holds it.
json StoreJson(const std::map<std::string, Prefs::Value>& values) {
  json result = json::object();
  for (const auto& [key, value] : values) {
    if (const std::string* s = std::get_if<std::string>(&value))
      result.emplace(key, *s);
    else if (const int* n = std::get_if<int>(&value))
      result.emplace(key, *n);
    else
      result.emplace(key, *std::get<Prefs::Foreign>(value).json);
  }
  return result;
}
}  // namespace

nlohmann::ordered_json Prefs::ToJson() const {
  // Appended in the sorted map's order: operator[] of the ordered kind searches the keys one
  // by one, which made the answer quadratic in the number of keys.
  ojson result = ojson::object();
  auto& members = result.get_ref<ojson::object_t&>();
  members.reserve(values_.size());
  for (const auto& [key, value] : values_) {
    if (const std::string* s = std::get_if<std::string>(&value))
      members.emplace_back(key, *s);
    else if (const int* n = std::get_if<int>(&value))
      members.emplace_back(key, *n);
    else
      members.emplace_back(key, ojson(*std::get<Foreign>(value).json));
  }
  return result;
}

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
  const json store = StoreJson(values_);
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
  if (!writeBlocked_.why.empty()) {
    Fail({0, writeBlocked_.why, writeBlocked_.reason});
    return false;
  }
  // Only a file read back from disk grows past the limit when written (e.g. numbers written
  // longer): it is kept, not replaced by one the reader would set aside.
  if (text.size() > kMaxFileBytes) {
    Fail({0,
          "the preferences would take " + std::to_string(text.size()) + " bytes, more than the limit of " +
              std::to_string(kMaxFileBytes),
          "the preferences are too large"});
    return false;
  }
  std::optional<FileWriteError> fault = WriteFile(file_, text);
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
  // A write past the file-size limit (ulimit -f) is the player's space running out all the same.
  const bool diskFull = fault.osError == ENOSPC || fault.osError == EDQUOT || fault.osError == EFBIG;
  // Logged and told once when writes start failing, not on every change while they keep failing.
  if (!saveFailure_) {
    LogWarning(lastError_);
    failureNoticePending_ = true;
  }
  saveFailure_ = SaveFailure{diskFull, fault.reason.empty() ? fault.message : fault.reason};
}

}  // namespace engine
