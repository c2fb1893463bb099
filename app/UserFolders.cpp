#include "UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"

namespace userfolders {

namespace fs = std::filesystem;

namespace {
constexpr const char* kFolderName = "veyrin";
// A user-dirs.dirs file is a few lines; a larger one is not read past this.
constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;

const char* Value(const Getenv& env, const char* name) {
  const char* value = env(name);
  return value && *value ? value : nullptr;
}

// The value between the double quotes of `rest` (which starts at the opening quote), with
// backslash escapes undone; nothing when the quotes do not close at the end of the line, or
// when an unescaped `$` or backquote would make a shell expand or run something.
std::optional<std::string> Unquote(std::string_view rest, bool* startsWithHome) {
  if (rest.empty() || rest.front() != '"') return std::nullopt;
  rest.remove_prefix(1);
  std::string out;
  *startsWithHome = false;
  if (rest.starts_with("$HOME") && (rest.size() == 5 || rest[5] == '/' || rest[5] == '"')) {
    *startsWithHome = true;
    rest.remove_prefix(5);
  }
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '\\') {
      if (++i >= rest.size()) return std::nullopt;
      out.push_back(rest[i]);
    } else if (c == '"') {
      // Only blanks may follow the closing quote.
      if (rest.substr(i + 1).find_first_not_of(" \t\r") != std::string_view::npos) return std::nullopt;
      return out;
    } else if (c == '$' || c == '`') {
      return std::nullopt;
    } else {
      out.push_back(c);
    }
  }
  return std::nullopt;
}
}  // namespace

Getenv SystemEnvironment() {
  return [](const char* name) { return std::getenv(name); };
}

fs::path HomeFolder(const Getenv& env) {
  if (const char* home = Value(env, "HOME"); home && fs::path(home).is_absolute()) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      fs::path(found->pw_dir).is_absolute())
    return found->pw_dir;
  return {};
}

fs::path BaseFolder(const Getenv& env, const char* variable, const fs::path& homeRelative) {
  if (const char* value = Value(env, variable); value && fs::path(value).is_absolute()) return value;
  const fs::path home = HomeFolder(env);
  return home.empty() ? fs::path() : home / homeRelative;
}

fs::path DataFolder(const Getenv& env) {
  const fs::path base = BaseFolder(env, "XDG_DATA_HOME", ".local/share");
  return base.empty() ? base : base / kFolderName;
}

fs::path StateFolder(const Getenv& env) {
  const fs::path base = BaseFolder(env, "XDG_STATE_HOME", ".local/state");
  return base.empty() ? base : base / kFolderName;
}

fs::path PicturesFolder(const Getenv& env) {
  const fs::path home = HomeFolder(env);
  const fs::path config = BaseFolder(env, "XDG_CONFIG_HOME", ".config");
  const fs::path fallback = home.empty() ? home : home / "Pictures";
  if (config.empty()) return fallback;
  const fs::path file = config / "user-dirs.dirs";
  // Most homes have none; only one that is there and cannot be read is worth a word.
  std::error_code ec;
  if (fs::symlink_status(file, ec).type() == fs::file_type::not_found) return fallback;
  std::string text;
  if (auto fault = engine::ReadRegularFile(file, text, {.maxBytes = kMaxUserDirsBytes})) {
    engine::LogWarning("the pictures folder is not read from " + file.string() + ": " + *fault + "; using " +
                       (fallback.empty() ? std::string("the one in the data folder") : fallback.string()));
    return fallback;
  }
  if (auto pictures = ParsePicturesDir(text, home)) return *pictures;
  return fallback;
}

bool CreateFolders(const fs::path& folder, std::string* error) {
  fs::path path;
  for (const fs::path& part : folder.lexically_normal()) {
    path /= part;
    if (part.empty()) continue;
    if (::mkdir(path.c_str(), 0700) == 0) continue;
    const int why = errno;
    struct stat info {};
    // Followed: a folder above the game's may be a link the player made.
    if (why == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    if (why == EEXIST) {
      *error = path.string() + " is in the way and is not a folder";
      return false;
    }
    // A folder that cannot be made, as "/" cannot, may still be there to go through.
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    *error = "cannot create " + path.string() + ": " + std::strerror(why);
    return false;
  }
  return true;
}

std::optional<fs::path> ParsePicturesDir(std::string_view userDirs, const fs::path& home) {
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
  std::optional<fs::path> found;
  while (!userDirs.empty()) {
    const std::size_t end = userDirs.find('\n');
    std::string_view line = userDirs.substr(0, end);
    userDirs.remove_prefix(end == std::string_view::npos ? userDirs.size() : end + 1);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    line.remove_prefix(first);
    if (!line.starts_with(kKey)) continue;
    bool underHome = false;
    std::optional<std::string> value = Unquote(line.substr(kKey.size()), &underHome);
    if (!value) continue;
    if (underHome) {
      if (home.empty()) continue;
      // "$HOME/Pictures" leaves "/Pictures"; "$HOME" alone is the home folder itself.
      const std::size_t start = value->find_first_not_of('/');
      found = start == std::string::npos ? home : home / value->substr(start);
    } else if (!value->empty() && value->front() == '/') {
      found = fs::path(*value);
    }
  }
  return found;
}

}  // namespace userfolders
