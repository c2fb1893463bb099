#include "engine/core/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The OS's description in lower case, e.g. "no space left on device".
std::string OsReason(int error) {
  std::string text = std::generic_category().message(error);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

FileWriteError OsFault(int error, std::string what) {
  return {error, std::move(what) + ": " + std::generic_category().message(error), OsReason(error)};
}

// Closes the descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// "<name>.tmp.<10 random letters>": another process cannot guess it ahead of time, and a
// long name is shortened so that the temporary one still fits the folder's name limit.
std::string TemporaryName(const std::string& name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::uniform_int_distribution<size_t> pick(0, sizeof(kLetters) - 2);
  std::string result = name.substr(0, 200) + ".tmp.";
  for (int i = 0; i < 10; ++i) result += kLetters[pick(device)];
  return result;
}

}  // namespace

std::optional<FileWriteError> WriteFileAtomicallyNoFollow(const fs::path& file, std::string_view contents,
                                                          const AtomicWriteOptions& options) {
  const std::string name = file.filename().string();
  if (name.empty() || name == "." || name == "..")
    return FileWriteError{EINVAL, Quoted(file) + " does not name a file", "no file is named"};
  const fs::path folder = file.parent_path();
  if (!folder.empty() && options.createFolders) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return OsFault(ec.value(), "cannot create folder " + Quoted(folder));
  }

  // Everything below is relative to the folder's descriptor, so the folder cannot be swapped midway.
  const fs::path shownFolder = folder.empty() ? fs::path(".") : folder;
  Fd dir{::open(shownFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd < 0) {
    const int error = errno;
    return OsFault(error, "cannot open folder " + Quoted(shownFolder));
  }

  struct stat existing {};
  if (::fstatat(dir.fd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(existing.st_mode))
      return FileWriteError{ELOOP, Quoted(file) + " is a symbolic link; it is not replaced", name + " is a symbolic link"};
    if (!S_ISREG(existing.st_mode))
      return FileWriteError{EINVAL, Quoted(file) + " is not a regular file; it is not replaced",
                            name + " is not a regular file"};
  } else if (const int error = errno; error != ENOENT) {
    return OsFault(error, "cannot inspect " + Quoted(file));
  }

  std::string temp;
  Fd out;
  for (int attempt = 0; out.fd < 0; ++attempt) {
    temp = TemporaryName(name);
    out.fd = ::openat(dir.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, options.mode);
    const int error = errno;
    if (out.fd < 0 && (error != EEXIST || attempt >= 100))
      return OsFault(error, "cannot create a temporary file in " + Quoted(shownFolder));
  }
  const fs::path tempPath = folder / temp;
  // Removes the temporary file after a failed step; `error` is that step's errno, taken first.
  auto discard = [&](int error, const std::string& what) {
    if (out.fd >= 0) ::close(out.fd);
    out.fd = -1;
    ::unlinkat(dir.fd, temp.c_str(), 0);
    return OsFault(error, what);
  };

  if (!WriteAll(out.fd, contents)) {
    const int error = errno;
    return discard(error, "cannot write " + Quoted(tempPath));
  }
  if (::fsync(out.fd) != 0) {
    const int error = errno;
    return discard(error, "cannot fsync " + Quoted(tempPath));
  }
  const int closed = ::close(out.fd);
  const int closeError = errno;
  out.fd = -1;
  if (closed != 0) return discard(closeError, "cannot close " + Quoted(tempPath));
  // renameat replaces whatever holds the name by then, a link included, without following it.
  if (::renameat(dir.fd, temp.c_str(), dir.fd, name.c_str()) != 0) {
    const int error = errno;
    return discard(error, "cannot replace " + Quoted(file) + " with " + Quoted(tempPath));
  }
  // Makes the rename itself durable; a failure here leaves a complete file either way.
  ::fsync(dir.fd);
  return std::nullopt;
}

}  // namespace engine
