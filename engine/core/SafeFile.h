#pragma once

#include <sys/types.h>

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
  mode_t mode = 0644;         // of a new file, before the umask
  bool createFolders = true;  // creates missing folders above the file
};

// Replaces `file` with `contents` so that a crash leaves either the old or the new file whole.
// The bytes go to a new temporary file of an unpredictable name beside it (created with
// O_CREAT|O_EXCL|O_NOFOLLOW, so a link planted in the folder is never written through), which
// is fsynced and renamed over `file`, and then the folder is fsynced. A `file` that is a
// symbolic link, or anything but a regular file, is refused and left as it is. Answers nothing
// on success; on failure no temporary file is left behind and `file` is unchanged.
std::optional<FileWriteError> WriteFileAtomicallyNoFollow(const std::filesystem::path& file, std::string_view contents,
                                                          const AtomicWriteOptions& options = {});

}  // namespace engine
