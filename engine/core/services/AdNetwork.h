#pragma once

// What the game sees of an advertising SDK; the backends of it live outside the core.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A multicast event of an advertisement. Handlers run on the main thread, from the
// network's frame step, in the order they subscribed.
template <class... Args>
class AdEvent {
 public:
  void Subscribe(std::function<void(Args...)> handler) { handlers_.push_back(std::move(handler)); }
  void Clear() { handlers_.clear(); }
  int subscriberCount() const { return static_cast<int>(handlers_.size()); }
  // Handlers subscribed while the event runs wait for the next time.
  void Invoke(Args... args) const {
    auto handlers = handlers_;
    for (auto& handler : handlers)
      if (handler) handler(args...);
  }

 private:
  std::vector<std::function<void(Args...)>> handlers_;
};

// Error codes of "failed to load".
namespace AdErrorCode {
inline constexpr int Internal = 0;
inline constexpr int InvalidRequest = 1;
inline constexpr int NetworkError = 2;
inline constexpr int NoFill = 3;
}  // namespace AdErrorCode

enum class AdConsentMode { None, LocationBased };

struct AdConfiguration {
  std::string appId;
  std::vector<std::string> testDeviceIds;
  AdConsentMode consentMode = AdConsentMode::None;
};

// In device-independent points; the network scales it to the design width.
struct AdSize {
  int width = 320;
  int height = 50;
};
inline constexpr AdSize kBannerSize{320, 50};

enum class AdPosition { Top, Bottom };

class IBannerAd {
 public:
  virtual ~IBannerAd() = default;
  // A loaded banner is on screen until it is destroyed or loads again.
  virtual void Load() = 0;
  // Takes the banner off the screen for good; later loads do nothing.
  virtual void Destroy() = 0;

  AdEvent<> onAdLoaded;
  AdEvent<int> onAdFailedToLoad;
  AdEvent<> onAdClicked;
};

class IInterstitialAd {
 public:
  virtual ~IInterstitialAd() = default;
  virtual void Load() = 0;
  virtual bool IsLoaded() const = 0;
  // Puts the loaded advertisement on screen; without one it reports failed to show.
  virtual void Show() = 0;

  AdEvent<> onAdLoaded;
  AdEvent<int> onAdFailedToLoad;
  AdEvent<> onAdClicked;
  AdEvent<> onAdShown;
  AdEvent<> onAdClosed;
  AdEvent<> onAdFailedToShow;
};

class IRewardedAd : public IInterstitialAd {
 public:
  // Reported at most once per showing, before the closed event of that showing.
  AdEvent<> onEarnedReward;
};

// The advertising SDK. Every event of every advertisement is delivered on the main thread,
// from `Pump`, in the order it happened.
class IAdNetwork {
 public:
  virtual ~IAdNetwork() = default;
  virtual void SetLoggingEnabled(bool enabled) = 0;
  // Handles consent (a prompt where the configuration and the player's region ask for one)
  // and then calls `onConsentCompleted` once with the consent state.
  virtual void Initialize(const AdConfiguration& configuration,
                          std::function<void(std::string consentState)> onConsentCompleted) = 0;
  virtual std::shared_ptr<IBannerAd> CreateBanner(std::string adUnitId, AdSize size, AdPosition position) = 0;
  virtual std::shared_ptr<IInterstitialAd> CreateInterstitial(std::string adUnitId) = 0;
  virtual std::shared_ptr<IRewardedAd> CreateRewarded(std::string adUnitId) = 0;
  // The frame step: delivers what happened since the last one.
  virtual void Pump() = 0;
  // Advertisements on these topics are not shown from the next one on (the game's own
  // content the player has finished, say). A network without topics ignores it.
  virtual void SetExcludedTopics(std::vector<std::string> topics) { (void)topics; }
};

}  // namespace engine
