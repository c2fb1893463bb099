/*
 * Takes an exclusive flock on a file inside the data folder and keeps its descriptor as the sign
 * of holding it. Acquire drops any earlier lock, makes the folder, opens and checks the file, then
 * locks it; fd_ is set only at the very end, so each early return leaves the object unheld.
 * Release closes the descriptor but leaves the file on disk.
 */
#include "DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "UserFolders.h"

namespace fs = std::filesystem;

namespace {
void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}
}  // namespace

DataFolderLock::Outcome DataFolderLock::Acquire(const fs::path& folder, std::string* error) {
  Release();
  std::string fault;
  if (!userfolders::CreateFolders(folder, &fault)) {
    SetError(error, "cannot create the data folder " + folder.string() + ": " + fault);
    return Outcome::Failed;
  }
  const fs::path file = folder / kFileName;
  // Non-blocking so a pipe planted in its place fails at once instead of hanging the start.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) {
    // Saved first, since building the message may change errno.
    const int why = errno;
    SetError(error, why == ELOOP
                        ? "cannot lock the data folder: " + file.string() + " is a link; not following it"
                        : "cannot lock the data folder: cannot open " + file.string() + ": " + std::strerror(why));
    return Outcome::Failed;
  }
  struct stat info {};
  // Asked of the open descriptor, not the path, so the file checked is the one that gets locked.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    SetError(error, "cannot lock the data folder: " + file.string() + " is not a regular file");
    return Outcome::Failed;
  }
  int locked;
  do locked = ::flock(fd, LOCK_EX | LOCK_NB);
  while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int why = errno;
    ::close(fd);
    // `error` stays untouched here; RunGame prints AlreadyRunningMessage for this case instead.
    if (why == EWOULDBLOCK) return Outcome::InUse;
    SetError(error, "cannot lock the data folder: " + file.string() + ": " + std::strerror(why));
    return Outcome::Failed;
  }
  fd_ = fd;
  return Outcome::Held;
}

void DataFolderLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor of the open file lets the lock go
  fd_ = -1;
}

std::string AlreadyRunningMessage(const fs::path& folder) {
  return "Veyrin is already running with this data folder (" + folder.string() + ")";
}
