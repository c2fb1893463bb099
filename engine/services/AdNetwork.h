#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/services/AdNetwork.h"

namespace engine {

enum class ConsentPromptMode { ByRegion, Always, Never };

struct AdNetworkSettings {
  // Share of loads that get an advertisement, spread evenly; 0: every load fails with NoFill.
  float fill = 1;
  // Game seconds from a load request to its result.
  float latencySeconds = 0.5f;
  ConsentPromptMode consentPrompt = ConsentPromptMode::ByRegion;
  // Game seconds a rewarded advertisement must stay on screen to earn its reward.
  float rewardSeconds = 5;
  // Text resource listing the house advertisements.
  std::string inventory = "Config/house_ads";
};

// Reads "fill=F,latency=S" (also "consent=region|on|off" and "reward=S"), keys in any order,
// each at most once; keys left out keep their defaults. On bad text: nothing, and `error` says why.
std::optional<AdNetworkSettings> ParseAdNetworkSettings(std::string_view text, std::string* error);

// The local stand-in for an ad network: house advertisements for the game's own content,
// drawn as overlays among the survivors of scene changes, never fetched.
class LocalAdNetwork : public IAdNetwork {
 public:
  explicit LocalAdNetwork(AdNetworkSettings settings = {});
  ~LocalAdNetwork() override;
  LocalAdNetwork(const LocalAdNetwork&) = delete;
  LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

  void SetLoggingEnabled(bool enabled) override;
  void Initialize(const AdConfiguration& configuration,
                  std::function<void(std::string consentState)> onConsentCompleted) override;
  std::shared_ptr<IBannerAd> CreateBanner(std::string adUnitId, AdSize size, AdPosition position) override;
  std::shared_ptr<IInterstitialAd> CreateInterstitial(std::string adUnitId) override;
  std::shared_ptr<IRewardedAd> CreateRewarded(std::string adUnitId) override;
  void Pump() override;
  void SetExcludedTopics(std::vector<std::string> topics) override;

  const AdNetworkSettings& settings() const { return settings_; }
  // The preferences key that remembers the player's answer to the consent prompt.
  static constexpr const char* kConsentKey = "ads.consent";

  struct Core;

 private:
  AdNetworkSettings settings_;
  std::shared_ptr<Core> core_;
};

}  // namespace engine
