#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/services/DeviceGallery.h"
#include "engine/services/PictureWriter.h"

namespace engine {

struct DeviceGallerySettings {
  // What the system answers before the player was ever asked.
  GalleryPermission permission = GalleryPermission::Granted;
  // The player's answer when asked (only with ShouldAsk); remembered in the preferences.
  bool playerAllows = true;
  // The folder the albums are folders of, such as the user's pictures folder; it may be a link
  // (where it lives is the player's choice). Empty: `<dataDir>/Pictures`.
  std::filesystem::path picturesFolder{};
  // Each frame step first waits for the pictures being written, so that a save's completion
  // comes the same number of frames after it on every machine, however slow: for scripted
  // play, which must see the same frames wherever it runs. The writing itself stays off the
  // main thread.
  bool lockstep = false;
};

// The desktop stand-in: albums are folders under the pictures folder (by default
// `<dataDir>/Pictures/`); there is no settings page to open. A picture never replaces another:
// a name already taken gets " (2)", " (3)", ... before its extension, and the completion of a
// save names the file written.
//
// A save copies the pixels and hands them to a writer thread of the gallery's own, started
// with the first save; the frame goes on meanwhile. Completions run from Pump, in the order the
// saves were asked, never from the frame step that first finds them pending (it may share the
// frame of the call). Ending the gallery finishes the pictures still being written and drops
// their completions. The platform's codec must outlive the gallery.
class LocalDeviceGallery : public IDeviceGallery {
 public:
  static constexpr const char* kPermissionKey = "DeviceGalleryPermission";

  explicit LocalDeviceGallery(DeviceGallerySettings settings = {});
  ~LocalDeviceGallery() override;

  GalleryPermission CheckPermission() override;
  bool CanOpenSettings() override { return false; }
  void OpenSettings() override {}
  void SaveImageToGallery(const Texture& texture, const std::string& album, const std::string& fileName,
                          SaveCompletion onComplete = nullptr) override;
  void Pump() override;

  // Saves whose completion has not run yet.
  std::size_t pendingSaves() const { return pending_.size(); }
  // Blocks until every picture asked for so far is written (their completions still wait for
  // Pump), so a test can step a known number of frames instead of watching a clock.
  void WaitUntilWritten();

  // The folder of `album` under `picturesFolder`, or under `<dataDir>/Pictures` when that is
  // empty; empty when the name could leave the pictures folder or is not a portable file name.
  static std::filesystem::path AlbumFolder(const std::filesystem::path& dataDir, const std::string& album,
                                           const std::filesystem::path& picturesFolder = {});
  // Where the pictures of `album` go, as a PictureJob takes it: the folder that may be a link
  // of the player's choosing, and the game's own folders below it. Empty when AlbumFolder is.
  struct AlbumPlace {
    std::filesystem::path base;
    std::filesystem::path below;
  };
  static AlbumPlace PlaceOfAlbum(const std::filesystem::path& dataDir, const std::string& album,
                                 const std::filesystem::path& picturesFolder = {});
  // A name valid on every desktop file system, taken as one path component.
  static bool IsPortableFileName(const std::string& name);

 private:
  struct PendingSave {
    std::uint64_t id = 0;
    SaveCompletion onComplete;
    std::optional<PictureOutcome> outcome;
    bool seenByPump = false;  // a frame step has passed since the call
  };
  GalleryPermission RequestPermission();
  // A save that ends before it reaches the writer; reported from Pump like any other.
  void Refuse(std::uint64_t id, std::string warning);

  DeviceGallerySettings settings_;
  std::uint64_t nextId_ = 1;
  // Main thread only.
  std::deque<PendingSave> pending_;
  std::unique_ptr<PictureWriter> writer_;
};

}  // namespace engine
