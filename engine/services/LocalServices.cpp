/*
 * Registers factories for the local ad network, analytics and gallery; the services themselves are
 * built only when a factory is called.
 */
#include "engine/services/LocalServices.h"

#include "engine/core/services/Services.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/Analytics.h"
#include "engine/services/DeviceGallery.h"

namespace engine {

void UseLocalServices(const LocalServiceSettings& settings) {
  SetServiceFactories({
      .ads = [] { return std::unique_ptr<IAdNetwork>(std::make_unique<LocalAdNetwork>()); },
      .analytics =
          [] {
            // The data folder is read from the current engine when this runs, not at registration.
            return std::unique_ptr<IAnalyticsService>(std::make_unique<LocalAnalytics>(DefaultAnalyticsSettings()));
          },
      .gallery =
          [pictures = settings.picturesFolder, lockstep = settings.galleryLockstep] {
            // The captures are copies, since `settings` may be gone by then.
            DeviceGallerySettings gallery;
            gallery.picturesFolder = pictures;
            gallery.lockstep = lockstep;
            return std::unique_ptr<IDeviceGallery>(std::make_unique<LocalDeviceGallery>(gallery));
          },
  });
}

}  // namespace engine
