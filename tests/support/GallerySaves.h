#pragma once

#include "engine/core/Engine.h"
#include "engine/services/DeviceGallery.h"

namespace testing_support {

// A local gallery installed as the running engine's, so the engine's frames step it.
engine::LocalDeviceGallery& InstallGallery(engine::DeviceGallerySettings settings = {});

// Steps `engine` until `gallery` has run every completion, each frame once the pictures asked
// for are written: the number of frames is then the same on every machine. Answers that number;
// fails the test past a few frames.
int FinishSaves(engine::Engine& engine, engine::LocalDeviceGallery& gallery);

}  // namespace testing_support
