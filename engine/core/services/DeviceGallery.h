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

}  // namespace engine
