/*
 * Gives the game its outside services through one component on an object of the persistent scene.
 * The first call of a getter creates that host if needed and fills the service's slot, from the
 * installed factory or else with a null service; later calls return the same one. The host's frame
 * step pumps the services that deliver results later.
 */
#include "engine/core/services/Services.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/services/NullServices.h"

namespace engine {

namespace {
Handle<ServiceHost> host;
// A local static is built on first use, so factories can be set before any other set-up here has
// run.
ServiceFactories& Factories() {
  static ServiceFactories factories;
  return factories;
}

ServiceHost& Host() {
  // A host that has been destroyed is replaced by a new one with empty slots, which are then
  // filled afresh.
  if (ServiceHost* live = host.get()) return *live;
  SceneObject& object = Scenes().persistentScene().CreateObject(ServiceHost::kObjectName);
  // The services go on while their full-screen views hold the game.
  object.SetOverlay(0);
  host = &object.AddComponent<ServiceHost>();
  return *host;
}

// A null `what` is a service a device may well lack: its stand-in is no fault to report.
template <class T>
T& Provide(std::unique_ptr<T>& slot, const std::function<std::unique_ptr<T>()>& factory,
           std::unique_ptr<T> (*fallback)(), const char* what) {
  // A factory may return null; the fallback then fills the slot, so the factory is not tried again
  // and the warning comes once per host.
  if (!slot && factory) slot = factory();
  if (!slot) {
    if (what) LogWarning(std::string("no ") + what + " is installed: the game runs without one");
    slot = fallback();
  }
  return *slot;
}
}  // namespace

void ServiceHost::OnFrame() {
  // Only slots already filled are pumped; the frame step creates no service.
  if (ads) ads->Pump();
  if (analytics) analytics->Pump();
  if (gallery) gallery->Pump();
}

IAdNetwork& Ads() {
  ServiceHost& h = Host();
  return Provide(h.ads, Factories().ads, &MakeNullAdNetwork, "ad network");
}

IAnalyticsService& Analytics() {
  ServiceHost& h = Host();
  return Provide(h.analytics, Factories().analytics, &MakeNullAnalytics, "analytics service");
}

IDeviceGallery& DeviceGallery() {
  ServiceHost& h = Host();
  return Provide(h.gallery, Factories().gallery, &MakeNullDeviceGallery, "device gallery");
}

IHaptics& Haptics() {
  ServiceHost& h = Host();
  return Provide(h.haptics, Factories().haptics, &MakeNullHaptics, nullptr);
}

IScreenAwake& ScreenAwake() {
  ServiceHost& h = Host();
  return Provide(h.screenAwake, Factories().screenAwake, &MakeNullScreenAwake, nullptr);
}

// Replacing a service destroys the previous one, so references obtained from the getter before
// must not be used after. Installing null empties the slot, and the next getter call fills it
// again.
void InstallAdNetwork(std::unique_ptr<IAdNetwork> network) { Host().ads = std::move(network); }
void InstallAnalytics(std::unique_ptr<IAnalyticsService> service) { Host().analytics = std::move(service); }
void InstallDeviceGallery(std::unique_ptr<IDeviceGallery> gallery) { Host().gallery = std::move(gallery); }
void InstallHaptics(std::unique_ptr<IHaptics> haptics) { Host().haptics = std::move(haptics); }
void InstallScreenAwake(std::unique_ptr<IScreenAwake> screenAwake) { Host().screenAwake = std::move(screenAwake); }

// Affects only slots still empty; a service already provided stays.
void SetServiceFactories(ServiceFactories factories) { Factories() = std::move(factories); }

}  // namespace engine
