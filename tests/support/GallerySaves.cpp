/*
 * Installs a local gallery for a test and steps the engine until its saves have completed.
 */
#include "support/GallerySaves.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "engine/core/services/Services.h"
#include "support/TestEngine.h"

namespace testing_support {

engine::LocalDeviceGallery& InstallGallery(engine::DeviceGallerySettings settings) {
  auto gallery = std::make_unique<engine::LocalDeviceGallery>(std::move(settings));
  // The reference is taken before the move; the installed service owns the object afterwards.
  engine::LocalDeviceGallery& installed = *gallery;
  engine::InstallDeviceGallery(std::move(gallery));
  return installed;
}

int FinishSaves(engine::Engine& engine, engine::LocalDeviceGallery& gallery) {
  constexpr int kMostFrames = 4;
  int frames = 0;
  while (gallery.pendingSaves() > 0) {
    // Four frames may run; saves still pending after the fourth fail the test and end the loop.
    if (frames == kMostFrames) {
      ADD_FAILURE() << gallery.pendingSaves() << " saves still without completion after " << frames << " frames";
      break;
    }
    gallery.WaitUntilWritten();
    engine.Step(kFixedFrame);
    ++frames;
  }
  return frames;
}

}  // namespace testing_support
