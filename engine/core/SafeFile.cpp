/*
 * Replaces files by writing a temporary sibling and renaming it over the target, and opens files
 * for reading or appending only once the opened descriptor proves to be a regular file. Faults
 * come back as text for people: writes return a FileWriteError, reads a reason that reads on from
 * "it", and the nofollow helpers fill an optional string. Descriptors sit in UniqueFd, so an early
 * return closes them, and Release passes one on. Errno is copied before messages are built
 * wherever another call could overwrite it.
 */
#include "engine/core/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>
#include <vector>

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

// Carries the fault in three forms: the raw errno, a full sentence saying what was attempted, and
// the bare reason in lower case.
FileWriteError OsFault(int error, std::string what) {
  return {error, std::move(what) + ": " + std::generic_category().message(error), OsReason(error)};
}

// "<name>.tmp.<10 random letters>": another process cannot guess it ahead of time, and a
// long name is shortened so that the temporary one still fits the folder's name limit.
constexpr char kTemporaryLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kTemporaryRandomLength = 10;

// With the cut at 200 bytes the longest temporary name is 200 + 5 + 10 = 215 bytes.
// IsTemporaryNameOf builds its prefix here too, so both must keep the same form.
std::string TemporaryPrefix(std::string_view name) { return std::string(name.substr(0, 200)) + ".tmp."; }

std::string TemporaryName(const std::string& name) {
  std::random_device device;
  // The array holds 62 characters and a terminator, so sizeof is 63 and the highest index allowed
  // is 61; the bounds of this distribution are inclusive.
  std::uniform_int_distribution<size_t> pick(0, sizeof(kTemporaryLetters) - 2);
  std::string result = TemporaryPrefix(name);
  for (std::size_t i = 0; i < kTemporaryRandomLength; ++i) result += kTemporaryLetters[pick(device)];
  return result;
}

}  // namespace

// Matches by exact length, prefix and alphabet. For "save.json" the prefix "save.json.tmp." has 14
// characters, so an entry must have 24, the last 10 all from kTemporaryLetters. Files whose names
// share their first 200 bytes match each other's temporary names.
bool IsTemporaryNameOf(std::string_view entry, std::string_view file) {
  if (file.empty()) return false;
  const std::string prefix = TemporaryPrefix(file);
  if (entry.size() != prefix.size() + kTemporaryRandomLength || !entry.starts_with(prefix)) return false;
  const std::string_view letters(kTemporaryLetters, sizeof(kTemporaryLetters) - 1);
  return entry.substr(prefix.size()).find_first_not_of(letters) == std::string_view::npos;
}

