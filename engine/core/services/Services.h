#pragma once

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/services/AdNetwork.h"
#include "engine/core/services/Analytics.h"
#include "engine/core/services/DeviceGallery.h"
#include "engine/core/services/Haptics.h"

namespace engine {

// The running engine's outside services. Each is the one installed for this engine, or else
// the one the process's factory makes on first use; with neither, a stand-in that does
// nothing (loads fail, events are dropped, saving is refused) and says so once in the log.
IAdNetwork& Ads();
IAnalyticsService& Analytics();
IDeviceGallery& DeviceGallery();
// The device's vibration and its screen's wake hold. Without either, the device has none: no
// vibration, the screen's own timeout; that is no fault, and nothing is logged.
IHaptics& Haptics();
IScreenAwake& ScreenAwake();

// Replace a service of the running engine; done at start-up, before the game reaches it.
void InstallAdNetwork(std::unique_ptr<IAdNetwork> network);
void InstallAnalytics(std::unique_ptr<IAnalyticsService> service);
void InstallDeviceGallery(std::unique_ptr<IDeviceGallery> gallery);
void InstallHaptics(std::unique_ptr<IHaptics> haptics);
void InstallScreenAwake(std::unique_ptr<IScreenAwake> screenAwake);

// What every engine of this process makes when the game first asks for a service that was
// not installed, as the program picks its backend; set once at start-up.
struct ServiceFactories {
  std::function<std::unique_ptr<IAdNetwork>()> ads;
  std::function<std::unique_ptr<IAnalyticsService>()> analytics;
  std::function<std::unique_ptr<IDeviceGallery>()> gallery;
  // None by default: a device without either is the usual case.
  std::function<std::unique_ptr<IHaptics>()> haptics{};
  std::function<std::unique_ptr<IScreenAwake>()> screenAwake{};
};
void SetServiceFactories(ServiceFactories factories);

// Owns the services of one engine and runs their frame steps. It lives on a root object among
// the survivors of scene changes, so the services end with the engine.
class ServiceHost : public Component {
 public:
  static constexpr const char* kObjectName = "EngineServices";

  std::unique_ptr<IAdNetwork> ads;
  std::unique_ptr<IAnalyticsService> analytics;
  std::unique_ptr<IDeviceGallery> gallery;
  std::unique_ptr<IHaptics> haptics;
  std::unique_ptr<IScreenAwake> screenAwake;

 protected:
  void OnFrame() override;
};

}  // namespace engine
