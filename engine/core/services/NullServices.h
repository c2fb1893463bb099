#pragma once

#include <memory>

#include "engine/core/services/AdNetwork.h"
#include "engine/core/services/Analytics.h"
#include "engine/core/services/DeviceGallery.h"
#include "engine/core/services/Haptics.h"

namespace engine {

// Services for an engine that has none: every advertisement fails to load with "no fill",
// analytics initialise and drop their events, the gallery refuses to save, nothing vibrates and
// the screen is left to its own timeout. They let the game run (and its rules hold) where no
// outside service exists.
std::unique_ptr<IAdNetwork> MakeNullAdNetwork();
std::unique_ptr<IAnalyticsService> MakeNullAnalytics();
std::unique_ptr<IDeviceGallery> MakeNullDeviceGallery();
std::unique_ptr<IHaptics> MakeNullHaptics();
std::unique_ptr<IScreenAwake> MakeNullScreenAwake();

}  // namespace engine
