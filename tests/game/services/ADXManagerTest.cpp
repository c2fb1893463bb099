/*
 * Checks how the advertising manager loads, shows and pays for ads, first against a fake network
 * whose callbacks the tests fire by hand, then against the local house-ad network with real
 * overlays and taps. The configuration is written before the engine starts and the network
 * installed before the manager is first fetched. Ads are requested only after Initalize and the
 * consent callback. A reward takes two steps: the network's callback sets a flag, and the next
 * frame step of the game runs the stored action and clears both. Further tests cover the shipped
 * files and the error texts of the configuration parser.
 */
#include "services/ADXManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "FakeAdNetwork.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/services/Services.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/AdViews.h"
#include "engine/services/HouseAds.h"
#include "services/ServicesConfig.h"
#include "support/FileText.h"
#include "support/LogCapture.h"
#include "support/TestEngine.h"

namespace {

using testing_support::FakeAdNetwork;

// Four different ids of 24 characters from 0-9 and a-f, the form the parser accepts. As no two are
// alike, an id that lands in the wrong field shows up in a comparison.
constexpr const char* kConfig = R"({
  "ads": {
    "appId": "00112233445566778899aabb",
    "bannerAdUnitId": "bbbbbbbbbbbbbbbbbbbb0001",
    "interstitialAdUnitId": "cccccccccccccccccccc0002",
    "rewardedAdUnitId": "dddddddddddddddddddd0003"
  }
})";

// Reads from the source tree and not from the test's own data folder, so the tests see the files
// the game ships with. Callers treat an empty result as a missing file.
std::string ReadShipped(const std::string& relative) {
  return testing_support::ReadAll(std::filesystem::path(VEYRIN_SOURCE_DIR) / relative);
}

using testing_support::LogCapture;

// Starts the engine with valid ids and a fake network, and stops short of Initalize, so that each
// test decides whether consent has been given.
class AdManagerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    data_.Write("assets/Config/services.json", kConfig);
    EngineTest::SetUp();
    auto fake = std::make_unique<FakeAdNetwork>();
    // The raw pointer is taken before the move hands the fake over. It does not own the fake, and
    // is usable only while that network stays installed.
    network_ = fake.get();
    engine::InstallAdNetwork(std::move(fake));
    // Fetched last, when both the configuration and the network are in place for it.
    manager_ = ADXManager::i();
  }

  // Plays the network's part: Initalize leaves a callback with the fake, and calling it reports
  // consent as settled. The assertion stops an empty callback from being called.
  void Consent() {
    manager_->Initalize();
    ASSERT_TRUE(network_->onConsentCompleted) << "expected Initalize to pass a consent callback, got none";
    network_->onConsentCompleted("not-required");
  }
  // Valid only after Consent(), which makes the manager create one object of each kind; before
  // that, at(0) throws. The same object is reused for later loads, so index 0 stays the right one.
  FakeAdNetwork::Interstitial& interstitial() { return *network_->interstitials.at(0); }
  FakeAdNetwork::Rewarded& rewarded() { return *network_->rewardeds.at(0); }

  FakeAdNetwork* network_ = nullptr;
  ADXManager* manager_ = nullptr;
};

TEST_F(AdManagerTest, TakesTheFourIdsFromTheServicesConfiguration) {
  EXPECT_EQ(manager_->configError(), "");
  EXPECT_EQ(manager_->ADX_APP_ID, "00112233445566778899aabb");
  EXPECT_EQ(manager_->adxBannerAdUnitId, "bbbbbbbbbbbbbbbbbbbb0001");
  EXPECT_EQ(manager_->adxInterstitialAdUnitId, "cccccccccccccccccccc0002");
  EXPECT_EQ(manager_->adxRewardedAdUnitId, "dddddddddddddddddddd0003");
}

