/*
 * Loads and shows banner, interstitial and rewarded advertisements through the engine's ad
 * network. The constructor reads the unit ids, Initalize starts the network, and the consent
 * callback then loads the first interstitial and rewarded ads; closing either one loads its
 * successor. A reward passes through two steps: the network's event sets a flag, and OnFrame runs
 * the caller's action. Without a usable configuration the start-up still completes, only without
 * advertisements.
 */
#include "services/ADXManager.h"

#include <string>
#include <vector>

#include "data/BaseTable.h"
#include "data/CardBacks.h"
#include "data/DataManager.h"
#include "data/UserData.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/services/Services.h"
#include "services/ServicesConfig.h"

namespace {
// Handlers reach the manager through a handle: an event after its end does nothing.
auto Bind(ADXManager& manager, void (ADXManager::*handler)()) {
  // The handle is captured, not the reference, and looked up again at each event, so the
  // subscription does not keep a pointer to a manager that is gone.
  return [self = engine::Handle<ADXManager>(&manager), handler] {
    if (ADXManager* m = self.get()) (m->*handler)();
  };
}

auto Bind(ADXManager& manager, void (ADXManager::*handler)(int)) {
  return [self = engine::Handle<ADXManager>(&manager), handler](int code) {
    if (ADXManager* m = self.get()) (m->*handler)(code);
  };
}
}  // namespace

ADXManager::ADXManager() {
  // Without a running engine no configuration is read and the unit ids stay as they were declared.
  if (!engine::Engine::CurrentOrNull()) return;
  // The reason for a failure is kept in configError_, which Initalize later tests to decide
  // whether to start the network at all.
  std::optional<ServicesConfig> config = LoadServicesConfig(&configError_);
  if (!config) {
    engine::LogError(configError_ + "; the game runs without advertisements");
    return;
  }
  ADX_APP_ID = config->adxAppId;
  adxBannerAdUnitId = config->bannerAdUnitId;
  adxInterstitialAdUnitId = config->interstitialAdUnitId;
  adxRewardedAdUnitId = config->rewardedAdUnitId;
}

void ADXManager::Initalize() {
  if (!configError_.empty()) {
    // Nothing to wait for: the start-up goes on without advertisements.
    isInitalize_ = true;
    return;
  }
  engine::IAdNetwork& network = engine::Ads();
  network.SetLoggingEnabled(false);
  engine::AdConfiguration configuration;
  configuration.appId = ADX_APP_ID;
  configuration.testDeviceIds = {""};
  configuration.consentMode = engine::AdConsentMode::LocationBased;
  // The answer arrives through a callback, so isInitalize_ is not yet set by this path when
  // Initalize returns, unless the network calls back at once.
  network.Initialize(configuration, [self = engine::Handle<ADXManager>(this)](std::string consentState) {
    if (ADXManager* m = self.get()) m->onADXConsentCompleted(consentState);
  });
}

void ADXManager::onADXConsentCompleted(const std::string& consentState) {
  Debug::Log(":::onADXConsentCompleted : " + consentState);
  // Set whatever the consent state is; the state itself is only logged here. It comes before the
  // two loads, which give up when AdsAvailable() says no.
  isInitalize_ = true;
  LoadInterstitialAd();
  LoadRewardedAd();
}

// Tells the network which topics no longer interest this player. It runs before each load, so
// chapters finished since the last one are counted. With chapters 1 to 3 and the first two
// finished, the topics are "chapter-1" and "chapter-2"; once the third is finished, "chapter-3"
// and "gallery" join them.
void ADXManager::ExcludeFinishedContent() {
  const UserData* progress = DataManager::i() ? DataManager::i()->userData() : nullptr;
  if (!progress) return;
  std::vector<std::string> topics;
  bool allFinished = true;
  for (const auto& chapter : BaseTable::Chapter::GetList()) {
    const bool finished = CardBacks::ChapterFinished(*progress, chapter->id);
    if (finished) topics.push_back("chapter-" + std::to_string(chapter->id));
    allFinished = allFinished && finished;
  }
  // With no chapters in the table allFinished is still true, so the empty check keeps "gallery"
  // out.
  if (allFinished && !topics.empty()) topics.push_back("gallery");
  engine::Ads().SetExcludedTopics(std::move(topics));
}

