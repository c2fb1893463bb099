#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/Analytics.h"

namespace engine {

// The running engine's ad network: the local house-ad network with default settings unless
// another was installed.
IAdNetwork& Ads();
// The running engine's analytics service: the local one writing to the data folder unless
// another was installed.
IAnalyticsService& Analytics();

// Replace the service for the running engine; done at start-up, before the game reaches it.
void InstallAdNetwork(std::unique_ptr<IAdNetwork> network);
void InstallAnalytics(std::unique_ptr<IAnalyticsService> service);

// Owns the services of one engine and runs their frame steps. It lives on a root object among
// the survivors of scene changes, so the services end with the engine.
class ServiceHost : public Component {
 public:
  static constexpr const char* kObjectName = "EngineServices";

  std::unique_ptr<IAdNetwork> ads;
  std::unique_ptr<IAnalyticsService> analytics;

 protected:
  void OnFrame() override;
};

}  // namespace engine
