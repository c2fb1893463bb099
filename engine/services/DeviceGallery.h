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
};

// The desktop stand-in: albums are folders under `<dataDir>/Pictures/`; there is no
// settings page to open.
class LocalDeviceGallery : public IDeviceGallery {
 public:
  static constexpr const char* kPermissionKey = "DeviceGalleryPermission";

  explicit LocalDeviceGallery(DeviceGallerySettings settings = {}) : settings_(settings) {}

  GalleryPermission CheckPermission() override;
  bool CanOpenSettings() override { return false; }
  void OpenSettings() override {}
  void SaveImageToGallery(const Texture& texture, const std::string& album, const std::string& fileName,
                          SaveCompletion onComplete = nullptr) override;

  // The folder of `album`; empty when the name could leave the pictures folder or is not a
  // portable file name.
  static std::filesystem::path AlbumFolder(const std::filesystem::path& dataDir, const std::string& album);
  // A name valid on every desktop file system, taken as one path component.
  static bool IsPortableFileName(const std::string& name);

 private:
  GalleryPermission RequestPermission();
  DeviceGallerySettings settings_;
};

}  // namespace engine