void ADXManager::LoadBannerAd() {
  if (!AdsAvailable()) return;
  ExcludeFinishedContent();
  // Unlike the other two kinds, a banner is built anew on each call; the old one is destroyed
  // first so that two never share the bottom of the screen.
  if (bannerAd) {
    bannerAd->Destroy();
    bannerAd.reset();
  }
  bannerAd = engine::Ads().CreateBanner(adxBannerAdUnitId, engine::kBannerSize, engine::AdPosition::Bottom);
  bannerAd->onAdLoaded.Subscribe(Bind(*this, &ADXManager::BannerAd_OnAdLoaded));
  bannerAd->onAdFailedToLoad.Subscribe(Bind(*this, &ADXManager::BannerAd_OnAdFailedToLoad));
  bannerAd->onAdClicked.Subscribe(Bind(*this, &ADXManager::BannerAd_OnAdClicked));
  bannerAd->Load();
}

void ADXManager::LoadInterstitialAd() {
  if (!AdsAvailable()) return;
  ExcludeFinishedContent();
  // The object is created once and reused for later loads. Subscribing inside this branch keeps a
  // reload from adding the handlers again, which would make each event fire them twice.
  if (!interstitialAd) {
    interstitialAd = engine::Ads().CreateInterstitial(adxInterstitialAdUnitId);
    interstitialAd->onAdLoaded.Subscribe(Bind(*this, &ADXManager::InterstitialAd_OnAdLoaded));
    interstitialAd->onAdFailedToLoad.Subscribe(Bind(*this, &ADXManager::InterstitialAd_OnAdFailedToLoad));
    interstitialAd->onAdClicked.Subscribe(Bind(*this, &ADXManager::InterstitialAd_OnAdClicked));
    interstitialAd->onAdShown.Subscribe(Bind(*this, &ADXManager::InterstitialAd_OnAdShown));
    interstitialAd->onAdClosed.Subscribe(Bind(*this, &ADXManager::InterstitialAd_OnAdClosed));
    interstitialAd->onAdFailedToShow.Subscribe(Bind(*this, &ADXManager::InterstitialAd_OnAdFailedToShow));
  }
  interstitialAd->Load();
}

void ADXManager::LoadRewardedAd() {
  if (!AdsAvailable()) return;
  ExcludeFinishedContent();
  // Created and subscribed once, as for the interstitial; later calls only load again.
  if (!rewardedAd) {
    rewardedAd = engine::Ads().CreateRewarded(adxRewardedAdUnitId);
    rewardedAd->onAdLoaded.Subscribe(Bind(*this, &ADXManager::RewardedAd_OnRewardedAdLoaded));
    rewardedAd->onAdFailedToLoad.Subscribe(Bind(*this, &ADXManager::RewardedAd_OnRewardedAdFailedToLoad));
    rewardedAd->onAdShown.Subscribe(Bind(*this, &ADXManager::RewardedAd_OnRewardedAdShown));
    rewardedAd->onAdClicked.Subscribe(Bind(*this, &ADXManager::RewardedAd_OnRewardedAdClicked));
    rewardedAd->onAdFailedToShow.Subscribe(Bind(*this, &ADXManager::RewardedAd_OnRewardedAdFailedToShow));
    rewardedAd->onEarnedReward.Subscribe(Bind(*this, &ADXManager::RewardedAd_OnRewardedAdEarnedReward));
    rewardedAd->onAdClosed.Subscribe(Bind(*this, &ADXManager::RewardedAd_OnRewardedAdClosed));
  }
  rewardedAd->Load();
}

