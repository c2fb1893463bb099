#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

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
