#pragma once

#include <filesystem>
#include <string>

// Keeps a second copy of the game off a data folder in use: two games writing one folder
// would overwrite each other's preferences. The lock is an advisory flock on "<folder>/.lock",
// held as long as this object lives; the system lets it go when the process ends however it
// ends, so a crash never leaves the folder locked.
class DataFolderLock {
 public:
  static constexpr const char* kFileName = ".lock";

  enum class Outcome {
    Held,    // this process now has the folder to itself
    InUse,   // another process holds it
    Failed,  // the lock file cannot be made or locked (see the message)
  };

  DataFolderLock() = default;
  ~DataFolderLock() { Release(); }
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Creates `folder` when missing, and the folders above it, each with mode 0700 (an existing
  // one is left as it is, and may be a link: where it lives is the player's choice), then the
  // lock file in it with mode 0600. A link or anything but a regular file in
  // the lock file's place is refused, not followed. On Failed, `error` names the path and fault.
  Outcome Acquire(const std::filesystem::path& folder, std::string* error);
  bool held() const { return fd_ >= 0; }
  void Release();

 private:
  int fd_ = -1;
};

// The line a second copy of the game prints before it stops.
std::string AlreadyRunningMessage(const std::filesystem::path& folder);
