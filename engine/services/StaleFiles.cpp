#include "engine/services/StaleFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"
#include "engine/services/PictureWriter.h"

namespace engine {

namespace fs = std::filesystem;
using nofollow::UniqueFd;

namespace {

bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// `text` is `prefix` followed by exactly `count` letters or digits.
bool IsPrefixAndRandom(std::string_view text, std::string_view prefix, std::size_t count) {
  if (text.size() != prefix.size() + count || !text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return std::all_of(text.begin(), text.end(), IsLetterOrDigit);
}

UniqueFd OpenFolder(int at, const char* name, bool followLink) {
  return UniqueFd(::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW)));
}

// The names in the open folder, "." and ".." left out; the descriptor stays open.
std::vector<std::string> Names(int folder) {
  std::vector<std::string> names;
  const int copy = ::dup(folder);
  if (copy < 0) return names;
  DIR* dir = ::fdopendir(copy);
  if (!dir) {
    ::close(copy);
    return names;
  }
  ::rewinddir(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

// The kind of `name` in the folder itself, not of what a link there points at; 0 when gone.
mode_t KindOf(int folder, const std::string& name) {
  struct stat info {};
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return 0;
  return info.st_mode & S_IFMT;
}

class Sweeper {
 public:
  explicit Sweeper(LeftoverSweep& sweep) : sweep_(sweep) {}

  // Removes `name` from the folder as a name; false, with a fault, when it cannot be.
  bool Remove(int folder, const fs::path& shown, const std::string& name, int flags = 0) {
    if (::unlinkat(folder, name.c_str(), flags) == 0 || errno == ENOENT) return true;
    sweep_.faults.push_back("cannot remove " + (shown / name).string() + ": " + std::strerror(errno));
    return false;
  }

  void SweepDataFolder(const fs::path& folder, const std::vector<std::string>& files) {
    if (files.empty()) return;
    // The data folder itself may be a link: where it lives is the player's choice.
    const UniqueFd dir = OpenFolder(AT_FDCWD, folder.c_str(), true);
    if (!dir) return;
    for (const std::string& name : Names(dir.get())) {
      const bool ours = std::any_of(files.begin(), files.end(),
                                    [&](const std::string& file) { return IsTemporaryNameOf(name, file); });
      if (!ours) continue;
      const mode_t kind = KindOf(dir.get(), name);
      if ((kind == S_IFREG || kind == S_IFLNK) && Remove(dir.get(), folder, name)) ++sweep_.temporaryFiles;
    }
  }

  void SweepAlbum(const LocalDeviceGallery::AlbumPlace& place) {
    if (place.base.empty()) return;
    UniqueFd dir = OpenFolder(AT_FDCWD, place.base.c_str(), true);
    // The folders below the base are the game's own: one that is a link is not looked into.
    for (const fs::path& part : place.below) {
      if (!dir) return;
      dir = OpenFolder(dir.get(), part.c_str(), false);
    }
    if (!dir) return;
    const fs::path album = place.base / place.below;
    for (const std::string& name : Names(dir.get())) {
      if (!IsPartialPictureName(name)) continue;
      const mode_t kind = KindOf(dir.get(), name);
      if (kind == S_IFLNK) {
        if (Remove(dir.get(), album, name)) ++sweep_.partialPictures;
      } else if (kind == S_IFDIR && RemovePartialPicture(dir.get(), album, name)) {
        ++sweep_.partialPictures;
      }
    }
  }

 private:
  // The folder goes, with the files in it, only when it holds nothing but regular files: the
  // picture writer never puts anything else there.
  bool RemovePartialPicture(int album, const fs::path& shownAlbum, const std::string& name) {
    const UniqueFd dir = OpenFolder(album, name.c_str(), false);
    if (!dir) return false;
    const std::vector<std::string> inside = Names(dir.get());
    if (!std::all_of(inside.begin(), inside.end(),
                     [&](const std::string& file) { return KindOf(dir.get(), file) == S_IFREG; }))
      return false;
    const fs::path shown = shownAlbum / name;
    for (const std::string& file : inside)
      if (!Remove(dir.get(), shown, file)) return false;
    return Remove(album, shownAlbum, name, AT_REMOVEDIR);
  }

  LeftoverSweep& sweep_;
};

std::string Counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

bool IsPartialPictureName(std::string_view entry) {
  // mkdtemp's six random letters or digits.
  return IsPrefixAndRandom(entry, kPartialPicturePrefix, 6);
}

LeftoverSweep RemoveLeftovers(const LeftoverPlaces& places) {
  LeftoverSweep sweep;
  Sweeper sweeper(sweep);
  if (!places.dataFolder.empty()) sweeper.SweepDataFolder(places.dataFolder, places.atomicFiles);
  for (const LocalDeviceGallery::AlbumPlace& album : places.albums) sweeper.SweepAlbum(album);
  if (sweep.temporaryFiles + sweep.partialPictures > 0)
    LogInfo("removed what an earlier run left half-written: " +
            Counted(sweep.temporaryFiles, "temporary file", "temporary files") + " and " +
            Counted(sweep.partialPictures, "partial picture", "partial pictures"));
  if (!sweep.faults.empty())
    LogWarning(Counted(sweep.faults.size(), "leftover", "leftovers") +
               " of an earlier run stay: " + sweep.faults.front() + (sweep.faults.size() > 1 ? ", ..." : ""));
  return sweep;
}

}  // namespace engine
