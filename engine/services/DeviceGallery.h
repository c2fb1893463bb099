#pragma once

#include <filesystem>
#include <string>

#include "engine/core/services/DeviceGallery.h"

namespace engine {

struct DeviceGallerySettings {
  // What the system answers before the player was ever asked.
  GalleryPermission permission = GalleryPermission::Granted;
  // The player's answer when asked (only with ShouldAsk); remembered in the preferences.
  bool playerAllows = true;
  // The folder the albums are folders of, such as the user's pictures folder; it may be a link
  // (where it lives is the player's choice). Empty: `<dataDir>/Pictures`.
  std::filesystem::path picturesFolder{};
};

// The desktop stand-in: albums are folders under the pictures folder (by default
// `<dataDir>/Pictures/`); there is no settings page to open. The completion of a save names
// the file written.
class LocalDeviceGallery : public IDeviceGallery {
 public:
  static constexpr const char* kPermissionKey = "DeviceGalleryPermission";

  explicit LocalDeviceGallery(DeviceGallerySettings settings = {}) : settings_(settings) {}

  GalleryPermission CheckPermission() override;
  bool CanOpenSettings() override { return false; }
  void OpenSettings() override {}
  void SaveImageToGallery(const Texture& texture, const std::string& album, const std::string& fileName,
                          SaveCompletion onComplete = nullptr) override;

  // The folder of `album` under `picturesFolder`, or under `<dataDir>/Pictures` when that is
  // empty; empty when the name could leave the pictures folder or is not a portable file name.
  static std::filesystem::path AlbumFolder(const std::filesystem::path& dataDir, const std::string& album,
                                           const std::filesystem::path& picturesFolder = {});
  // A name valid on every desktop file system, taken as one path component.
  static bool IsPortableFileName(const std::string& name);

 private:
  GalleryPermission RequestPermission();
  DeviceGallerySettings settings_;
};

}  // namespace engine