// Guards the file itself and not the manager. Parsing checks the form of each id, and the loops
// compare all six pairs, so an id pasted into two places is caught.
TEST_F(AdManagerTest, ShippedConfigurationHoldsFourDistinctValidIds) {
  const std::string text = ReadShipped("assets/Config/services.json");
  ASSERT_FALSE(text.empty()) << "expected the shipped assets/Config/services.json, got nothing";
  std::string error;
  auto config = ParseServicesConfig(text, &error);
  ASSERT_TRUE(config) << "expected the shipped configuration to parse, got: " << error;
  std::vector<std::string> ids{config->adxAppId, config->bannerAdUnitId, config->interstitialAdUnitId,
                               config->rewardedAdUnitId};
  for (std::size_t a = 0; a < ids.size(); ++a)
    for (std::size_t b = a + 1; b < ids.size(); ++b)
      EXPECT_NE(ids[a], ids[b]) << "expected distinct ids, got " << ids[a] << " twice";
}

TEST(ShippedHouseAds, ParseAndPromoteTheGamesChapters) {
  const std::string text = ReadShipped("assets/Config/house_ads.json");
  ASSERT_FALSE(text.empty()) << "expected the shipped assets/Config/house_ads.json, got nothing";
  std::string error;
  auto ads = engine::ParseHouseAds(text, &error);
  ASSERT_TRUE(ads) << "expected the shipped house ads to parse, got: " << error;
  // rfind with position 0 can match only at the start of the text, so this tests for a prefix. A
  // house ad may use only the game's own thumbnails.
  for (auto& ad : *ads)
    EXPECT_EQ(ad.image.rfind("Images/Thumbnail/thumbnail_illust_", 0), 0u)
        << "expected a thumbnail of the game's own, got \"" << ad.image << "\"";
}

// The fake never reports consent by itself. The three frames therefore show that the manager does
// not count itself as initialised, or create ads, merely because time has passed.
TEST_F(AdManagerTest, InitalizeAsksForTheLocationBasedPromptAndWaitsForConsent) {
  manager_->Initalize();
  EXPECT_EQ(network_->initializeCalls, 1);
  EXPECT_FALSE(network_->loggingEnabled) << "expected the SDK's logging to be switched off";
  EXPECT_EQ(network_->configuration.appId, "00112233445566778899aabb");
  EXPECT_EQ(network_->configuration.testDeviceIds, std::vector<std::string>{""});
  EXPECT_EQ(network_->configuration.consentMode, engine::AdConsentMode::LocationBased);
  Frames(3);
  EXPECT_FALSE(manager_->isInitalize()) << "expected isInitalize to wait for the consent callback";
  EXPECT_TRUE(network_->interstitials.empty() && network_->rewardeds.empty())
      << "expected no advertisement before consent, got " << network_->interstitials.size() << " interstitials and "
      << network_->rewardeds.size() << " rewarded";
}

TEST_F(AdManagerTest, ConsentCompletionLoadsOneInterstitialAndOneRewarded) {
  Consent();
  EXPECT_TRUE(manager_->isInitalize());
  ASSERT_EQ(network_->interstitials.size(), 1u);
  ASSERT_EQ(network_->rewardeds.size(), 1u);
  EXPECT_EQ(interstitial().adUnitId, "cccccccccccccccccccc0002");
  EXPECT_EQ(rewarded().adUnitId, "dddddddddddddddddddd0003");
  EXPECT_EQ(interstitial().loads, 1);
  EXPECT_EQ(rewarded().loads, 1);
  // One subscription each matters: a handler attached twice would load twice on a single close.
  EXPECT_EQ(interstitial().onAdClosed.subscriberCount(), 1);
  EXPECT_EQ(rewarded().onEarnedReward.subscriberCount(), 1);
}

// Nothing is queued for later; the requests are simply dropped. Only the rewarded request has a
// caller waiting for an answer, so it alone must report back, through onFailed and before it
// returns.
TEST_F(AdManagerTest, BeforeConsentEveryRequestReturnsAtOnce) {
  manager_->LoadBannerAd();
  manager_->LoadInterstitialAd();
  manager_->LoadRewardedAd();
  manager_->ShowInterstitialAd();
  int failed = 0, rewarded = 0;
  manager_->ShowRewardedAd([&] { ++rewarded; }, [&] { ++failed; });
  EXPECT_TRUE(network_->banners.empty() && network_->interstitials.empty() && network_->rewardeds.empty())
      << "expected no advertisement object before initialisation";
  EXPECT_EQ(failed, 1) << "expected onFailed once, got " << failed;
  EXPECT_EQ(rewarded, 0);
}

