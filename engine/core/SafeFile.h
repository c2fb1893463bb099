#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Why a file could not be written.
struct FileWriteError {
  int osError = 0;      // errno of the step that failed (ELOOP for a link in the file's place)
  std::string message;  // names the file or folder and the fault; never holds file contents
  std::string reason;   // the fault alone, short and in lower case, e.g. "no space left on device"
};

struct AtomicWriteOptions {
  // Of a new file, before the umask. A file replaced keeps its own mode where that is
  // stricter: the player's files are nobody else's to read.
  mode_t mode = 0600;
  bool createFolders = true;  // creates missing folders above the file
};

// How a file is opened for reading.
struct FileReadOptions {
  std::uintmax_t maxBytes = std::uintmax_t{64} << 20;  // a larger file is refused unread
  bool followLinks = true;                             // false: a symbolic link in the file's place is refused
  bool allowHardLinks = true;                          // false: a file with more than one name is refused
};

// Whether `entry` has the form of a temporary name WriteFileAtomicallyNoFollow gives `file`'s
// replacement while it is written: what a run killed mid-write leaves beside the file.
bool IsTemporaryNameOf(std::string_view entry, std::string_view file);

// Opens `file` for reading without ever blocking on it: a FIFO, a device, a socket or a folder
// in its place is refused at once (the open itself is non-blocking, and the file must be a
// regular one), and so is a file past `maxBytes`. The descriptor comes back blocking, as a
// plain read expects. On failure returns -1 in the handle and the fault in `fault`, in lower
// case and naming no file (e.g. "it is a FIFO, not a regular file"); `size` gets the file's
// size on success.
int OpenRegularFileForReading(const std::filesystem::path& file, const FileReadOptions& options, std::string* fault,
                              std::uintmax_t* size = nullptr);

// Reads all of a regular file opened as above into `contents`. Answers the fault (see
// OpenRegularFileForReading), or nothing on success. Never quotes the file's contents.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::string& contents,
                                           const FileReadOptions& options = {});

// What kind of thing `mode` is, for messages: "a FIFO", "a folder", "a device", ...
std::string FileKindName(mode_t mode);

// Replaces `file` with `contents` so that a crash leaves either the old or the new file whole.
// The bytes go to a new temporary file of an unpredictable name beside it (created with
// O_CREAT|O_EXCL|O_NOFOLLOW, so a link planted in the folder is never written through), which
// is fsynced and renamed over `file`, and then the folder is fsynced. A `file` that is a
// symbolic link, or anything but a regular file, is refused and left as it is. Answers nothing
// on success; on failure no temporary file is left behind and `file` is unchanged.
std::optional<FileWriteError> WriteFileAtomicallyNoFollow(const std::filesystem::path& file, std::string_view contents,
                                                          const AtomicWriteOptions& options = {});

}  // namespace engine

// Writing inside the data folder without following links planted there. The data folder
// itself may be reached through a link (where it lives is the player's choice); every folder
// and file below it that the game writes must be the real thing, or the write is refused with
// a message naming the path. Messages never quote what a file holds.
namespace engine::nofollow {

// Owns an open file descriptor; closes it when it goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release();
  void Reset();

 private:
  int fd_ = -1;
};

// Makes sure each folder of `relative` (a plain relative path without "..") below `base` is a
// real folder, creating the missing ones with `mode`. False, with a message naming the first
// folder that is a link or not a folder at all, otherwise. `base` itself is not checked.
bool EnsureRealFolders(const std::filesystem::path& base, const std::filesystem::path& relative, mode_t mode,
                       std::string* error);

// Opens `file` to append to it, creating it with mode 0600 when missing. Refuses a link, a
// file that is not a regular file (a planted pipe would hang the game), and a file with more
// than one name (a hard link planted in the folder). The folder above must already be checked.
UniqueFd OpenForAppend(const std::filesystem::path& file, std::string* error);

// Writes all of `bytes`, through short writes and interruptions.
bool WriteAll(int fd, std::string_view bytes);

// A new, empty folder under `parent` named `prefix` and six random characters, mode 0700,
// made exclusively (mkdtemp): nothing can be planted in it beforehand, and its name cannot be
// guessed. Empty, with a message, on failure.
std::filesystem::path MakePrivateFolder(const std::filesystem::path& parent, const std::string& prefix,
                                        std::string* error);

}  // namespace engine::nofollow