// When nothing is ready this call shows nothing and only requests an ad, so a later call can find
// it loaded.
void ADXManager::ShowInterstitialAd() {
  if (interstitialAd && interstitialAd->IsLoaded())
    interstitialAd->Show();
  else
    LoadInterstitialAd();
}

// Exactly one path is taken: a loaded ad is shown and `onRewardAction` waits for the reward, or
// none is ready and `onFailed` runs before this returns. The flag is cleared first so that an
// earlier reward cannot pay for this ad.
void ADXManager::ShowRewardedAd(std::function<void()> onRewardAction, std::function<void()> onFailed) {
  isEarnedReward = false;
  if (rewardedAd && rewardedAd->IsLoaded()) {
    // Stored before Show, so the action is in place even if the reward event comes during that
    // call.
    onReward = std::move(onRewardAction);
    rewardedAd->Show();
    return;
  }
  LoadRewardedAd();
  // The interstitial is requested as well, unless one is already loaded.
  if (!interstitialAd || !interstitialAd->IsLoaded()) LoadInterstitialAd();
  if (onFailed) onFailed();
}

void ADXManager::OnFrame() {
  if (!isEarnedReward || !onReward) return;
  // Taken out first: the action may show the next rewarded advertisement with a new one.
  std::function<void()> action = std::move(onReward);
  // A moved-from std::function may still hold something, so it is emptied explicitly; otherwise
  // the check above could pass again with a stale action.
  onReward = nullptr;
  // Cleared before the action runs, so one earned reward is paid once.
  isEarnedReward = false;
  action();
}

void ADXManager::BannerAd_OnAdLoaded() { Debug::Log("BannerAd_OnAdLoaded"); }
void ADXManager::BannerAd_OnAdFailedToLoad(int errorCode) {
  Debug::Log("BannerAd_OnAdFailedToLoad : " + std::to_string(errorCode));
}
void ADXManager::BannerAd_OnAdClicked() {}

void ADXManager::InterstitialAd_OnAdLoaded() { Debug::Log("InterstitialAd_OnAdLoaded"); }
void ADXManager::InterstitialAd_OnAdFailedToLoad(int errorCode) {
  Debug::Log("InterstitialAd_OnAdFailedToLoad : " + std::to_string(errorCode));
}
void ADXManager::InterstitialAd_OnAdClicked() {}
void ADXManager::InterstitialAd_OnAdShown() {}
// Fetches the next ad as soon as this one is gone, to have it ready for the next
// ShowInterstitialAd.
void ADXManager::InterstitialAd_OnAdClosed() { LoadInterstitialAd(); }
void ADXManager::InterstitialAd_OnAdFailedToShow() { Debug::Log("InterstitialAd_OnAdFailedToShow"); }

void ADXManager::RewardedAd_OnRewardedAdLoaded() { Debug::Log("RewardedAd_OnRewardedAdLoaded"); }
void ADXManager::RewardedAd_OnRewardedAdFailedToLoad(int errorCode) {
  Debug::Log("RewardedAd_OnRewardedAdFailedToLoad : " + std::to_string(errorCode));
}
void ADXManager::RewardedAd_OnRewardedAdShown() {}
void ADXManager::RewardedAd_OnRewardedAdClicked() {}
void ADXManager::RewardedAd_OnRewardedAdFailedToShow() { Debug::Log("RewardedAd_OnRewardedAdFailedToShow"); }
void ADXManager::RewardedAd_OnRewardedAdEarnedReward() {
  Debug::Log("RewardedAd_OnRewardedAdEarnedReward");
  // Only marks the reward; OnFrame runs the action on a later pass, outside the network's
  // callback.
  isEarnedReward = true;
}
// Closing touches neither the flag nor the stored action, so a reward is paid whether its event
// comes before or after this one.
void ADXManager::RewardedAd_OnRewardedAdClosed() { LoadRewardedAd(); }
