/*
 * Replaces the engine's ad network in tests by counting calls and keeping each ad it creates. The
 * code under test receives ads from the Create functions, while the test reaches the same objects
 * through the three lists, in creation order, to set their state and raise their events.
 * Initialize stores its callback without calling it, so the test also decides when consent
 * completes.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/AdNetwork.h"

namespace testing_support {

// An ad network whose advertisements do only what the test tells them: events are raised by
// the test itself (`ad->onAdLoaded.Invoke()`), so their moment is exact.
class FakeAdNetwork : public engine::IAdNetwork {
 public:
  struct Banner : engine::IBannerAd {
    std::string adUnitId;
    engine::AdSize size;
    engine::AdPosition position = engine::AdPosition::Top;
    int loads = 0;
    // Destroy only sets this flag; the banner stays in the list so that it can still be inspected.
    bool destroyed = false;
    void Load() override { ++loads; }
    void Destroy() override { destroyed = true; }
  };
  // One template serves both full-screen kinds. Load only counts the request, so a test has to set
  // loaded itself before IsLoaded reports true.
  template <class Interface>
  struct FullScreen : Interface {
    std::string adUnitId;
    int loads = 0;
    int shows = 0;
    bool loaded = false;
    void Load() override { ++loads; }
    bool IsLoaded() const override { return loaded; }
    void Show() override {
      ++shows;
      // Showing uses the ad up: loaded must be set again before the next show.
      loaded = false;
    }
  };
  using Interstitial = FullScreen<engine::IInterstitialAd>;
  using Rewarded = FullScreen<engine::IRewardedAd>;

  bool loggingEnabled = true;
  int initializeCalls = 0;
  engine::AdConfiguration configuration;
  // Empty until Initialize runs, and calling an empty std::function throws. A second Initialize
  // replaces the stored callback.
  std::function<void(std::string)> onConsentCompleted;
  std::vector<std::shared_ptr<Banner>> banners;
  std::vector<std::shared_ptr<Interstitial>> interstitials;
  std::vector<std::shared_ptr<Rewarded>> rewardeds;

  void SetLoggingEnabled(bool enabled) override { loggingEnabled = enabled; }
  void Initialize(const engine::AdConfiguration& config, std::function<void(std::string)> callback) override {
    ++initializeCalls;
    configuration = config;
    onConsentCompleted = std::move(callback);
  }
  std::shared_ptr<engine::IBannerAd> CreateBanner(std::string adUnitId, engine::AdSize size,
                                                  engine::AdPosition position) override {
    auto banner = std::make_shared<Banner>();
    banner->adUnitId = std::move(adUnitId);
    banner->size = size;
    banner->position = position;
    // The list shares ownership with the caller, so the counters can still be read after the code
    // under test has dropped its pointer.
    banners.push_back(banner);
    return banner;
  }
  std::shared_ptr<engine::IInterstitialAd> CreateInterstitial(std::string adUnitId) override {
    auto ad = std::make_shared<Interstitial>();
    ad->adUnitId = std::move(adUnitId);
    interstitials.push_back(ad);
    return ad;
  }
  std::shared_ptr<engine::IRewardedAd> CreateRewarded(std::string adUnitId) override {
    auto ad = std::make_shared<Rewarded>();
    ad->adUnitId = std::move(adUnitId);
    rewardeds.push_back(ad);
    return ad;
  }
  void Pump() override {}

  // Two banners created and one destroyed give 1, which exposes a banner replaced without being
  // destroyed.
  int liveBanners() const {
    int n = 0;
    for (auto& b : banners) n += b->destroyed ? 0 : 1;
    return n;
  }
};

}  // namespace testing_support
