/*
 * Checks names and permission on the calling thread, hands each picture to a writer thread and
 * reports the result from Pump. A save is an entry in `pending_` with its own id; the writer's
 * outcomes, and refusals that never reach the writer, are matched to the entry by that id. Only
 * Pump runs completions, from the front of the list, so an entry without an outcome holds back
 * those behind it.
 */
#include "engine/services/DeviceGallery.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <string_view>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/SafeFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// These values are stored in the preferences, so changing them would misread answers already
// given.
constexpr int kDenied = 0;
constexpr int kGranted = 1;
constexpr const char* kPicturesFolder = "Pictures";

// Only the part before the first dot counts, in any letter case: "con.tar.png" gives "CON" and is
// reserved, as is "lpt1", while "COM0" and "COM10" pass.
bool IsReservedDeviceName(std::string_view name) {
  std::string stem(name.substr(0, name.find('.')));
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static constexpr std::array<std::string_view, 4> kPlain{"CON", "PRN", "AUX", "NUL"};
  if (std::find(kPlain.begin(), kPlain.end(), stem) != kPlain.end()) return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' && stem[3] <= '9';
}
}  // namespace

bool LocalDeviceGallery::IsPortableFileName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name == "." || name == "..") return false;
  if (name.back() == '.' || name.back() == ' ') return false;
  // Read as unsigned so that the bytes of non-ASCII UTF-8 letters, 0x80 and up, do not turn
  // negative and fall under the `< 0x20` test.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos)
      return false;
  return !IsReservedDeviceName(name);
}

fs::path LocalDeviceGallery::AlbumFolder(const fs::path& dataDir, const std::string& album,
                                         const fs::path& picturesFolder) {
  if (!IsPortableFileName(album)) return {};
  if (!picturesFolder.empty()) return picturesFolder / album;
  if (dataDir.empty()) return {};
  return dataDir / kPicturesFolder / album;
}

LocalDeviceGallery::AlbumPlace LocalDeviceGallery::PlaceOfAlbum(const fs::path& dataDir, const std::string& album,
                                                                const fs::path& picturesFolder) {
  // AlbumFolder serves as the check here, and `base / below` must stay the path it returns. With
  // dataDir "/d" and album "Trip" the parts are "/d" and "Pictures/Trip"; with picturesFolder "/p"
  // they are "/p" and "Trip".
  if (AlbumFolder(dataDir, album, picturesFolder).empty()) return {};
  if (!picturesFolder.empty()) return {picturesFolder, fs::path(album)};
  return {dataDir, fs::path(kPicturesFolder) / album};
}

LocalDeviceGallery::LocalDeviceGallery(DeviceGallerySettings settings) : settings_(std::move(settings)) {}

// The writer finishes what it was given before its thread ends; the completions are dropped
// with the list.
LocalDeviceGallery::~LocalDeviceGallery() = default;

GalleryPermission LocalDeviceGallery::CheckPermission() {
  Prefs& prefs = Engine::Current().prefs();
  // A stored answer wins over the settings, and any value but kGranted reads as denied.
  if (prefs.HasKey(kPermissionKey))
    return prefs.GetInt(kPermissionKey) == kGranted ? GalleryPermission::Granted : GalleryPermission::Denied;
  return settings_.permission;
}

GalleryPermission LocalDeviceGallery::RequestPermission() {
  GalleryPermission answer = CheckPermission();
  if (answer != GalleryPermission::ShouldAsk) return answer;
  answer = settings_.playerAllows ? GalleryPermission::Granted : GalleryPermission::Denied;
  Engine::Current().prefs().SetInt(kPermissionKey, answer == GalleryPermission::Granted ? kGranted : kDenied);
  return answer;
}

void LocalDeviceGallery::SaveImageToGallery(const Texture& texture, const std::string& album,
                                            const std::string& fileName, SaveCompletion onComplete) {
  // Without permission no entry is made, so `onComplete` is never called.
  if (RequestPermission() != GalleryPermission::Granted) return;
  const std::uint64_t id = nextId_++;
  // Added before the checks below, since Refuse finds the entry by its id.
  pending_.push_back({id, std::move(onComplete), std::nullopt, false});
  Engine& engine = Engine::Current();
  const std::string name = fileName + ".png";
  // An empty `fileName` is tested by itself because ".png" would pass as a portable name. The
  // limit of 200 bytes includes the extension here, leaving 196 for `fileName`.
  if (AlbumFolder(engine.config().dataDir, album, settings_.picturesFolder).empty() || fileName.empty() ||
      !IsPortableFileName(name)) {
    LogWarning("device gallery: refused to save \"" + name + "\" into album \"" + album + "\"");
    return Refuse(id, {});
  }
  Platform* platform = engine.platform();
  if (!platform) return Refuse(id, {});
  // The data folder and the pictures folder may be links of the player's choosing; the
  // folders below them are the game's own and must be real ones, so a link planted there never
  // takes a picture elsewhere.
  AlbumPlace place = PlaceOfAlbum(engine.config().dataDir, album, settings_.picturesFolder);
  PictureJob job;
  job.base = std::move(place.base);
  job.below = std::move(place.below);
  job.name = name;
  job.codec = &platform->codec();
  const fs::path file = job.base / job.below / name;
  try {
    if (!writer_) writer_ = std::make_unique<PictureWriter>();
    // Decoded again here, on the main thread, if the texture let its pixels go once the
    // renderer had them: the worker gets a copy of its own.
    const std::shared_ptr<const Bitmap> pixels = texture.pixels();
    if (!pixels) return Refuse(id, "cannot write " + file.string() + ": its pixels cannot be read again");
    job.pixels = *pixels;
    writer_->Submit(id, std::move(job));
  } catch (const std::exception& e) {
    // An exception becomes an outcome too; an entry left without one would block every later
    // completion.
    Refuse(id, "cannot write " + file.string() + ": " + e.what());
  }
}

void LocalDeviceGallery::Refuse(std::uint64_t id, std::string warning) {
  for (PendingSave& save : pending_)
    if (save.id == id) save.outcome = PictureOutcome{false, {}, std::move(warning)};
}

void LocalDeviceGallery::Pump() {
  if (pending_.empty()) return;
  if (writer_) {
    if (settings_.lockstep) writer_->WaitUntilIdle();
    for (auto& [id, outcome] : writer_->TakeFinished())
      for (PendingSave& save : pending_)
        if (save.id == id) save.outcome = std::move(outcome);
  }
  // Taken off the list before it runs: a completion may start another save.
  while (!pending_.empty() && pending_.front().seenByPump && pending_.front().outcome) {
    PendingSave save = std::move(pending_.front());
    pending_.pop_front();
    if (!save.outcome->warning.empty()) LogWarning("device gallery: " + save.outcome->warning);
    if (save.onComplete) save.onComplete(save.outcome->saved, save.outcome->file.string());
  }
  // Marked after the loop, so an entry completes at the earliest in the Pump after the one that
  // first sees it. A save started by a completion above is still unmarked there, which keeps the
  // loop from running on into it.
  for (PendingSave& save : pending_) save.seenByPump = true;
}

void LocalDeviceGallery::WaitUntilWritten() {
  if (writer_) writer_->WaitUntilIdle();
}

}  // namespace engine
