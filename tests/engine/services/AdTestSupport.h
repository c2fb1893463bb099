/*
 * Gives ad tests an engine running a local ad network over a full-screen button, so a test can
 * tell a tap that an ad took from one that fell through to the game. Start comes first, because it
 * writes the ad list, brings up the engine and installs the network the other calls use. Taps then
 * go in as pointer events, and what follows from them collects in shared lists and a counter for
 * the test to compare.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/services/Services.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"
#include "engine/services/AdNetwork.h"
#include "support/TestEngine.h"

namespace testing_support {

inline constexpr const char* kTestHouseAds = R"({"ads": [
  {"title": "New chapter: The Highlands", "line": "Five new illustrations", "image": "Images/Thumbnail/thumbnail_illust_201", "topic": "chapter-2"},
  {"title": "Chapter 1: The Coast", "line": "Where it all starts", "topic": "chapter-1"}
]})";

// An engine with the local ad network, a full-screen game button under everything, and taps.
class AdNetworkFixture : public EngineTest {
 protected:
  // Empty so that gtest does not bring up the engine before the test body; Start calls
  // EngineTest::SetUp itself, once the ad list is on disk.
  void SetUp() override {}

  void Start(engine::AdNetworkSettings settings = {}, const std::string& culture = "en-US") {
    data_.Write("assets/Config/house_ads.json", kTestHouseAds);
    EngineTest::SetUp();
    engine_->application().SetCulture(culture);
    Install(settings);
    engine::SceneObject& game = scene().CreateObject("GameButton");
    game.transform().localPosition = {360, 640, 0};
    game.transform().size = {720, 1280};
    game.AddComponent<engine::Image>();
    game.AddComponent<engine::Button>().AddListener([this] { ++gameTaps_; });
  }
  void Install(engine::AdNetworkSettings settings) {
    auto network = std::make_unique<engine::LocalAdNetwork>(settings);
    network->SetLoggingEnabled(false);
    // The pointer is taken before the move hands ownership over, so network_ only borrows the
    // installed network.
    network_ = network.get();
    engine::InstallAdNetwork(std::move(network));
  }
  void Initialize(engine::AdConsentMode mode = engine::AdConsentMode::None) {
    engine::AdConfiguration configuration{"00112233445566778899aabb", {""}, mode};
    network_->Initialize(configuration, [this](std::string state) { consent_.push_back(state); });
  }

  void TapAt(engine::Vec2 point) {
    engine_->ui().Inject({engine::InputKind::PointerDown, point});
    engine_->ui().Inject({engine::InputKind::PointerUp, point});
    Frames(1);
  }
  void Tap(const std::string& path) {
    engine::SceneObject* object = scenes().FindPath(path);
    // A failed ASSERT returns from Tap alone; the calling test carries on with the failure
    // recorded.
    ASSERT_NE(object, nullptr) << "expected " << path << " on screen, got nothing";
    TapAt(object->WorldRect().Center());
  }
  // Counts the roots of the persistent scene only, so a result of 2 reveals a duplicate.
  int RootsNamed(const std::string& name) {
    int n = 0;
    for (auto& root : scenes().persistentScene().roots()) n += root->name() == name ? 1 : 0;
    return n;
  }

  // Every event of `ad` as "<prefix> <event>" in `events_`.
  void Record(engine::IInterstitialAd& ad, const std::string& prefix) {
    // Builds one handler per event; prefix and event name are copied into it, so it outlives this
    // call.
    auto note = [this, prefix](std::string what) {
      return [this, prefix, what] { events_.push_back(prefix + " " + what); };
    };
    ad.onAdLoaded.Subscribe(note("loaded"));
    ad.onAdFailedToLoad.Subscribe(
        [this, prefix](int code) { events_.push_back(prefix + " failed " + std::to_string(code)); });
    ad.onAdClicked.Subscribe(note("clicked"));
    ad.onAdShown.Subscribe(note("shown"));
    ad.onAdClosed.Subscribe(note("closed"));
    ad.onAdFailedToShow.Subscribe(note("failed-to-show"));
    // A rewarded ad arrives through the interstitial interface; for a plain one the cast gives
    // null and no reward is recorded.
    if (auto* rewarded = dynamic_cast<engine::IRewardedAd*>(&ad)) rewarded->onEarnedReward.Subscribe(note("earned"));
  }
  void Record(engine::IBannerAd& ad, const std::string& prefix) {
    ad.onAdLoaded.Subscribe([this, prefix] { events_.push_back(prefix + " loaded"); });
    ad.onAdFailedToLoad.Subscribe(
        [this, prefix](int code) { events_.push_back(prefix + " failed " + std::to_string(code)); });
    ad.onAdClicked.Subscribe([this, prefix] { events_.push_back(prefix + " clicked"); });
  }
  // Two entries read as "[a loaded, a shown]", none as "[]".
  std::string Events() const {
    std::string out;
    for (auto& e : events_) out += (out.empty() ? "" : ", ") + e;
    return "[" + out + "]";
  }

  engine::LocalAdNetwork* network_ = nullptr;
  std::vector<std::string> consent_;
  std::vector<std::string> events_;
  int gameTaps_ = 0;
};

}  // namespace testing_support
