/*
 * Creates the run's log under a temporary name in the state folder, renames it into place and
 * returns the still-open descriptor.
 */
#include "RunLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "UserFolders.h"

namespace fs = std::filesystem;

engine::nofollow::UniqueFd OpenRunLog(const fs::path& stateDir, std::string* error) {
  // A bare name such as "state" is refused too, as the steps below split the path into parent and
  // last folder.
  if (stateDir.empty() || !stateDir.has_parent_path()) {
    *error = "no folder for the log: HOME is unset and the password database names no home folder";
    return {};
  }
  if (!userfolders::CreateFolders(stateDir.parent_path(), error)) return {};
  if (!engine::nofollow::EnsureRealFolders(stateDir.parent_path(), stateDir.filename(), 0700, error)) return {};
  std::string pattern = (stateDir / ".veyrin.log.XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  // mkostemp needs a terminated, writable buffer: it replaces the X's in place, and rename and
  // unlink then use that name.
  name.push_back('\0');
  engine::nofollow::UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
  if (!fd) {
    *error = "cannot create a log in " + stateDir.string() + ": " + std::strerror(errno);
    return {};
  }
  // Both names share one folder, so the rename stays on one file system, and fd keeps referring to
  // the renamed file.
  if (::rename(name.data(), (stateDir / kRunLogName).c_str()) != 0) {
    *error = "cannot make " + (stateDir / kRunLogName).string() + ": " + std::strerror(errno);
    ::unlink(name.data());
    return {};
  }
  return fd;
}
