#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/services/AdNetwork.h"
#include "frame/MonoSingleton.h"

// The game's only door to the ad network: consent at start-up, one banner, one interstitial
// and one rewarded advertisement, each loaded again after use, and the reward handed to the
// game in the manager's frame step.
class ADXManager : public MonoSingleton<ADXManager> {
 public:
  // What a caller's failure action tells the player when no rewarded ad is ready.
  static constexpr const char* kNoAdsMessage = "Currently, there are no ads available. Please try again later.";

  // Reads the account ids from the services configuration; a missing or bad one is logged as
  // an error and the game runs without advertisements.
  ADXManager();

  std::string ADX_APP_ID;
  std::string adxBannerAdUnitId;
  std::string adxInterstitialAdUnitId;
  std::string adxRewardedAdUnitId;

 private:
  bool isInitalize_ = false;

 public:
  std::shared_ptr<engine::IBannerAd> bannerAd;
  std::shared_ptr<engine::IInterstitialAd> interstitialAd;
  std::shared_ptr<engine::IRewardedAd> rewardedAd;
  std::function<void()> onReward;
  bool isEarnedReward = false;

  // Consent handling is complete (or advertising is off for want of a configuration).
  bool isInitalize() const { return isInitalize_; }
  // Why advertising is off; empty when the configuration is valid.
  const std::string& configError() const { return configError_; }

  void Initalize() override;
  void Reset() override {}

  // Tells the network which of the game's own advertisements are no longer worth showing: the
  // chapters the player has finished, and the gallery once every chapter is.
  void ExcludeFinishedContent();
  void LoadBannerAd();
  void LoadInterstitialAd();
  void LoadRewardedAd();
  void ShowInterstitialAd();
  // `onReward` runs later, in a frame step after the reward; `onFailed` runs before this
  // returns when no advertisement is ready.
  void ShowRewardedAd(std::function<void()> onReward, std::function<void()> onFailed);

  void onADXConsentCompleted(const std::string& consentState);

  void BannerAd_OnAdLoaded();
  void BannerAd_OnAdFailedToLoad(int errorCode);
  void BannerAd_OnAdClicked();
  void InterstitialAd_OnAdLoaded();
  void InterstitialAd_OnAdFailedToLoad(int errorCode);
  void InterstitialAd_OnAdClicked();
  void InterstitialAd_OnAdShown();
  void InterstitialAd_OnAdClosed();
  void InterstitialAd_OnAdFailedToShow();
  void RewardedAd_OnRewardedAdLoaded();
  void RewardedAd_OnRewardedAdFailedToLoad(int errorCode);
  void RewardedAd_OnRewardedAdShown();
  void RewardedAd_OnRewardedAdClicked();
  void RewardedAd_OnRewardedAdFailedToShow();
  void RewardedAd_OnRewardedAdEarnedReward();
  void RewardedAd_OnRewardedAdClosed();

 protected:
  void OnFrame() override;

 private:
  bool AdsAvailable() const { return isInitalize_ && configError_.empty(); }
  std::string configError_;
};
