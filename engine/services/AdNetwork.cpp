/*
 * Plays an ad network locally: it parses settings, asks for consent and shows house advertisements
 * as overlay views. The network owns a Core with the settings, timers and event queue;
 * advertisements and callbacks hold it weakly, so a load or a timer does nothing once the network
 * is gone. Load sets a timer, FinishLoad decides the result, and news for the game is queued as
 * events. Timers and events wait for Pump, which fires the due timers, then the full-screen tick,
 * then delivers the events.
 */
#include "engine/services/AdNetwork.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <set>
#include <type_traits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/AdConsent.h"
#include "engine/services/AdViews.h"
#include "engine/services/HouseAds.h"

namespace engine {

namespace {
constexpr std::string_view kSettingsFormat = "expected fill=F,latency=S (also consent=region|on|off, reward=S)";
// Tolerates float drift when a wait is summed from frame times.
constexpr double kSlackSeconds = 1e-5;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Accepts the text only when the whole of it is one finite number: "0.5" passes, "0.5s" stops
// short of the end, and "inf", which from_chars can read, fails the last test.
bool ParseFloat(std::string_view text, float& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// The network's own clock: it runs while its views hold the game, and stops with the window.
double Now() { return GameTime().appTime(); }
}  // namespace

std::optional<AdNetworkSettings> ParseAdNetworkSettings(std::string_view text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<AdNetworkSettings> {
    if (error) *error = "bad ad settings \"" + std::string(text) + "\": " + why;
    return std::nullopt;
  };
  AdNetworkSettings settings;
  if (Trim(text).empty()) return fail(std::string("the text is empty; ") + std::string(kSettingsFormat));
  std::set<std::string, std::less<>> seen;
  std::string_view rest = text;
  while (true) {
    std::size_t comma = rest.find(',');
    std::string_view item = Trim(rest.substr(0, comma));
    std::size_t eq = item.find('=');
    // A trailing comma ends up here too: after "fill=1," the rest is empty and is read as one more
    // entry.
    if (item.empty()) return fail("an empty entry; " + std::string(kSettingsFormat));
    if (eq == std::string_view::npos)
      return fail("\"" + std::string(item) + "\" has no '='; " + std::string(kSettingsFormat));
    std::string_view key = Trim(item.substr(0, eq));
    std::string_view value = Trim(item.substr(eq + 1));
    // insert reports false for a key already in the set, so "fill=1,fill=0" fails instead of
    // letting the last one win.
    if (!seen.insert(std::string(key)).second) return fail("\"" + std::string(key) + "\" is given twice");
    const std::string got = ", got \"" + std::string(value) + "\"";
    if (key == "fill") {
      if (!ParseFloat(value, settings.fill) || settings.fill < 0 || settings.fill > 1)
        return fail("fill must be a number from 0 to 1" + got);
    } else if (key == "latency") {
      if (!ParseFloat(value, settings.latencySeconds) || settings.latencySeconds < 0)
        return fail("latency must be a number of seconds, 0 or more" + got);
    } else if (key == "reward") {
      if (!ParseFloat(value, settings.rewardSeconds) || settings.rewardSeconds < 0)
        return fail("reward must be a number of seconds, 0 or more" + got);
    } else if (key == "consent") {
      if (value == "region")
        settings.consentPrompt = ConsentPromptMode::ByRegion;
      else if (value == "on")
        settings.consentPrompt = ConsentPromptMode::Always;
      else if (value == "off")
        settings.consentPrompt = ConsentPromptMode::Never;
      else
        return fail("consent must be region, on or off" + got);
    } else {
      return fail("unknown key \"" + std::string(key) + "\"; " + std::string(kSettingsFormat));
    }
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  return settings;
}

// The state shared by the network, its advertisements and their callbacks. Callbacks stored in
// here must capture it weakly, or it would keep itself alive.
struct LocalAdNetwork::Core {
  AdNetworkSettings settings;
  bool logging = true;
  bool initialized = false;
  std::optional<std::vector<HouseAd>> inventory;
  std::size_t nextCreative = 0;
  std::vector<std::string> excludedTopics;
  // Fills are spread evenly: each load adds `fill`, and a whole unit buys one advertisement.
  double fillCredit = 0.5;

  struct Timer {
    double due;
    long long order;
    std::function<void()> fire;
  };
  std::vector<Timer> timers;
  long long timerOrder = 0;
  std::deque<std::function<void()>> events;
  // What is on screen over the game, if anything: its ticks run in every frame step.
  std::function<void()> fullScreenTick;
  std::function<bool()> fullScreenOnScreen;
  Handle<SceneObject> consentView;
  // Initialisations waiting for the player's answer.
  std::vector<std::function<void(std::string)>> consentWaiting;

  void Log(const std::string& message) const {
    if (logging) LogInfo("ads: " + message);
  }
  void After(double seconds, std::function<void()> fire) {
    timers.push_back({Now() + seconds, timerOrder++, std::move(fire)});
  }
  // Handlers of the game run from this queue in Pump, not in the middle of a load, a click or a
  // close, so they may call back into the advertisement.
  void Post(std::function<void()> event) { events.push_back(std::move(event)); }
  // Starting from half a unit, a fill of 0.5 reaches 1.0 (filled, 0 left), 0.5 (none), 1.0
  // (filled); a fill of 0.25 reaches 0.75 (none), 1.0 (filled), and then fills each fourth load.
  // The 1e-6 keeps a sum that rounding left just under 1 from missing its turn.
  bool DrawFill() {
    fillCredit += settings.fill;
    if (fillCredit + 1e-6 < 1) return false;
    fillCredit -= 1;
    return true;
  }
  // Why a load cannot succeed now, as an error code; nothing when it may fill.
  std::optional<int> LoadFault(const std::string& adUnitId) const {
    if (!initialized) return AdErrorCode::InvalidRequest;
    if (adUnitId.empty()) return AdErrorCode::InvalidRequest;
    return std::nullopt;
  }
  // The next creative in turn whose topic is not excluded; with every one excluded, the
  // product's plain card.
  HouseAd NextCreative() {
    if (!inventory) inventory = LoadHouseAds(settings.inventory);
    // Each creative is tried once at most. With A, B and C and the topic of B excluded, the calls
    // give A, then C (the turn of B is used up), then A again. An empty inventory skips the loop,
    // and with it a modulo by zero.
    for (std::size_t tried = 0; tried < inventory->size(); ++tried) {
      const HouseAd& ad = (*inventory)[nextCreative % inventory->size()];
      ++nextCreative;
      if (ad.topic.empty() || std::find(excludedTopics.begin(), excludedTopics.end(), ad.topic) == excludedTopics.end())
        return ad;
    }
    return PlainHouseAd();
  }
  void CompleteConsent(const std::function<void(std::string)>& callback, std::string state) {
    Log("consent complete: " + state);
    Post([callback, state = std::move(state)] {
      if (callback) callback(state);
    });
  }
  bool FullScreenBusy() const { return consentView || (fullScreenOnScreen && fullScreenOnScreen()); }
};

namespace {

using Core = LocalAdNetwork::Core;

// A banner has no separate show step: a load that fills builds the view at once. The object must
// be owned by a shared_ptr, as CreateBanner makes it; otherwise weak_from_this is empty and the
// timer finds nothing to finish.
class LocalBannerAd : public IBannerAd, public std::enable_shared_from_this<LocalBannerAd> {
 public:
  LocalBannerAd(std::weak_ptr<Core> core, std::string adUnitId, AdSize size, AdPosition position)
      : core_(std::move(core)), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

  void Load() override {
    auto core = core_.lock();
    if (!core || destroyed_ || loading_) return;
    loading_ = true;
    core->Log("banner load requested");
    core->After(core->settings.latencySeconds, [weak = weak_from_this()] {
      if (auto self = weak.lock()) self->FinishLoad();
    });
  }

  // Final: destroyed_ is not reset, so later loads are ignored, and a load under way ends without
  // an event when its timer fires.
  void Destroy() override {
    destroyed_ = true;
    loading_ = false;
    if (SceneObject* view = view_.get()) Scenes().Destroy(*view);
    view_ = nullptr;
  }

 private:
  void FinishLoad() {
    auto core = core_.lock();
    if (!core || destroyed_ || !loading_) return;
    loading_ = false;
    // Faults are looked for when the result is due, not at the request, so a load asked for before
    // Initialize can still fill. A faulty load draws no fill credit.
    std::optional<int> fault = core->LoadFault(adUnitId_);
    if (!fault && !core->DrawFill()) fault = AdErrorCode::NoFill;
    std::weak_ptr<LocalBannerAd> weak = weak_from_this();
    if (fault) {
      core->Log("banner failed to load: " + std::to_string(*fault));
      core->Post([weak, code = *fault] {
        if (auto self = weak.lock()) self->onAdFailedToLoad.Invoke(code);
      });
      return;
    }
    // Reached only by a load that fills, so a failed reload leaves the earlier banner on screen.
    if (SceneObject* old = view_.get()) Scenes().Destroy(*old);
    view_ = adviews::BuildBanner(core->NextCreative(), size_, position_,
                                 [weak] {
                                   if (auto self = weak.lock()) self->Clicked();
                                 },
                                 {weak, core_});
    core->Log("banner loaded");
    core->Post([weak] {
      if (auto self = weak.lock()) self->onAdLoaded.Invoke();
    });
  }

  void Clicked() {
    if (auto core = core_.lock())
      core->Post([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->onAdClicked.Invoke();
      });
  }

  std::weak_ptr<Core> core_;
  std::string adUnitId_;
  AdSize size_;
  AdPosition position_;
  bool loading_ = false;
  bool destroyed_ = false;
  Handle<SceneObject> view_;
};

// Serves interstitial and rewarded advertisements, told apart at compile time by kRewarded. state_
// goes from Idle through Loading and Loaded to Showing, and back to Idle on Close or on a failed
// load, so each showing needs a load of its own.
template <class Interface>
class LocalFullScreenAd : public Interface, public std::enable_shared_from_this<LocalFullScreenAd<Interface>> {
  static constexpr bool kRewarded = std::is_base_of_v<IRewardedAd, Interface>;
  enum class State { Idle, Loading, Loaded, Showing };

 public:
  LocalFullScreenAd(std::weak_ptr<Core> core, std::string adUnitId)
      : core_(std::move(core)), adUnitId_(std::move(adUnitId)) {}

  void Load() override {
    auto core = core_.lock();
    if (!core) return;
    if (state_ != State::Idle) {
      core->Log(Kind() + " load ignored: already " + (state_ == State::Showing ? "showing" : "loading or loaded"));
      return;
    }
    state_ = State::Loading;
    core->Log(Kind() + " load requested");
    core->After(core->settings.latencySeconds, [weak = Weak()] {
      if (auto self = weak.lock()) self->FinishLoad();
    });
  }

  bool IsLoaded() const override { return state_ == State::Loaded && !core_.expired(); }

  void Show() override {
    auto core = core_.lock();
    if (!core) return;
    // A Show refused because of another view leaves a loaded advertisement Loaded, so it can be
    // tried again without a new load.
    if (state_ != State::Loaded || core->FullScreenBusy()) {
      core->Log(Kind() +
                " failed to show: " + (state_ != State::Loaded ? "nothing loaded" : "another ad is on screen"));
      Post(core, &Interface::onAdFailedToShow);
      return;
    }
    state_ = State::Showing;
    earned_ = false;
    rewardDue_ = Now() + core->settings.rewardSeconds;
    auto weak = Weak();
    view_ = adviews::BuildFullScreen(
        creative_, kRewarded,
        [weak] {
          if (auto self = weak.lock()) self->Clicked();
        },
        [weak] {
          if (auto self = weak.lock()) self->Close();
        },
        [weak] {
          if (auto self = weak.lock()) self->BackKey();
        },
        {weak, core_});
    core->fullScreenOnScreen = [weak] {
      auto self = weak.lock();
      return self && self->state_ == State::Showing;
    };
    core->fullScreenTick = [weak] {
      if (auto self = weak.lock()) self->Tick();
    };
    core->Log(Kind() + " shown");
    Post(core, &Interface::onAdShown);
    UpdateCountdown();
  }

 private:
  std::string Kind() const { return kRewarded ? "rewarded" : "interstitial"; }
  std::weak_ptr<LocalFullScreenAd> Weak() { return this->weak_from_this(); }

  // A pointer to an inherited member has the type of the base that declares it, so Owner is
  // deduced here instead of being fixed to Interface.
  template <class Owner>
  void Post(const std::shared_ptr<Core>& core, AdEvent<> Owner::*event) {
    core->Post([weak = Weak(), event] {
      if (auto self = weak.lock()) ((*self).*event).Invoke();
    });
  }

  void FinishLoad() {
    auto core = core_.lock();
    if (!core || state_ != State::Loading) return;
    std::optional<int> fault = core->LoadFault(adUnitId_);
    if (!fault && !core->DrawFill()) fault = AdErrorCode::NoFill;
    if (fault) {
      state_ = State::Idle;
      core->Log(Kind() + " failed to load: " + std::to_string(*fault));
      core->Post([weak = Weak(), code = *fault] {
        if (auto self = weak.lock()) self->onAdFailedToLoad.Invoke(code);
      });
      return;
    }
    state_ = State::Loaded;
    creative_ = core->NextCreative();
    core->Log(Kind() + " loaded");
    Post(core, &Interface::onAdLoaded);
  }

  void Clicked() {
    if (auto core = core_.lock(); core && state_ == State::Showing) Post(core, &Interface::onAdClicked);
  }

  bool RewardDue() const { return Now() + kSlackSeconds >= rewardDue_; }

  void Tick() {
    if (state_ != State::Showing) return;
    if constexpr (kRewarded)
      if (!earned_ && RewardDue()) Earn();
    UpdateCountdown();
  }

  void Earn() {
    if constexpr (kRewarded) {
      auto core = core_.lock();
      if (!core) return;
      earned_ = true;
      core->Log("rewarded earned its reward");
      Post(core, &IRewardedAd::onEarnedReward);
    }
  }

  void UpdateCountdown() {
    Label* label = view_.countdown.get();
    if (!label) return;
    if (earned_) {
      label->text = "Reward earned! You may close this ad.";
      return;
    }
    // Rounds up, so 4.2 s left reads 5, while the slack keeps 4.000001 s from reading 5 as well.
    // The lower bound matters for a reward time of 0, where Show calls this before a tick has
    // earned the reward.
    const int seconds = std::max(1, static_cast<int>(std::ceil(rewardDue_ - Now() - kSlackSeconds)));
    label->text = "Reward in " + std::to_string(seconds) + " s";
  }

  // The back key closes the ad once it may be closed without losing what it pays: a rewarded
  // ad only after its countdown (and then pays as the close button would).
  void BackKey() {
    if (state_ != State::Showing) return;
    if constexpr (kRewarded)
      if (!earned_ && !RewardDue()) return;
    Close();
  }

  void Close() {
    auto core = core_.lock();
    if (!core || state_ != State::Showing) return;
    // Covers a close that comes after the time is up but before a tick has seen it; a close before
    // that pays nothing. Earning first also queues onEarnedReward ahead of onAdClosed.
    if constexpr (kRewarded)
      if (!earned_ && RewardDue()) Earn();
    if (SceneObject* view = view_.root.get()) Scenes().Destroy(*view);
    view_ = {};
    // Set before onAdClosed is delivered, so its handler can load the next advertisement at once.
    state_ = State::Idle;
    core->fullScreenTick = nullptr;
    core->fullScreenOnScreen = nullptr;
    core->Log(Kind() + " closed");
    Post(core, &Interface::onAdClosed);
  }

  std::weak_ptr<Core> core_;
  std::string adUnitId_;
  State state_ = State::Idle;
  HouseAd creative_;
  adviews::FullScreenView view_;
  double rewardDue_ = 0;
  bool earned_ = false;
};

}  // namespace

LocalAdNetwork::LocalAdNetwork(AdNetworkSettings settings)
    : settings_(std::move(settings)), core_(std::make_shared<Core>()) {
  core_->settings = settings_;
}

LocalAdNetwork::~LocalAdNetwork() = default;

void LocalAdNetwork::SetLoggingEnabled(bool enabled) { core_->logging = enabled; }

// The consent state is settled in this order: not required unless the configuration is location
// based, then the remembered answer, then not required where no prompt is wanted, and last the
// prompt itself. Loads depend on the initialized flag set here, not on the answer.
void LocalAdNetwork::Initialize(const AdConfiguration& configuration,
                                std::function<void(std::string consentState)> onConsentCompleted) {
  core_->initialized = true;
  const bool locationBased = configuration.consentMode == AdConsentMode::LocationBased;
  core_->Log("initialising");
  // The decision waits for the frame step, as a real SDK answers asynchronously.
  core_->After(0, [weak = std::weak_ptr<Core>(core_), locationBased, callback = std::move(onConsentCompleted)] {
    auto core = weak.lock();
    if (!core) return;
    Prefs& prefs = PlayerPrefs();
    if (!locationBased) return core->CompleteConsent(callback, ConsentState::NotRequired);
    if (prefs.HasKey(kConsentKey)) return core->CompleteConsent(callback, prefs.GetString(kConsentKey));
    if (!ConsentPromptWanted(core->settings.consentPrompt, Engine::Current().application().culture()))
      return core->CompleteConsent(callback, ConsentState::NotRequired);
    // Queued before the check below, so several Initialize calls share one prompt and each gets
    // its answer.
    core->consentWaiting.push_back(callback);
    if (core->consentView) return;
    auto answer = [weak](const char* state) {
      auto live = weak.lock();
      // The first answer clears consentView, so a second one finds nothing to do and cannot
      // overwrite it.
      if (!live || !live->consentView) return;
      Scenes().Destroy(*live->consentView);
      live->consentView = nullptr;
      PlayerPrefs().SetString(kConsentKey, state);
      auto waiting = std::move(live->consentWaiting);
      live->consentWaiting.clear();
      for (auto& call : waiting) live->CompleteConsent(call, state);
    };
    core->consentView = adviews::BuildConsentPrompt([answer] { answer(ConsentState::Granted); },
                                                    [answer] { answer(ConsentState::Denied); }, {weak});
    core->Log("consent prompt shown");
  });
}

std::shared_ptr<IBannerAd> LocalAdNetwork::CreateBanner(std::string adUnitId, AdSize size, AdPosition position) {
  return std::make_shared<LocalBannerAd>(core_, std::move(adUnitId), size, position);
}

std::shared_ptr<IInterstitialAd> LocalAdNetwork::CreateInterstitial(std::string adUnitId) {
  return std::make_shared<LocalFullScreenAd<IInterstitialAd>>(core_, std::move(adUnitId));
}

std::shared_ptr<IRewardedAd> LocalAdNetwork::CreateRewarded(std::string adUnitId) {
  return std::make_shared<LocalFullScreenAd<IRewardedAd>>(core_, std::move(adUnitId));
}

void LocalAdNetwork::SetExcludedTopics(std::vector<std::string> topics) { core_->excludedTopics = std::move(topics); }

void LocalAdNetwork::Pump() {
  // Keeps the Core alive to the end of the step even if a handler destroys the network.
  auto core = core_;
  const double now = Now() + kSlackSeconds;
  std::vector<Core::Timer> due;
  // Due timers are taken out before the first one fires, so a callback that calls After cannot
  // disturb the walk over the vector. A timer added during this step waits for the next one, even
  // at 0 seconds.
  std::erase_if(core->timers, [&](Core::Timer& t) {
    if (t.due > now) return false;
    due.push_back(std::move(t));
    return true;
  });
  std::stable_sort(due.begin(), due.end(), [](const Core::Timer& a, const Core::Timer& b) {
    return a.due < b.due || (a.due == b.due && a.order < b.order);
  });
  for (auto& timer : due) timer.fire();
  if (auto tick = core->fullScreenTick) tick();
  // Events raised by handlers (a show, a close) are delivered in this same step, after the rest.
  for (int guard = 0; !core->events.empty() && guard < 10000; ++guard) {
    // Taken off the queue before the call, since the handler may add events. After 10000 events
    // the step ends and the rest stay queued, so handlers that keep raising each other cannot hold
    // up the frame for ever.
    auto event = std::move(core->events.front());
    core->events.pop_front();
    event();
  }
}

}  // namespace engine
