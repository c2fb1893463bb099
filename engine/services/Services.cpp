/*
 * Keeps the ad network and the analytics service on one host component, made when first needed.
 * Asking for a service that is not set builds the local default. Installing one destroys the
 * service held before, so references to that one must not be kept.
 */
#include "engine/services/Services.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
Handle<ServiceHost> host;

ServiceHost& Host() {
  if (ServiceHost* live = host.get()) return *live;
  SceneObject& object = Scenes().persistentScene().CreateObject(ServiceHost::kObjectName);
  // The services go on while their full-screen views hold the game.
  object.SetOverlay(0);
  host = &object.AddComponent<ServiceHost>();
  return *host;
}
}  // namespace

// Either service may still be unset, as nothing creates it before it is asked for or installed.
void ServiceHost::OnFrame() {
  if (ads) ads->Pump();
  if (analytics) analytics->Pump();
}

IAdNetwork& Ads() {
  ServiceHost& h = Host();
  if (!h.ads) h.ads = std::make_unique<LocalAdNetwork>();
  return *h.ads;
}

IAnalyticsService& Analytics() {
  ServiceHost& h = Host();
  if (!h.analytics) h.analytics = std::make_unique<LocalAnalytics>(DefaultAnalyticsSettings());
  return *h.analytics;
}

void InstallAdNetwork(std::unique_ptr<IAdNetwork> network) { Host().ads = std::move(network); }

void InstallAnalytics(std::unique_ptr<IAnalyticsService> service) { Host().analytics = std::move(service); }

}  // namespace engine
