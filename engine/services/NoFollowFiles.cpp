/*
 * Wraps POSIX calls so that folders and files are made or opened without passing through a
 * symbolic link in the part being checked. A caller first has the folder chain checked, then opens
 * a file or makes a private folder below it. Refusals come back as false, an empty path or an
 * empty descriptor, with the reason in an optional string; the plain write loop gives only its
 * result.
 */
#include "engine/services/NoFollowFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace engine::nofollow {

namespace fs = std::filesystem;

namespace {
void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

std::string Reason(int osError) { return std::strerror(osError); }

std::string IsALink(const fs::path& path) { return path.string() + " is a link; not writing through it"; }
}  // namespace

// Without the self check, Reset would close the descriptor and Release would then hand back -1.
UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    Reset();
    fd_ = other.Release();
  }
  return *this;
}

// The caller must close the returned descriptor; the -1 left here keeps the destructor from
// closing it too.
int UniqueFd::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void UniqueFd::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Goes down one part at a time, so a parent has passed before its child is looked at:
// "Pictures/Trip" checks Pictures first, then Trip. Folders made before a failure stay.
bool EnsureRealFolders(const fs::path& base, const fs::path& relative, mode_t mode, std::string* error) {
  fs::path folder = base;
  for (const fs::path& part : relative) {
    if (part.empty() || part == ".") continue;
    if (part == ".." || part.has_root_path()) {
      SetError(error, relative.string() + " is not a plain folder below " + base.string());
      return false;
    }
    folder /= part;
    struct stat info {};
    // lstat describes the link itself, where stat would follow it and report its target.
    if (::lstat(folder.c_str(), &info) != 0) {
      if (errno != ENOENT) {
        SetError(error, "cannot look at " + folder.string() + ": " + Reason(errno));
        return false;
      }
      // Another writer may create it in between; what counts is what is there afterwards.
      if (::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) {
        SetError(error, "cannot create " + folder.string() + ": " + Reason(errno));
        return false;
      }
      if (::lstat(folder.c_str(), &info) != 0) {
        SetError(error, "cannot look at " + folder.string() + ": " + Reason(errno));
        return false;
      }
    }
    if (S_ISLNK(info.st_mode)) {
      SetError(error, IsALink(folder));
      return false;
    }
    if (!S_ISDIR(info.st_mode)) {
      SetError(error, folder.string() + " is not a folder");
      return false;
    }
  }
  return true;
}

UniqueFd OpenForAppend(const fs::path& file, std::string* error) {
  // Non-blocking only for the open itself: a pipe without a reader fails at once instead of
  // waiting for one.
  UniqueFd fd(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
  if (!fd) {
    // Kept at once, since building the message may change errno.
    const int why = errno;
    if (why == ELOOP || why == EMLINK)
      SetError(error, IsALink(file));
    else if (why == ENXIO)
      SetError(error, file.string() + " is not a regular file");
    else
      SetError(error, "cannot open " + file.string() + ": " + Reason(why));
    return {};
  }
  struct stat info {};
  // Asking the open descriptor describes the file that will be written, whatever the name stands
  // for by now.
  if (::fstat(fd.get(), &info) != 0) {
    SetError(error, "cannot look at " + file.string() + ": " + Reason(errno));
    return {};
  }
  if (!S_ISREG(info.st_mode)) {
    SetError(error, file.string() + " is not a regular file");
    return {};
  }
  if (info.st_nlink > 1) {
    SetError(error, file.string() + " has other names (a hard link); not writing through it");
    return {};
  }
  // The flags are read first so that clearing O_NONBLOCK keeps O_APPEND.
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    SetError(error, "cannot open " + file.string() + ": " + Reason(errno));
    return {};
  }
  return fd;
}

// If 4 of 10 bytes are taken, the next round offers the last 6. After a false result, part of the
// bytes may already be written.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

fs::path MakePrivateFolder(const fs::path& parent, const std::string& prefix, std::string* error) {
  const std::string pattern = (parent / (prefix + "XXXXXX")).string();
  // mkdtemp fills in the six X's in place, so it needs a writable buffer that ends in a null.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) {
    SetError(error, "cannot create a folder in " + parent.string() + ": " + Reason(errno));
    return {};
  }
  return fs::path(name.data());
}

}  // namespace engine::nofollow
