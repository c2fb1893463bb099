/*
 * Services that do nothing but still answer as their interfaces promise, so that callers need no
 * special case. The ad network puts its answers in one queue, shared by its advertisements, and
 * Pump runs them in the order they were asked for. Analytics completes its initialisation on the
 * spot, and the gallery, vibration and screen services hold no state.
 */
#include "engine/core/services/NullServices.h"

#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Results are delivered from the frame step, as a real network delivers them.
class Deliveries {
 public:
  void Later(std::function<void()> call) { pending_.push_back(std::move(call)); }
  void Pump() {
    // The list is taken out first, so a call that queues another does not disturb the loop. A
    // failure handler that calls Load again gets its answer at the next Pump, not in an endless
    // loop within this one.
    auto calls = std::move(pending_);
    pending_.clear();
    for (auto& call : calls) call();
  }

 private:
  std::vector<std::function<void()>> pending_;
};

class NullBanner : public IBannerAd {
 public:
  explicit NullBanner(Deliveries& deliveries) : deliveries_(deliveries) {}
  void Load() override {
    // The flag is checked when Load is called, not at delivery: a failure queued before Destroy is
    // still reported. The queued call holds a bare pointer, which the network keeps valid by
    // owning the banner too.
    if (!destroyed_) deliveries_.Later([this] { onAdFailedToLoad.Invoke(AdErrorCode::NoFill); });
  }
  void Destroy() override { destroyed_ = true; }

 private:
  Deliveries& deliveries_;
  bool destroyed_ = false;
};

// One body for interstitial and rewarded advertisements. The events belong to a base that depends
// on the template parameter, so they are reached through this->.
template <class Base>
class NullFullScreen : public Base {
 public:
  explicit NullFullScreen(Deliveries& deliveries) : deliveries_(deliveries) {}
  void Load() override {
    deliveries_.Later([this] { this->onAdFailedToLoad.Invoke(AdErrorCode::NoFill); });
  }
  bool IsLoaded() const override { return false; }
  // Nothing is ever loaded, so a showing always ends in the failed event; shown, closed and reward
  // events never come.
  void Show() override {
    deliveries_.Later([this] { this->onAdFailedToShow.Invoke(); });
  }

 private:
  Deliveries& deliveries_;
};

class NullAdNetwork : public IAdNetwork {
 public:
  void SetLoggingEnabled(bool) override {}
  void Initialize(const AdConfiguration&, std::function<void(std::string)> onConsentCompleted) override {
    // Queued rather than called here, so the caller's code after Initialize runs before the
    // callback.
    if (onConsentCompleted) deliveries_.Later([done = std::move(onConsentCompleted)] { done(""); });
  }
  std::shared_ptr<IBannerAd> CreateBanner(std::string, AdSize, AdPosition) override {
    return Keep(std::make_shared<NullBanner>(deliveries_));
  }
  std::shared_ptr<IInterstitialAd> CreateInterstitial(std::string) override {
    return Keep(std::make_shared<NullFullScreen<IInterstitialAd>>(deliveries_));
  }
  std::shared_ptr<IRewardedAd> CreateRewarded(std::string) override {
    return Keep(std::make_shared<NullFullScreen<IRewardedAd>>(deliveries_));
  }
  // The advertisements live as long as the network, so a delivery never outlives its target.
  void Pump() override { deliveries_.Pump(); }

 private:
  template <class T>
  std::shared_ptr<T> Keep(std::shared_ptr<T> ad) {
    // Stored as void so that banners and full-screen advertisements share one list; shared_ptr
    // still destroys each as its real type. An entry stays until the network goes, even when the
    // caller has dropped its own pointer.
    ads_.push_back(ad);
    return ad;
  }
  Deliveries deliveries_;
  std::vector<std::shared_ptr<void>> ads_;
};

class NullAnalytics : public IAnalyticsService {
 public:
  std::shared_ptr<AsyncOperation> InitializeAsync() override {
    if (!operation_) {
      operation_ = std::make_shared<AsyncOperation>();
      // Already done when first returned, so a callback registered on it runs inside OnCompleted,
      // without waiting for a Pump.
      operation_->Succeed();
    }
    return operation_;
  }
  // True once InitializeAsync has been called, since its operation succeeds at once.
  bool StartDataCollection() override { return operation_ != nullptr; }
  void RecordEvent(const CustomEvent&) override {}
  void Pump() override {}

 private:
  std::shared_ptr<AsyncOperation> operation_;
};

class NullDeviceGallery : public IDeviceGallery {
 public:
  GalleryPermission CheckPermission() override { return GalleryPermission::Denied; }
  bool CanOpenSettings() override { return false; }
  void OpenSettings() override {}
  // The completion is dropped unrun, as the interface lays down for a permission that is not
  // granted.
  void SaveImageToGallery(const Texture&, const std::string&, const std::string&, SaveCompletion) override {}
};

class NullHaptics : public IHaptics {
 public:
  bool available() override { return false; }
  void Vibrate(std::span<const int>) override {}
};

class NullScreenAwake : public IScreenAwake {
 public:
  void KeepAwake(bool) override {}
};

}  // namespace

std::unique_ptr<IAdNetwork> MakeNullAdNetwork() { return std::make_unique<NullAdNetwork>(); }
std::unique_ptr<IAnalyticsService> MakeNullAnalytics() { return std::make_unique<NullAnalytics>(); }
std::unique_ptr<IDeviceGallery> MakeNullDeviceGallery() { return std::make_unique<NullDeviceGallery>(); }
std::unique_ptr<IHaptics> MakeNullHaptics() { return std::make_unique<NullHaptics>(); }
std::unique_ptr<IScreenAwake> MakeNullScreenAwake() { return std::make_unique<NullScreenAwake>(); }

}  // namespace engine
