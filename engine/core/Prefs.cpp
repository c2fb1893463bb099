#include "engine/core/Prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A preferences file is small; anything far larger is not one, and reading it whole could exhaust memory.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string OsError(int error) { return std::generic_category().message(error); }

fs::path WithSuffix(const fs::path& path, const std::string& suffix) {
  fs::path result = path;
  result += suffix;
  return result;
}

// Reads the whole file; on failure returns the fault.
std::optional<std::string> ReadFile(const fs::path& file, std::string& contents) {
  std::error_code ec;
  fs::file_status status = fs::status(file, ec);
  if (ec) return "cannot inspect it: " + ec.message();
  if (!fs::is_regular_file(status)) return "it is not a regular file";
  std::uintmax_t size = fs::file_size(file, ec);
  if (ec) return "cannot read its size: " + ec.message();
  if (size > kMaxFileBytes) return "it is " + std::to_string(size) + " bytes, too large for a preferences file";
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot open it: " + OsError(errno);
  contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return "cannot read it: " + OsError(errno);
  return std::nullopt;
}

// Turns the file's text into values; on failure returns the fault.
std::optional<std::string> Parse(const std::string& text, std::map<std::string, Prefs::Value>& values) {
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    return std::string("not valid JSON (") + e.what() + ")";
  }
  if (!root.is_object()) return std::string("the top level is a JSON ") + root.type_name() + ", not an object";
  for (const auto& [key, value] : root.items()) {
    if (value.is_string()) {
      values[key] = value.get<std::string>();
    } else if (value.is_number_unsigned()) {
      auto n = value.get<std::uint64_t>();
      if (n > static_cast<std::uint64_t>(INT_MAX)) return "the value of key \"" + key + "\" is out of integer range";
      values[key] = static_cast<int>(n);
    } else if (value.is_number_integer()) {
      auto n = value.get<std::int64_t>();
      if (n < INT_MIN || n > INT_MAX) return "the value of key \"" + key + "\" is out of integer range";
      values[key] = static_cast<int>(n);
    } else {
      return "the value of key \"" + key + "\" is a JSON " + value.type_name() + ", neither a string nor an integer";
    }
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

bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; a failure here leaves a complete file either way, so it is ignored.
void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Prefs::Prefs(fs::path file) : file_(std::move(file)) {}

bool Prefs::Load(std::string* error) {
  values_.clear();
  writeBlocked_.clear();
  if (file_.empty()) return true;
  std::error_code ec;
  fs::file_status status = fs::symlink_status(file_, ec);
  if (status.type() == fs::file_type::not_found) return true;
  if (ec) {
    writeBlocked_ = "it could not be inspected when loading (" + ec.message() + ")";
    if (error) *error = "preferences file " + Quoted(file_) + " cannot be inspected: " + ec.message() + "; started empty";
    return false;
  }

  std::string text;
  std::optional<std::string> fault = ReadFile(file_, text);
  std::map<std::string, Value> loaded;
  if (!fault) fault = Parse(text, loaded);
  if (!fault) {
    values_ = std::move(loaded);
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

void Prefs::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  Write();
}

void Prefs::SetInt(const std::string& key, int value) {
  values_[key] = value;
  Write();
}

void Prefs::DeleteKey(const std::string& key) {
  values_.erase(key);
  Write();
}

void Prefs::DeleteAll() {
  values_.clear();
  Write();
}

nlohmann::ordered_json Prefs::ToJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (const auto& entry : values_) {
    std::visit([&json, &entry](const auto& v) { json[entry.first] = v; }, entry.second);
  }
  return json;
}

void Prefs::Write() {
  const bool wasFailing = !lastError_.empty();
  lastError_.clear();
  if (file_.empty()) return;
  // Logged once when writes start failing, not on every change while they keep failing.
  auto fail = [this, wasFailing](const std::string& what) {
    lastError_ = "cannot write preferences file " + Quoted(file_) + ": " + what;
    if (!wasFailing) LogWarning(lastError_);
  };

  if (!writeBlocked_.empty()) return fail(writeBlocked_);

  // Bytes that are not UTF-8 are written as U+FFFD rather than losing the whole store.
  const std::string text = ToJson().dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

  const fs::path folder = file_.parent_path();
  std::error_code ec;
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) return fail("cannot create folder " + Quoted(folder) + ": " + ec.message());
  }

  const fs::path temp = WithSuffix(file_, ".tmp");
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create " + Quoted(temp) + ": " + OsError(errno));
  bool ok = WriteAll(fd, text);
  std::string step = "write";
  if (ok) {
    ok = ::fsync(fd) == 0;
    step = "fsync";
  }
  int osError = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    step = "close";
    osError = errno;
  }
  if (!ok) {
    fs::remove(temp, ec);
    return fail(step + " of " + Quoted(temp) + " failed: " + OsError(osError));
  }
  fs::rename(temp, file_, ec);
  if (ec) {
    std::string reason = ec.message();
    fs::remove(temp, ec);
    return fail("cannot replace it with " + Quoted(temp) + ": " + reason);
  }
  SyncFolder(folder);
}

}  // namespace engine
