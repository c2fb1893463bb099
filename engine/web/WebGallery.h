#pragma once

#include <functional>
#include <vector>

#include "engine/core/services/DeviceGallery.h"

namespace engine {

// The device gallery in a browser: saving a picture offers it as a PNG download named after it
// (the album is the download's prefix). The browser asks nothing, so the permission is granted;
// there is no settings page to open. The completion comes at the next frame step, as on the
// desktop.
class WebGallery final : public IDeviceGallery {
 public:
  GalleryPermission CheckPermission() override { return GalleryPermission::Granted; }
  bool CanOpenSettings() override { return false; }
  void OpenSettings() override {}
  void SaveImageToGallery(const Texture& texture, const std::string& album, const std::string& fileName,
                          SaveCompletion onComplete = nullptr) override;
  void Pump() override;

 private:
  std::vector<std::function<void()>> done_;
};

}  // namespace engine
