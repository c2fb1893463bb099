#pragma once

#include <filesystem>

namespace engine {

struct LocalServiceSettings {
  // Where the gallery's albums go; empty: `<dataDir>/Pictures`.
  std::filesystem::path picturesFolder{};
  // The gallery's saves end a fixed number of frames after they start (see
  // DeviceGallerySettings::lockstep): for scripted play.
  bool galleryLockstep = false;
};

// Makes the local stand-ins the services every engine of this process gets unless another is
// installed: the house-ad network with default settings, analytics written to the data
// folder, and the gallery's albums as folders of the pictures folder.
void UseLocalServices(const LocalServiceSettings& settings = {});

}  // namespace engine