// Load counts include the one made at consent. A missing interstitial is therefore expected at 2,
// the first load and one more, and a ready one at 1.
struct NothingLoadedCase {
  const char* name;
  bool interstitialLoaded;
  int expectedInterstitialLoads;  // after the show request
};
// GoogleTest finds this by argument type and prints the case's name in failure messages instead of
// its raw bytes.
void PrintTo(const NothingLoadedCase& c, std::ostream* os) { *os << c.name; }

class AdManagerShowRewardedWithNothingLoaded : public AdManagerTest,
                                               public ::testing::WithParamInterface<NothingLoadedCase> {};

// With no rewarded ad ready, the request starts a new rewarded load, also loads an interstitial if
// that is missing, and then calls onFailed, all within the one call.
TEST_P(AdManagerShowRewardedWithNothingLoaded, FailsBeforeReturningAndRequestsLoads) {
  const NothingLoadedCase& c = GetParam();
  Consent();
  interstitial().loaded = c.interstitialLoaded;
  // Starts at -1, a count no load can give, so an onFailed that never ran cannot be mistaken for
  // one that saw no loads.
  int rewardedLoadsSeenByOnFailed = -1, rewards = 0;
  bool returned = false;
  bool failedBeforeReturn = false;
  manager_->ShowRewardedAd([&] { ++rewards; },
                           [&] {
                             // Still true while ShowRewardedAd is running, because returned is set
                             // only after the call. A failure put off to a later frame would leave
                             // it false.
                             failedBeforeReturn = !returned;
                             rewardedLoadsSeenByOnFailed = rewarded().loads;
                           });
  returned = true;
  EXPECT_TRUE(failedBeforeReturn) << "expected onFailed to run inside ShowRewardedAd";
  EXPECT_EQ(rewardedLoadsSeenByOnFailed, 2)
      << "expected the rewarded load to be requested before onFailed, got " << rewardedLoadsSeenByOnFailed << " loads";
  EXPECT_EQ(interstitial().loads, c.expectedInterstitialLoads)
      << "expected " << c.expectedInterstitialLoads << " interstitial loads, got " << interstitial().loads;
  EXPECT_EQ(rewarded().shows, 0);
  Frames(2);
  EXPECT_EQ(rewards, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdManagerShowRewardedWithNothingLoaded,
                         ::testing::Values(NothingLoadedCase{"InterstitialMissing", false, 2},
                                           NothingLoadedCase{"InterstitialReady", true, 1}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// The fake does not load by itself, so the test marks the ad as loaded. Showing it stores the
// reward action and nothing more; the action waits for the network to report a reward.
TEST_F(AdManagerTest, ShowRewardedAdWithALoadedAdShowsItAndKeepsTheReward) {
  Consent();
  rewarded().loaded = true;
  int failed = 0, rewards = 0;
  manager_->ShowRewardedAd([&] { ++rewards; }, [&] { ++failed; });
  EXPECT_EQ(rewarded().shows, 1);
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(static_cast<bool>(manager_->onReward)) << "expected the reward action to be stored";
  Frames(3);
  EXPECT_EQ(rewards, 0) << "expected no reward before the SDK reports one";
}

// Follows one reward through its two steps. Invoke only sets isEarnedReward; the frame step then
// runs onReward and clears flag and action. With both cleared, neither the close nor the later
// frames can pay a second time.
TEST_F(AdManagerTest, RewardReachesOnRewardOnlyInTheFrameStepAndOnlyOnce) {
  Consent();
  rewarded().loaded = true;
  int rewards = 0;
  manager_->ShowRewardedAd([&] { ++rewards; }, [] {});
  rewarded().onEarnedReward.Invoke();
  EXPECT_TRUE(manager_->isEarnedReward);
  EXPECT_EQ(rewards, 0) << "expected the reward to wait for the frame step, got it at once";
  Frames(1);
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(manager_->isEarnedReward);
  EXPECT_FALSE(static_cast<bool>(manager_->onReward));
  rewarded().onAdClosed.Invoke();
  Frames(3);
  EXPECT_EQ(rewards, 1) << "expected one reward per showing, got " << rewards;
}

// Each request starts by clearing what the last one left. Without that, the flag from the first
// showing would meet the action of the second, and the player would be paid for an ad that was
// never shown.
TEST_F(AdManagerTest, ShowRewardedAdBeforeTheFrameStepDropsAReportedReward) {
  Consent();
  rewarded().loaded = true;
  int firstRewards = 0, secondRewards = 0, failed = 0;
  manager_->ShowRewardedAd([&] { ++firstRewards; }, [] {});
  rewarded().onEarnedReward.Invoke();
  // The first showing used the ad up and nothing has loaded since, so this request fails at once.
  manager_->ShowRewardedAd([&] { ++secondRewards; }, [&] { ++failed; });
  Frames(2);
  EXPECT_EQ(firstRewards, 0) << "expected the reported reward to be cleared by the new request";
  EXPECT_EQ(secondRewards, 0);
  EXPECT_EQ(failed, 1) << "expected the second request to find nothing loaded";
}

// The frame step needs both the flag and an action. The callback is called here without any
// showing before it, so the flag stays set and nothing is run.
TEST_F(AdManagerTest, RewardWithoutAStoredActionWaitsAndRunsNothing) {
  Consent();
  manager_->RewardedAd_OnRewardedAdEarnedReward();
  Frames(2);
  EXPECT_TRUE(manager_->isEarnedReward) << "expected the flag to stay while no action is stored";
}

// onFailed answers only a request that finds nothing loaded. Once an ad was accepted for showing,
// a failure to show it is silent to the caller, so a caller must not rely on one of the two
// actions always being called.
TEST_F(AdManagerTest, AdThatFailsToShowCallsNeitherAction) {
  Consent();
  rewarded().loaded = true;
  int failed = 0, rewards = 0;
  manager_->ShowRewardedAd([&] { ++rewards; }, [&] { ++failed; });
  rewarded().onAdFailedToShow.Invoke();
  Frames(3);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(failed, 0);
}

TEST_F(AdManagerTest, LoadBannerAdTwiceLeavesExactlyOneBanner) {
  Consent();
  manager_->LoadBannerAd();
  manager_->LoadBannerAd();
  // The fake keeps destroyed banners in its list, which is why two are counted here, why the first
  // can still be examined, and why liveBanners() is needed for the number that remain.
  ASSERT_EQ(network_->banners.size(), 2u);
  EXPECT_TRUE(network_->banners[0]->destroyed) << "expected the first banner to be destroyed";
  EXPECT_EQ(network_->liveBanners(), 1);
  auto& banner = *network_->banners[1];
  EXPECT_EQ(manager_->bannerAd.get(), &banner);
  EXPECT_EQ(banner.adUnitId, "bbbbbbbbbbbbbbbbbbbb0001");
  EXPECT_EQ(banner.size.width, 320);
  EXPECT_EQ(banner.size.height, 50);
  EXPECT_EQ(banner.position, engine::AdPosition::Bottom);
  EXPECT_EQ(banner.loads, 1);
  EXPECT_EQ(banner.onAdLoaded.subscriberCount() + banner.onAdFailedToLoad.subscriberCount() +
                banner.onAdClicked.subscriberCount(),
            3);
}

// Showing does not load by itself: the count stays at 1 while the ad is up and goes to 2 on the
// close. The same object is loaded again, so its subscriptions stay as they are.
TEST_F(AdManagerTest, ClosingAnInterstitialLoadsTheNextOne) {
  Consent();
  interstitial().loaded = true;
  manager_->ShowInterstitialAd();
  EXPECT_EQ(interstitial().shows, 1);
  EXPECT_EQ(interstitial().loads, 1);
  interstitial().onAdClosed.Invoke();
  EXPECT_EQ(interstitial().loads, 2) << "expected the close to load the next interstitial";
  EXPECT_EQ(network_->interstitials.size(), 1u) << "expected the interstitial object to be reused";
}

TEST_F(AdManagerTest, ClosingARewardedLoadsTheNextOne) {
  Consent();
  rewarded().loaded = true;
  manager_->ShowRewardedAd([] {}, [] {});
  rewarded().onAdClosed.Invoke();
  EXPECT_EQ(rewarded().loads, 2) << "expected the close to load the next rewarded";
  EXPECT_EQ(network_->rewardeds.size(), 1u) << "expected the rewarded object to be reused";
}

// A failed load starts no retry, neither from the callback nor over the following frames. The next
// request makes up for it: it finds nothing loaded, loads, and shows nothing this time.
TEST_F(AdManagerTest, FailedLoadsAreNotRetriedUntilTheNextRequest) {
  Consent();
  interstitial().onAdFailedToLoad.Invoke(3);
  rewarded().onAdFailedToLoad.Invoke(3);
  Frames(3);
  EXPECT_EQ(interstitial().loads, 1);
  EXPECT_EQ(rewarded().loads, 1);
  manager_->ShowInterstitialAd();
  EXPECT_EQ(interstitial().loads, 2) << "expected a show with nothing loaded to load";
  EXPECT_EQ(interstitial().shows, 0);
}

// Leaves SetUp empty so that the engine is started by the test itself, here without a
// services.json having been written.
class AdManagerConfigFaultTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {}
};

TEST_F(AdManagerConfigFaultTest, MissingConfigurationIsReportedAndTheGameRunsWithoutAds) {
  EngineTest::SetUp();
  // Capturing begins before the manager is fetched, since that is when the missing configuration
  // is reported.
  LogCapture log;
  auto fake = std::make_unique<FakeAdNetwork>();
  FakeAdNetwork* network = fake.get();
  engine::InstallAdNetwork(std::move(fake));
  ADXManager* manager = ADXManager::i();
  ASSERT_NE(manager->configError(), "");
  bool reported = false;
  for (auto& line : log.lines())
    reported |= line.level == engine::LogLevel::Error && line.text.find("Config/services.json") != std::string::npos;
  EXPECT_TRUE(reported) << "expected an error naming Config/services.json, got " << log.lines().size() << " log lines";
  // Counts as initialised straight away and without calling the network, as nobody would ever
  // report consent. From here on, requests behave as they do before consent: loads do nothing and
  // a rewarded request fails once.
  manager->Initalize();
  EXPECT_TRUE(manager->isInitalize()) << "expected start-up not to wait for advertising it cannot have";
  EXPECT_EQ(network->initializeCalls, 0);
  int failed = 0;
  manager->LoadBannerAd();
  manager->ShowInterstitialAd();
  manager->ShowRewardedAd([] {}, [&] { ++failed; });
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(network->banners.empty() && network->interstitials.empty() && network->rewardeds.empty());
}

struct ConfigCase {
  const char* name;
  const char* text;
  const char* fault;  // expected in the error, after the file name
};
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

class AdServicesConfigFaults : public ::testing::TestWithParam<ConfigCase> {};

// Each text has one fault to be named. The error must begin with the file, so that a log line
// alone tells where to look, and the fault may stand anywhere after it.
TEST_P(AdServicesConfigFaults, NameTheFileAndTheFault) {
  const ConfigCase& c = GetParam();
  std::string error;
  auto config = ParseServicesConfig(c.text, &error);
  EXPECT_FALSE(config) << "expected a fault, got a configuration";
  EXPECT_EQ(error.rfind("Config/services.json: ", 0), 0u)
      << "expected the error to start with the file, got: " << error;
  EXPECT_NE(error.find(c.fault), std::string::npos) << "expected \"" << c.fault << "\" in the error, got: " << error;
}

// The ids are checked in order, so a text with only a bad appId is reported for that id and not
// for the absent ones. MissingId repeats one id three times and still fails only on the fourth.
// IdUpperCase has the full 24 characters, so its length passes and its letters are the fault.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdServicesConfigFaults,
    ::testing::Values(
        ConfigCase{"NotJson", "{ads:", "not valid JSON"}, ConfigCase{"NotAnObject", "[1]", "expected a JSON object"},
        ConfigCase{"NoAds", "{}", "\"ads\" is missing"},
        ConfigCase{"AdsNotObject", R"({"ads": 3})", "must be an object"},
        ConfigCase{"MissingId",
                   R"({"ads": {"appId": "00112233445566778899aabb", "bannerAdUnitId": "00112233445566778899aabb",
                       "interstitialAdUnitId": "00112233445566778899aabb"}})",
                   "ads.rewardedAdUnitId is missing"},
        ConfigCase{"IdNotText", R"({"ads": {"appId": 5}})", "ads.appId must be a text"},
        ConfigCase{"IdTooShort", R"({"ads": {"appId": "00112233"}})", "got 8 characters"},
        ConfigCase{"IdUpperCase", R"({"ads": {"appId": "00112233445566778899AABB"}})", "not all of them 0-9 or a-f"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// Looks for the last four characters of the id, which occur nowhere else in the input, so even an
// error quoting only the end of the id would fail.
TEST(AdServicesConfigFaultText, NeverRepeatsTheIdItRejects) {
  std::string error;
  ParseServicesConfig(R"({"ads": {"appId": "00112233445566778899AABB"}})", &error);
  EXPECT_EQ(error.find("AABB"), std::string::npos) << "expected the id to stay out of the error, got: " << error;
}

// The manager on the local house-ad network, with the player tapping the overlays.
class AdManagerOnLocalNetworkTest : public testing_support::EngineTest {
 protected:
  // Does the work of SetUp, but with settings and culture chosen by the test. The culture is set
  // before the network is installed and the manager fetched, because it decides whether Initalize
  // meets a consent prompt: none for en-US, one for de-DE.
  void Start(engine::AdNetworkSettings settings, const char* culture = "en-US") {
    data_.Write("assets/Config/services.json", kConfig);
    data_.Write("assets/Config/house_ads.json", ReadShipped("assets/Config/house_ads.json"));
    EngineTest::SetUp();
    engine_->application().SetCulture(culture);
    engine::InstallAdNetwork(std::make_unique<engine::LocalAdNetwork>(settings));
    manager_ = ADXManager::i();
  }
  // Left empty so that the engine does not start before Start has written the files.
  void SetUp() override {}

  // Taps the middle of the object through the UI system, so an overlay must really be on screen
  // and reachable. The frame afterwards lets the tap take effect before the caller looks.
  void Tap(const std::string& path) {
    engine::SceneObject* object = scenes().FindPath(path);
    ASSERT_NE(object, nullptr) << "expected " << path << " on screen, got nothing";
    engine::Vec2 centre = object->WorldRect().Center();
    engine_->ui().Inject({engine::InputKind::PointerDown, centre});
    engine_->ui().Inject({engine::InputKind::PointerUp, centre});
    Frames(1);
  }
  // Overlays stand at the top level of the persistent scene. Counting them by name shows a second
  // overlay, which a lookup by path would not.
  int RootsNamed(const std::string& name) {
    int n = 0;
    for (auto& root : scenes().persistentScene().roots()) n += root->name() == name ? 1 : 0;
    return n;
  }

  ADXManager* manager_ = nullptr;
};

// The whole course of a rewarded ad with half a second of loading and a countdown of five. While
// the overlay is up the game is suspended, so its frame step does not run and an earned reward
// stays a flag until the ad is closed.
TEST_F(AdManagerOnLocalNetworkTest, RewardedAdPaysInTheFirstFrameStepAfterItClosesAndTheNextOneLoads) {
  engine::AdNetworkSettings settings;
  settings.latencySeconds = 0.5f;
  settings.rewardSeconds = 5;
  Start(settings);
  manager_->Initalize();
  Frames(2);
  ASSERT_TRUE(manager_->isInitalize()) << "expected consent to be complete without a prompt for en-US";
  Wait(0.5f);
  ASSERT_TRUE(manager_->rewardedAd && manager_->rewardedAd->IsLoaded()) << "expected a rewarded ad after the latency";
  int rewards = 0, failed = 0;
  manager_->ShowRewardedAd([&] { ++rewards; }, [&] { ++failed; });
  Frames(1);
  EXPECT_EQ(RootsNamed(engine::adviews::kRewardedName), 1);
  EXPECT_TRUE(engine_->application().suspended()) << "expected the ad to hold the game";
  // One second more than the countdown, so the reward has been reported while the ad is still
  // open.
  Wait(6);
  EXPECT_TRUE(manager_->isEarnedReward) << "expected the reward to be reported once the countdown ended";
  EXPECT_EQ(rewards, 0) << "expected the reward to wait for the game, which is held under the ad";
  Tap(std::string(engine::adviews::kRewardedName) + "/Card/Close");
  Frames(1);
  EXPECT_EQ(RootsNamed(engine::adviews::kRewardedName), 0) << "expected the close button to remove the overlay";
  EXPECT_FALSE(engine_->application().suspended());
  EXPECT_EQ(rewards, 1) << "expected the reward in the first frame step after the close";
  EXPECT_FALSE(manager_->rewardedAd->IsLoaded());
  // The close started a new load, which takes the same half second; just before this wait nothing
  // was loaded.
  Wait(0.5f);
  EXPECT_TRUE(manager_->rewardedAd->IsLoaded()) << "expected the close to load the next rewarded ad";
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(failed, 0);
}

// Closes after two seconds, during the countdown. The six seconds that follow would let a
// countdown still running behind the closed overlay finish and pay.
TEST_F(AdManagerOnLocalNetworkTest, ClosingTheRewardedAdEarlyPaysNothing) {
  Start({});
  manager_->Initalize();
  Frames(2);
  Wait(0.5f);
  int rewards = 0;
  manager_->ShowRewardedAd([&] { ++rewards; }, [] {});
  Wait(2);
  Tap(std::string(engine::adviews::kRewardedName) + "/Card/Close");
  Wait(6);
  EXPECT_EQ(rewards, 0) << "expected no reward for an ad closed during its countdown";
}

// With a fill of 0 no load ever brings an ad. Three attempts with a pause between them show that
// failed loads leave nothing behind that would make a later request hang or stay silent.
TEST_F(AdManagerOnLocalNetworkTest, WithoutFillEveryRewardedRequestFails) {
  engine::AdNetworkSettings settings;
  settings.fill = 0;
  Start(settings);
  manager_->Initalize();
  Frames(2);
  Wait(1);
  for (int attempt = 0; attempt < 3; ++attempt) {
    int failed = 0;
    manager_->ShowRewardedAd([] {}, [&] { ++failed; });
    EXPECT_EQ(failed, 1) << "expected attempt " << attempt << " to fail at once";
    Wait(1);
  }
}

TEST_F(AdManagerOnLocalNetworkTest, LoadBannerAdTwiceShowsOneBannerAtTheBottom) {
  Start({});
  manager_->Initalize();
  Frames(2);
  manager_->LoadBannerAd();
  Wait(1);
  // The first banner has had a second to appear, so this replaces one that is on screen, and the
  // overlay left behind would be counted below.
  manager_->LoadBannerAd();
  Wait(1);
  EXPECT_EQ(RootsNamed(engine::adviews::kBannerName), 1);
  engine::SceneObject* banner = scenes().FindPath(engine::adviews::kBannerName);
  ASSERT_NE(banner, nullptr);
  engine::RectF rect = banner->WorldRect();
  EXPECT_FLOAT_EQ(rect.w, 720);
  EXPECT_FLOAT_EQ(rect.h, 112);
  // The canvas is 1280 high and the banner 112, so its top edge is expected at 1168.
  EXPECT_FLOAT_EQ(rect.y + rect.h, 1280) << "expected the banner on the bottom edge";
}

// Two seconds without an answer must not count as one. Declining settles the matter just as
// agreeing would: initialisation completes, and the answer is kept in the preferences as "denied".
TEST_F(AdManagerOnLocalNetworkTest, InAConsentRegionStartUpWaitsForThePlayersAnswer) {
  Start({}, "de-DE");
  manager_->Initalize();
  Wait(2);
  EXPECT_FALSE(manager_->isInitalize()) << "expected initialisation to wait for the prompt";
  Tap(std::string(engine::adviews::kConsentName) + "/Panel/Decline");
  EXPECT_TRUE(manager_->isInitalize());
  EXPECT_EQ(engine_->prefs().GetString(engine::LocalAdNetwork::kConsentKey), "denied");
}

}  // namespace
