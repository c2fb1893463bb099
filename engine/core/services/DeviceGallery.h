#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Graphics.h"

namespace engine {

enum class GalleryPermission { Denied, Granted, ShouldAsk };

// The device's photo gallery as the game sees it: the permission to write images, the
// application's page in the system settings, and saving a texture into an album. Saving does
// not hold the frame: the picture is written in the background and its completion comes in a
// later frame, on the main thread, from the gallery's frame step.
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
  // written through them. The texture is copied before the call returns, so it may go at
  // once; `onComplete` never runs during the call, but from Pump in a later frame.
  virtual void SaveImageToGallery(const Texture& texture, const std::string& album, const std::string& fileName,
                                  SaveCompletion onComplete = nullptr) = 0;
  // The gallery's frame step: runs the completions of the saves that have finished.
  virtual void Pump() {}
};

}  // namespace engine