// Returns nothing on success. Until the rename the old file stays untouched, so a failure at any
// earlier step leaves its contents as they were.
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
  nofollow::UniqueFd dir{::open(shownFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (!dir) {
    const int error = errno;
    return OsFault(error, "cannot open folder " + Quoted(shownFolder));
  }

  struct stat existing {};
  mode_t mode = options.mode;
  // Looks at the name itself rather than at a link's target, so the link test below can see one.
  if (::fstatat(dir.get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(existing.st_mode))
      return FileWriteError{ELOOP, Quoted(file) + " is a symbolic link; it is not replaced",
                            name + " is a symbolic link"};
    if (!S_ISREG(existing.st_mode))
      return FileWriteError{
          EINVAL, Quoted(file) + " is " + FileKindName(existing.st_mode) + ", not a regular file; it is not replaced",
          name + " is not a regular file"};
    // A second name may be one planted to read what the game writes next: treated as a link.
    if (existing.st_nlink > 1)
      return FileWriteError{EMLINK, Quoted(file) + " has other names (a hard link); it is not replaced",
                            name + " is a hard link"};
    // Rewriting a file never widens its permissions: with options.mode 0644 an existing 0600 file
    // stays 0600, and an existing 0666 one becomes 0644.
    mode &= existing.st_mode & 07777;
  } else if (const int error = errno; error != ENOENT) {
    return OsFault(error, "cannot inspect " + Quoted(file));
  }

  std::string temp;
  nofollow::UniqueFd out;
  // O_EXCL makes the open fail if the name is taken, even by a link. Only that clash is retried
  // with a fresh name, up to 101 tries in all; any other error ends the loop at once.
  for (int attempt = 0; !out; ++attempt) {
    temp = TemporaryName(name);
    out = nofollow::UniqueFd(
        ::openat(dir.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    const int error = errno;
    if (!out && (error != EEXIST || attempt >= 100))
      return OsFault(error, "cannot create a temporary file in " + Quoted(shownFolder));
  }
  const fs::path tempPath = folder / temp;
  // Removes the temporary file after a failed step; `error` is that step's errno, taken first.
  auto discard = [&](int error, const std::string& what) {
    // Does nothing once the descriptor has been released, so the failures of close and rename can
    // share this path with the earlier ones.
    out.Reset();
    ::unlinkat(dir.get(), temp.c_str(), 0);
    return OsFault(error, what);
  };

  if (!nofollow::WriteAll(out.get(), contents)) {
    const int error = errno;
    return discard(error, "cannot write " + Quoted(tempPath));
  }
  // Must come before the rename: otherwise a crash could leave the final name pointing at data
  // that never reached the disk.
  if (::fsync(out.get()) != 0) {
    const int error = errno;
    return discard(error, "cannot fsync " + Quoted(tempPath));
  }
  // Released first so that UniqueFd does not close the same number again, by which time it might
  // belong to another file.
  const int closed = ::close(out.Release());
  const int closeError = errno;
  if (closed != 0) return discard(closeError, "cannot close " + Quoted(tempPath));
  // renameat replaces whatever holds the name by then, a link included, without following it.
  if (::renameat(dir.get(), temp.c_str(), dir.get(), name.c_str()) != 0) {
    const int error = errno;
    return discard(error, "cannot replace " + Quoted(file) + " with " + Quoted(tempPath));
  }
  // Makes the rename itself durable; a failure here leaves a complete file either way.
  ::fsync(dir.get());
  return std::nullopt;
}

// Takes the whole st_mode, not just permission bits. Each phrase has its article, to fit after
// "is" in the messages.
std::string FileKindName(mode_t mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a file";
}

// Returns a descriptor the caller must close, or -1 with the reason in `fault`. Type, links and
// size are read from the open descriptor, so they describe the very file handed back, whatever
// happens to its path meanwhile. Both pointers may be null; `size` is set only on success.
int OpenRegularFileForReading(const fs::path& file, const FileReadOptions& options, std::string* fault,
                              std::uintmax_t* size) {
  auto fail = [&](std::string why) {
    if (fault) *fault = std::move(why);
    return -1;
  };
  // Non-blocking for the open itself: a FIFO without a writer would otherwise wait forever.
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (options.followLinks ? 0 : O_NOFOLLOW);
  nofollow::UniqueFd fd(::open(file.c_str(), flags));
  if (!fd) {
    const int error = errno;
    // With O_NOFOLLOW this error means the last name is a link. When links are followed it means
    // too many of them, and falls through to the general message.
    if (error == ELOOP && !options.followLinks) return fail("it is a symbolic link");
    if (error == ENOENT) return fail("it does not exist");
    return fail("cannot open it: " + OsReason(error));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return fail("cannot inspect it: " + OsReason(errno));
  if (!S_ISREG(info.st_mode)) return fail("it is " + FileKindName(info.st_mode) + ", not a regular file");
  if (!options.allowHardLinks && info.st_nlink > 1) return fail("it has other names (a hard link)");
  const auto bytes = static_cast<std::uintmax_t>(info.st_size);
  if (bytes > options.maxBytes)
    return fail("it is " + std::to_string(bytes) + " bytes, more than the " + std::to_string(options.maxBytes) +
                " it may have");
  // Other status flags are kept; only the non-blocking one is cleared, so later reads wait as
  // usual.
  const int now = ::fcntl(fd.get(), F_GETFL);
  if (now < 0 || ::fcntl(fd.get(), F_SETFL, now & ~O_NONBLOCK) != 0) return fail("cannot open it: " + OsReason(errno));
  if (size) *size = bytes;
  return fd.Release();
}

// Returns the fault, or nothing on success. If opening fails `contents` is left alone; if reading
// fails it may hold part of the file padded with zeros.
std::optional<std::string> ReadRegularFile(const fs::path& file, std::string& contents,
                                           const FileReadOptions& options) {
  std::string fault;
  std::uintmax_t size = 0;
  nofollow::UniqueFd fd(OpenRegularFileForReading(file, options, &fault, &size));
  if (!fd) return fault;
  contents.assign(static_cast<std::size_t>(size), '\0');
  std::size_t done = 0;
  for (;;) {
    if (done == contents.size()) {
      // Grown since its size was taken: read on, within the limit.
      if (contents.size() >= options.maxBytes) {
        // The buffer is at the limit, so one extra byte tells a file that ends exactly there from
        // one that has grown beyond it.
        char probe;
        const ssize_t more = ::read(fd.get(), &probe, 1);
        if (more > 0) return "it grew past the " + std::to_string(options.maxBytes) + " bytes it may have";
        break;
      }
      // A file that has not grown passes here too, to find its end. For 1000 bytes the buffer
      // becomes 1000 + 16384 + 500 = 17884, the next read returns 0, and the final resize cuts it
      // back to 1000. An empty file starts here.
      contents.resize(std::min<std::uintmax_t>(options.maxBytes, contents.size() + 16384 + contents.size() / 2));
    }
    const ssize_t n = ::read(fd.get(), contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return "cannot read it: " + OsReason(errno);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  contents.resize(done);
  return std::nullopt;
}

}  // namespace engine

namespace engine::nofollow {

namespace fs = std::filesystem;

namespace {
void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

std::string Reason(int osError) { return std::strerror(osError); }

std::string IsALink(const fs::path& path) { return path.string() + " is a link; not writing through it"; }
}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  // Without this test, moving an object onto itself would close its descriptor and lose it.
  if (this != &other) {
    Reset();
    fd_ = other.Release();
  }
  return *this;
}

int UniqueFd::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void UniqueFd::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Goes down one name at a time with lstat, so a link at any level below `base` is noticed; `base`
// itself is not examined. `mode` applies only to folders made here, and those stay if a later part
// is refused.
bool EnsureRealFolders(const fs::path& base, const fs::path& relative, mode_t mode, std::string* error) {
  fs::path folder = base;
  for (const fs::path& part : relative) {
    if (part.empty() || part == ".") continue;
    // Appending a part with a root would discard `base` altogether, and ".." would climb out of
    // it.
    if (part == ".." || part.has_root_path()) {
      SetError(error, relative.string() + " is not a plain folder below " + base.string());
      return false;
    }
    folder /= part;
    struct stat info {};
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
    const int why = errno;
    // O_NOFOLLOW reports a link as ELOOP, or as EMLINK on some systems. ENXIO is what a pipe
    // without a reader gives.
    if (why == ELOOP || why == EMLINK)
      SetError(error, IsALink(file));
    else if (why == ENXIO)
      SetError(error, file.string() + " is not a regular file");
    else
      SetError(error, "cannot open " + file.string() + ": " + Reason(why));
    return {};
  }
  struct stat info {};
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
  // Back to blocking mode, since WriteAll treats EAGAIN as a failure.
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    SetError(error, "cannot open " + file.string() + ": " + Reason(errno));
    return {};
  }
  return fd;
}

// A write may take only part of the data: if 4 of 10 bytes go, the loop carries on with the other
// 6. On false errno is still that of the failed write, and earlier bytes may already be in the
// file.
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
  // mkdtemp fills in the six X's in place, so it needs a writable, zero-terminated copy. The
  // folder it makes is open to its owner only; an empty path signals failure.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) {
    SetError(error, "cannot create a folder in " + parent.string() + ": " + Reason(errno));
    return {};
  }
  return fs::path(name.data());
}

}  // namespace engine::nofollow
