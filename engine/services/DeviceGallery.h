#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Graphics.h"

namespace engine {

enum class GalleryPermission { Denied, Granted, ShouldAsk };

// The device's photo gallery as the game sees it: the permission to write images, the
// application's page in the system settings, and saving a texture into an album.
class IDeviceGallery {
 public:
  // Receives whether the picture was written and the written file's path.
  using SaveCompletion = std::function<void(bool success, const std::string& path)>;

  virtual ~IDeviceGallery() = default;
  virtual GalleryPermission CheckPermission() = 0;
  virtual bool CanOpenSettings() = 0;
  virtual void OpenSettings() = 0;
  // Encodes the whole texture as PNG under `fileName` + ".png" in `album`. The permission is
  // requested first; when it is not granted nothing is written and `onComplete` never runs.
  // Where the album's folders are links rather than folders, the save fails and nothing is
  // written through them.
  virtual void SaveImageToGallery(const Texture& texture, const std::string& album, const std::string& fileName,
                                  SaveCompletion onComplete = nullptr) = 0;
};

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

// The running engine's device gallery: the local one unless another was installed.
IDeviceGallery& DeviceGallery();
void InstallDeviceGallery(std::unique_ptr<IDeviceGallery> gallery);

}  // namespace engine
