/*
 * Tests the local ad network from its settings text to the advertisements on screen. Ads are made
 * by network_, and Record writes their events to events_ under a label, so most tests clear that
 * list, act, run frames and compare it. Loading comes before showing: a load answers in a frame
 * step once the latency has passed, a full-screen ad then needs Show while a banner appears by
 * itself. Full-screen views hold the game and take its input until they close. Tests that need a
 * ready network go through StartReady or do its steps themselves.
 */
#include "engine/services/AdNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AdTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/services/Services.h"
#include "engine/services/AdViews.h"

namespace {

using engine::AdErrorCode::NoFill;
using testing_support::AdNetworkFixture;
namespace views = engine::adviews;

struct GoodSettingsCase {
  const char* text;
  float fill;
  float latency;
  engine::ConsentPromptMode consent;
  float reward;
};
void PrintTo(const GoodSettingsCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class AdSettingsAccepted : public ::testing::TestWithParam<GoodSettingsCase> {};

// Keys that the text leaves out keep their defaults, so each row checks all four values:
// "consent=off" must still give fill 1, latency 0.5 and reward 5.
TEST_P(AdSettingsAccepted, ReadsEveryKey) {
  const GoodSettingsCase& c = GetParam();
  std::string error;
  auto settings = engine::ParseAdNetworkSettings(c.text, &error);
  ASSERT_TRUE(settings) << "expected \"" << c.text << "\" to parse, got: " << error;
  EXPECT_FLOAT_EQ(settings->fill, c.fill);
  EXPECT_FLOAT_EQ(settings->latencySeconds, c.latency);
  EXPECT_EQ(settings->consentPrompt, c.consent);
  EXPECT_FLOAT_EQ(settings->rewardSeconds, c.reward);
}

// The keys may come in either order, and spaces around keys and values are ignored.
INSTANTIATE_TEST_SUITE_P(
    Texts, AdSettingsAccepted,
    ::testing::Values(GoodSettingsCase{"fill=0,latency=2", 0, 2, engine::ConsentPromptMode::ByRegion, 5},
                      GoodSettingsCase{"latency=0.25,fill=0.5", 0.5f, 0.25f, engine::ConsentPromptMode::ByRegion, 5},
                      GoodSettingsCase{" fill = 1 , latency = 0 ", 1, 0, engine::ConsentPromptMode::ByRegion, 5},
                      GoodSettingsCase{"fill=1,latency=0.5,consent=on", 1, 0.5f, engine::ConsentPromptMode::Always, 5},
                      GoodSettingsCase{"consent=off", 1, 0.5f, engine::ConsentPromptMode::Never, 5},
                      GoodSettingsCase{"consent=region,reward=2", 1, 0.5f, engine::ConsentPromptMode::ByRegion, 2}));

struct BadSettingsCase {
  const char* text;
  const char* fault;
};
void PrintTo(const BadSettingsCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class AdSettingsRejected : public ::testing::TestWithParam<BadSettingsCase> {};

// The error has to name the fault and quote the whole text, so that whoever wrote the setting can
// find it.
TEST_P(AdSettingsRejected, SayWhy) {
  const BadSettingsCase& c = GetParam();
  std::string error;
  auto settings = engine::ParseAdNetworkSettings(c.text, &error);
  EXPECT_FALSE(settings) << "expected \"" << c.text << "\" to be rejected, got settings";
  EXPECT_NE(error.find(c.fault), std::string::npos) << "expected \"" << c.fault << "\" in the error, got: " << error;
  EXPECT_NE(error.find(std::string("\"") + c.text + "\""), std::string::npos)
      << "expected the error to quote the text, got: " << error;
}

// Some rows hold values a plain number parser might let through: "nan" and "inf" are rejected
// although they can be read as floats, "1s" for what follows the number. A repeated key is an
// error and does not overrule the first, and so is a trailing comma.
INSTANTIATE_TEST_SUITE_P(Texts, AdSettingsRejected,
                         ::testing::Values(BadSettingsCase{"", "empty"}, BadSettingsCase{"fill", "no '='"},
                                           BadSettingsCase{"fill=2", "fill must be a number from 0 to 1"},
                                           BadSettingsCase{"fill=-0.1", "fill must be a number from 0 to 1"},
                                           BadSettingsCase{"fill=half", "fill must be a number"},
                                           BadSettingsCase{"fill=nan", "fill must be a number"},
                                           BadSettingsCase{"latency=-1", "latency must be"},
                                           BadSettingsCase{"latency=inf", "latency must be"},
                                           BadSettingsCase{"latency=1s", "latency must be"},
                                           BadSettingsCase{"fill=1,fill=0", "given twice"},
                                           BadSettingsCase{"fill=1,", "empty entry"},
                                           BadSettingsCase{"speed=3", "unknown key \"speed\""},
                                           BadSettingsCase{"consent=maybe", "consent must be region, on or off"}));

enum class Kind { Banner, Interstitial, Rewarded };
void PrintTo(Kind k, std::ostream* os) {
  *os << (k == Kind::Banner ? "Banner" : k == Kind::Interstitial ? "Interstitial" : "Rewarded");
}

// Runs the same load tests for the three kinds. Load fills either banner_ or full_ and leaves the
// other null, which the tests use to tell the kinds apart.
class AdLoadTest : public AdNetworkFixture, public ::testing::WithParamInterface<Kind> {
 protected:
  // Creates an advertisement of the parameter's kind and requests a load.
  void Load() {
    switch (GetParam()) {
      case Kind::Banner:
        banner_ = network_->CreateBanner("unit", engine::kBannerSize, engine::AdPosition::Bottom);
        Record(*banner_, "ad");
        banner_->Load();
        break;
      case Kind::Interstitial:
        full_ = network_->CreateInterstitial("unit");
        Record(*full_, "ad");
        full_->Load();
        break;
      case Kind::Rewarded: {
        auto rewarded = network_->CreateRewarded("unit");
        // A rewarded ad is an interstitial by type too, so the tests can treat both through full_.
        full_ = rewarded;
        Record(*full_, "ad");
        full_->Load();
        break;
      }
    }
  }
  std::shared_ptr<engine::IBannerAd> banner_;
  std::shared_ptr<engine::IInterstitialAd> full_;
};

TEST_P(AdLoadTest, WithoutFillEveryLoadFailsWithNoFillWhenTheLatencyHasPassed) {
  engine::AdNetworkSettings settings;
  settings.fill = 0;
  settings.latencySeconds = 1;
  Start(settings);
  Initialize();
  // One frame for the initialisation to finish; a load before that could be turned down as an
  // invalid request.
  Frames(1);
  Load();
  // A frame is a sixtieth of a second here, so the 59th falls just short of the 1 s latency and
  // the 60th reaches it.
  Frames(59);
  EXPECT_TRUE(events_.empty()) << "expected nothing before 1 s, got " << Events();
  Frames(1);
  EXPECT_EQ(events_, std::vector<std::string>{"ad failed " + std::to_string(NoFill)}) << "got " << Events();
  if (full_) {
    EXPECT_FALSE(full_->IsLoaded());
  }
  EXPECT_EQ(RootsNamed(views::kBannerName), 0) << "expected no banner on screen after a failed load";
  // A failed ad object stays usable: the same one is asked again and must answer again.
  events_.clear();
  if (banner_) banner_->Load();
  if (full_) full_->Load();
  Wait(1);
  EXPECT_EQ(events_, std::vector<std::string>{"ad failed " + std::to_string(NoFill)})
      << "expected the next load to fail too, got " << Events();
}

TEST_P(AdLoadTest, FullFillLoadsWhenTheLatencyHasPassedNotBefore) {
  engine::AdNetworkSettings settings;
  settings.latencySeconds = 0.5f;
  Start(settings);
  Initialize();
  Frames(1);
  Load();
  // Half a second is 30 frames, so 29 must pass in silence.
  Frames(29);
  EXPECT_TRUE(events_.empty()) << "expected nothing before 0.5 s, got " << Events();
  Frames(1);
  EXPECT_EQ(events_, std::vector<std::string>{"ad loaded"}) << "got " << Events();
  if (full_) {
    EXPECT_TRUE(full_->IsLoaded());
  }
}

TEST_P(AdLoadTest, ZeroLatencyStillAnswersInTheFrameStep) {
  engine::AdNetworkSettings settings;
  settings.latencySeconds = 0;
  Start(settings);
  Initialize();
  Frames(1);
  Load();
  // An answer from inside Load would reach callers before they are done with the call, so even
  // without latency it waits for the next frame.
  EXPECT_TRUE(events_.empty()) << "expected no event inside Load, got " << Events();
  Frames(1);
  EXPECT_EQ(events_, std::vector<std::string>{"ad loaded"}) << "got " << Events();
}

TEST_P(AdLoadTest, LoadBeforeInitializeFailsAsAnInvalidRequest) {
  // Initialize is left out on purpose. The load is not dropped or kept for later: it fails with an
  // error of its own, apart from NoFill.
  Start();
  Load();
  Wait(1);
  EXPECT_EQ(events_, std::vector<std::string>{"ad failed " + std::to_string(engine::AdErrorCode::InvalidRequest)})
      << "got " << Events();
}

// The generator puts the kind into the test's name. GoogleTest allows only letters, digits and
// underscores there, which the three words keep to.
INSTANTIATE_TEST_SUITE_P(Kinds, AdLoadTest, ::testing::Values(Kind::Banner, Kind::Interstitial, Kind::Rewarded),
                         [](const auto& test_info) {
                           std::ostringstream os;
                           PrintTo(test_info.param, &os);
                           return os.str();
                         });

// Adds helpers that bring a network to the point where an ad can be shown. Tests call StartReady
// first, as the Loaded helpers wait for the latency it notes down.
class LocalAdNetworkTest : public AdNetworkFixture {
 protected:
  // Returns the owning pointer, and the caller must hold on to it: letting the ad go also takes
  // its overlay off the screen.
  std::shared_ptr<engine::IInterstitialAd> LoadedInterstitial() {
    auto ad = network_->CreateInterstitial("unit");
    Record(*ad, "interstitial");
    ad->Load();
    Wait(settingsLatency_);
    // One frame more than the latency, so rounding in the wait cannot leave the load a frame
    // short.
    Frames(1);
    // EXPECT and not ASSERT, because a GoogleTest ASSERT returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(ad->IsLoaded()) << "expected a loaded interstitial, got " << Events();
    return ad;
  }
  std::shared_ptr<engine::IRewardedAd> LoadedRewarded() {
    auto ad = network_->CreateRewarded("unit");
    Record(*ad, "rewarded");
    ad->Load();
    Wait(settingsLatency_);
    Frames(1);
    EXPECT_TRUE(ad->IsLoaded()) << "expected a loaded rewarded ad, got " << Events();
    return ad;
  }
  // Leaves the network initialised in the default consent mode. The frame at the end is needed
  // because initialisation completes in the frame step.
  void StartReady(engine::AdNetworkSettings settings = {}) {
    settingsLatency_ = settings.latencySeconds;
    Start(settings);
    Initialize();
    Frames(1);
  }
  // Has to match the latency the network was started with; StartReady keeps the two together.
  float settingsLatency_ = 0.5f;
};

TEST_F(LocalAdNetworkTest, HalfFillAlternatesBetweenAFillAndANoFill) {
  engine::AdNetworkSettings settings;
  settings.fill = 0.5f;
  // With no latency a single frame is enough for each answer.
  settings.latencySeconds = 0;
  StartReady(settings);
  auto ad = network_->CreateInterstitial("unit");
  Record(*ad, "ad");
  int loaded = 0;
  for (int i = 0; i < 8; ++i) {
    events_.clear();
    ad->Load();
    Frames(1);
    ASSERT_EQ(events_.size(), 1u) << "expected one answer per load, got " << Events();
    if (events_[0] == "ad loaded") {
      ++loaded;
      // A loaded ad is shown and closed to use it up, so the next Load starts from an empty ad.
      ad->Show();
      Frames(1);
      Tap(std::string(views::kInterstitialName) + "/Card/Close");
    }
  }
  // Only the total is checked, so it does not matter whether the first load fills or fails.
  EXPECT_EQ(loaded, 4) << "expected 4 of 8 loads to fill, got " << loaded;
}

TEST_F(LocalAdNetworkTest, EmptyAdUnitIdFailsAsAnInvalidRequest) {
  StartReady();
  // The network is initialised here, so the empty unit id alone makes the request invalid.
  auto ad = network_->CreateRewarded("");
  Record(*ad, "ad");
  ad->Load();
  Wait(1);
  EXPECT_EQ(events_, std::vector<std::string>{"ad failed " + std::to_string(engine::AdErrorCode::InvalidRequest)});
}

TEST_F(LocalAdNetworkTest, InterstitialCoversTheScreenTakesEveryTapAndClosesWithItsButton) {
  StartReady();
  auto ad = LoadedInterstitial();
  events_.clear();
  ad->Show();
  // The ad is used up inside Show itself, while its "shown" event is looked for only after the
  // next frame.
  EXPECT_FALSE(ad->IsLoaded()) << "expected a shown advertisement to be used up";
  Frames(1);
  EXPECT_EQ(events_, std::vector<std::string>{"interstitial shown"}) << "got " << Events();
  engine::SceneObject* overlay = scenes().FindPath(views::kInterstitialName);
  ASSERT_NE(overlay, nullptr);
  engine::RectF rect = overlay->WorldRect();
  EXPECT_TRUE(rect.x == 0 && rect.y == 0 && rect.w == 720 && rect.h == 1280)
      << "expected the overlay to cover 0,0 720x1280, got " << rect.x << "," << rect.y << " " << rect.w << "x"
      << rect.h;
  // Two opposite corners and the middle, so a gap at an edge would show up as a tap on the game.
  for (engine::Vec2 point : {engine::Vec2{5, 5}, engine::Vec2{360, 640}, engine::Vec2{715, 1275}}) TapAt(point);
  EXPECT_EQ(gameTaps_, 0) << "expected the overlay to take every tap, got " << gameTaps_ << " game taps";
  // The tap in the middle may have landed on the card and counted as a click, so the list is
  // emptied before the events that matter.
  events_.clear();
  // A tap on the card is a click and leaves the view open; the close button must report a close
  // and no click.
  Tap(std::string(views::kInterstitialName) + "/Card/Title");
  EXPECT_EQ(events_, std::vector<std::string>{"interstitial clicked"}) << "got " << Events();
  events_.clear();
  Tap(std::string(views::kInterstitialName) + "/Card/Close");
  EXPECT_EQ(events_, std::vector<std::string>{"interstitial closed"}) << "got " << Events();
  Frames(1);
  EXPECT_EQ(RootsNamed(views::kInterstitialName), 0);
  TapAt({360, 640});
  EXPECT_EQ(gameTaps_, 1) << "expected the game to take taps after the close";
}

TEST_F(LocalAdNetworkTest, ShowWithNothingLoadedOrAnotherAdOnScreenFailsToShow) {
  StartReady();
  auto first = LoadedInterstitial();
  auto second = LoadedRewarded();
  auto idle = network_->CreateInterstitial("unit");
  Record(*idle, "idle");
  events_.clear();
  // Events come in the order of the calls. The first ad has nothing loaded, the second takes the
  // screen, and the third is turned away because the screen is taken.
  idle->Show();
  first->Show();
  second->Show();
  Frames(1);
  EXPECT_EQ(events_, (std::vector<std::string>{"idle failed-to-show", "interstitial shown", "rewarded failed-to-show"}))
      << "got " << Events();
  // A refused showing must not cost the ad its load, so that it can be shown later without a new
  // request.
  EXPECT_TRUE(second->IsLoaded()) << "expected the advertisement that could not show to stay loaded";
  EXPECT_EQ(RootsNamed(views::kRewardedName), 0);
}

TEST_F(LocalAdNetworkTest, RewardIsEarnedOnlyWhenTheCountdownEndsThenTheCloseButtonJustCloses) {
  engine::AdNetworkSettings settings;
  settings.rewardSeconds = 5;
  StartReady(settings);
  auto ad = LoadedRewarded();
  events_.clear();
  ad->Show();
  Frames(1);
  engine::SceneObject* countdown = scenes().FindPath(std::string(views::kRewardedName) + "/Card/Countdown");
  ASSERT_NE(countdown, nullptr);
  // The label rounds the remaining time up: just after the start it reads 5, and with about 0.1 s
  // left it still reads 1, so it never promises 0 s before the reward is earned.
  EXPECT_EQ(countdown->GetComponent<engine::Label>()->text, "Reward in 5 s");
  Wait(4.9f);
  EXPECT_EQ(events_, std::vector<std::string>{"rewarded shown"}) << "expected no reward before 5 s, got " << Events();
  EXPECT_EQ(countdown->GetComponent<engine::Label>()->text, "Reward in 1 s");
  Wait(0.1f);
  Frames(1);
  EXPECT_EQ(events_, (std::vector<std::string>{"rewarded shown", "rewarded earned"})) << "got " << Events();
  EXPECT_NE(countdown->GetComponent<engine::Label>()->text.find("earned"), std::string::npos);
  // Time after the reward must not earn it a second time, and closing then adds only the close
  // event.
  Wait(3);
  Tap(std::string(views::kRewardedName) + "/Card/Close");
  EXPECT_EQ(events_, (std::vector<std::string>{"rewarded shown", "rewarded earned", "rewarded closed"}))
      << "expected one reward and then the close, got " << Events();
}

TEST_F(LocalAdNetworkTest, ClosingBeforeTheCountdownEndsEarnsNothing) {
  StartReady();
  auto ad = LoadedRewarded();
  events_.clear();
  ad->Show();
  Wait(4.5f);
  Tap(std::string(views::kRewardedName) + "/Card/Close");
  // Waits well past the point where the countdown would have ended, so a timer that survived the
  // close would show itself as a late reward.
  Wait(10);
  EXPECT_EQ(events_, (std::vector<std::string>{"rewarded shown", "rewarded closed"})) << "got " << Events();
}

TEST_F(LocalAdNetworkTest, EveryShowingOfAReloadedRewardedAdEarnsOnce) {
  engine::AdNetworkSettings settings;
  settings.rewardSeconds = 1;
  StartReady(settings);
  auto ad = LoadedRewarded();
  // The second round checks that the countdown and the earned state start afresh. Both rounds use
  // the same ad object, reloaded at the end of each.
  for (int showing = 0; showing < 2; ++showing) {
    events_.clear();
    ad->Show();
    Wait(3);
    Tap(std::string(views::kRewardedName) + "/Card/Close");
    EXPECT_EQ(events_, (std::vector<std::string>{"rewarded shown", "rewarded earned", "rewarded closed"}))
        << "showing " << showing << ": got " << Events();
    ad->Load();
    Wait(1);
  }
}

TEST_F(LocalAdNetworkTest, LoadedBannerIsOnScreenAtTheBottomWithoutAShowAndTakesItsTaps) {
  StartReady();
  auto banner = network_->CreateBanner("unit", engine::kBannerSize, engine::AdPosition::Bottom);
  Record(*banner, "banner");
  banner->Load();
  Frames(1);
  // After one frame the 0.5 s latency is still running.
  EXPECT_EQ(RootsNamed(views::kBannerName), 0) << "expected no banner before it has loaded";
  Wait(0.5f);
  EXPECT_EQ(events_, std::vector<std::string>{"banner loaded"}) << "got " << Events();
  engine::SceneObject* view = scenes().FindPath(views::kBannerName);
  ASSERT_NE(view, nullptr);
  engine::RectF rect = view->WorldRect();
  // The banner spans the full width and ends at the bottom edge: 1280 - 112 = 1168.
  EXPECT_TRUE(rect.x == 0 && rect.y == 1168 && rect.w == 720 && rect.h == 112)
      << "expected 0,1168 720x112, got " << rect.x << "," << rect.y << " " << rect.w << "x" << rect.h;
  // y 1220 lies within the banner, 1168 to 1280. The tap is a click on the ad and must not reach
  // the game as well.
  TapAt({360, 1220});
  EXPECT_EQ(gameTaps_, 0);
  EXPECT_EQ(events_, (std::vector<std::string>{"banner loaded", "banner clicked"})) << "got " << Events();
  // Unlike a full-screen ad, a banner takes only the taps on its own area.
  TapAt({360, 1100});
  EXPECT_EQ(gameTaps_, 1) << "expected taps above the banner to reach the game";
}

TEST_F(LocalAdNetworkTest, BannerAtTheTopSitsOnTheTopEdge) {
  StartReady();
  auto banner = network_->CreateBanner("unit", engine::kBannerSize, engine::AdPosition::Top);
  banner->Load();
  Wait(0.6f);
  engine::SceneObject* view = scenes().FindPath(views::kBannerName);
  ASSERT_NE(view, nullptr);
  EXPECT_FLOAT_EQ(view->WorldRect().y, 0);
}

TEST_F(LocalAdNetworkTest, DestroyedBannerLeavesAndLoadsNoMore) {
  StartReady();
  auto banner = network_->CreateBanner("unit", engine::kBannerSize, engine::AdPosition::Bottom);
  Record(*banner, "banner");
  banner->Load();
  Wait(0.6f);
  banner->Destroy();
  // The view is gone by the next frame, not necessarily inside Destroy.
  Frames(1);
  EXPECT_EQ(RootsNamed(views::kBannerName), 0);
  events_.clear();
  // Destroying is final: a later Load is ignored and reports neither success nor failure.
  banner->Load();
  Wait(1);
  EXPECT_TRUE(events_.empty()) << "expected a destroyed banner to stay silent, got " << Events();
  EXPECT_EQ(RootsNamed(views::kBannerName), 0);
}

TEST_F(LocalAdNetworkTest, DestroyingAPendingBannerCancelsIt) {
  StartReady();
  auto banner = network_->CreateBanner("unit", engine::kBannerSize, engine::AdPosition::Bottom);
  Record(*banner, "banner");
  banner->Load();
  // No frame has run yet, so the load is still waiting for its latency and its answer has to be
  // dropped.
  banner->Destroy();
  Wait(1);
  EXPECT_TRUE(events_.empty()) << "got " << Events();
  EXPECT_EQ(RootsNamed(views::kBannerName), 0);
}

TEST_F(LocalAdNetworkTest, AnAdObjectLetGoTakesItsOverlayAlong) {
  StartReady();
  auto ad = LoadedInterstitial();
  ad->Show();
  Frames(1);
  ASSERT_EQ(RootsNamed(views::kInterstitialName), 1);
  // The test holds the last reference here, so this destroys the ad while its overlay is on
  // screen.
  ad.reset();
  Frames(2);
  EXPECT_EQ(RootsNamed(views::kInterstitialName), 0) << "expected the orphaned overlay to go";
  // The gone ad must also give up its claim to the screen, or each later Show would fail as if
  // another ad were up.
  auto next = LoadedRewarded();
  events_.clear();
  next->Show();
  Frames(1);
  EXPECT_EQ(events_, std::vector<std::string>{"rewarded shown"}) << "expected the screen to be free, got " << Events();
}

TEST_F(LocalAdNetworkTest, AReplacedNetworkTakesItsOverlaysAlong) {
  StartReady();
  auto banner = network_->CreateBanner("unit", engine::kBannerSize, engine::AdPosition::Bottom);
  banner->Load();
  Wait(0.6f);
  ASSERT_EQ(RootsNamed(views::kBannerName), 1);
  // Puts a new network in place of the one that made the banner. The banner object lives on in
  // this test and must cope with its network being gone.
  Install({});
  Frames(2);
  EXPECT_EQ(RootsNamed(views::kBannerName), 0);
  banner->Load();
  Wait(1);
  EXPECT_EQ(RootsNamed(views::kBannerName), 0) << "expected an advertisement of a gone network to do nothing";
}

TEST_F(LocalAdNetworkTest, HouseAdsTakeTurnsFromTheInventory) {
  StartReady();
  std::vector<std::string> titles;
  auto ad = network_->CreateInterstitial("unit");
  // Three rounds over two house ads: the third has to come back to the first title, which shows
  // that the turns wrap round.
  for (int i = 0; i < 3; ++i) {
    ad->Load();
    Wait(0.6f);
    ad->Show();
    Frames(1);
    // Looked up anew in each round, since the previous overlay and its labels went away with the
    // close.
    engine::SceneObject* title = scenes().FindPath(std::string(views::kInterstitialName) + "/Card/Title");
    ASSERT_NE(title, nullptr);
    titles.push_back(title->GetComponent<engine::Label>()->text);
    Tap(std::string(views::kInterstitialName) + "/Card/Close");
    Frames(1);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"New chapter: The Highlands", "Chapter 1: The Coast",
                                              "New chapter: The Highlands"}));
}

TEST_F(LocalAdNetworkTest, ExcludedTopicsAreSkippedAndWithEveryOneExcludedThePlainCardShows) {
  StartReady();
  auto ad = network_->CreateInterstitial("unit");
  // Goes through load, show and close once per title. When no title is found it returns what it
  // has so far, so the comparison outside fails on the length; an ASSERT could not be used in a
  // lambda that returns a value.
  auto showTitles = [&](int count) {
    std::vector<std::string> titles;
    for (int i = 0; i < count; ++i) {
      ad->Load();
      Wait(0.6f);
      ad->Show();
      Frames(1);
      engine::SceneObject* title = scenes().FindPath(std::string(views::kInterstitialName) + "/Card/Title");
      if (!title) return titles;
      titles.push_back(title->GetComponent<engine::Label>()->text);
      Tap(std::string(views::kInterstitialName) + "/Card/Close");
      Frames(1);
    }
    return titles;
  };
  network_->SetExcludedTopics({"chapter-2"});
  // With one of the two house ads excluded, the other no longer takes turns and fills all three
  // showings.
  EXPECT_EQ(showTitles(3), (std::vector<std::string>(3, "Chapter 1: The Coast")));
  network_->SetExcludedTopics({"chapter-1", "chapter-2"});
  // With nothing left to choose from, the load still fills and the card carries the product's
  // name.
  EXPECT_EQ(showTitles(1), std::vector<std::string>{engine_->application().productName()});
  // An empty list lifts the exclusion; each call replaces the topics set before.
  network_->SetExcludedTopics({});
  EXPECT_EQ(showTitles(2).size(), 2u);
}

TEST_F(LocalAdNetworkTest, MissingInventoryIsReportedAndAPlainCardStandsIn) {
  engine::AdNetworkSettings settings;
  settings.inventory = "Config/no_such_inventory";
  StartReady(settings);
  std::vector<std::string> warnings;
  // Set after StartReady, so the one warning expected has to come from creating or loading the ad.
  // The text is copied into a string, as a string_view need not outlive the call.
  auto previous = engine::SetLogSink([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
  });
  auto ad = network_->CreateInterstitial("unit");
  ad->Load();
  Wait(0.6f);
  // Put back before the first ASSERT: the sink refers to the local warnings, and an ASSERT that
  // failed earlier would leave the test with the sink still in place.
  engine::SetLogSink(previous);
  ASSERT_TRUE(ad->IsLoaded()) << "expected a missing inventory not to stop the ads";
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Config/no_such_inventory"), std::string::npos) << "got: " << warnings[0];
  ad->Show();
  Frames(1);
  engine::SceneObject* title = scenes().FindPath(std::string(views::kInterstitialName) + "/Card/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetComponent<engine::Label>()->text, engine_->application().productName());
}

// The back key while a full-screen view is up, and whether the game stays held.
struct BackKeyCase {
  const char* name;
  bool rewarded;
  float pressAfterSeconds;
  bool closes;
  bool earns;
};

void PrintTo(const BackKeyCase& c, std::ostream* os) { *os << c.name; }

// Combines the Loaded helpers with a table of key presses. The countdown is set to 2 s, so a press
// after 1 s falls inside it and one after 2.1 s comes once the reward is earned.
class FullScreenBackKey : public LocalAdNetworkTest, public ::testing::WithParamInterface<BackKeyCase> {};

TEST_P(FullScreenBackKey, ClosesOnlyWhatMayBeClosedAndNeverReachesTheGame) {
  const BackKeyCase& c = GetParam();
  engine::AdNetworkSettings settings;
  settings.rewardSeconds = 2;
  StartReady(settings);
  std::shared_ptr<engine::IInterstitialAd> ad;
  if (c.rewarded)
    ad = LoadedRewarded();
  else
    ad = LoadedInterstitial();
  events_.clear();
  ad->Show();
  Frames(1);
  EXPECT_TRUE(engine_->application().held()) << "expected the view to hold the game";
  Wait(c.pressAfterSeconds);
  engine_->ui().Inject({engine::InputKind::BackKey, {}});
  Frames(1);
  // Read right after the frame that handles the key. The game must not see it either way, whether
  // the view closed or ignored it.
  EXPECT_FALSE(engine_->ui().backKeyReleased()) << "expected the game not to hear the key";
  // A view closed by the key needs one more frame to leave the scene.
  Frames(1);
  const std::string root = c.rewarded ? views::kRewardedName : views::kInterstitialName;
  EXPECT_EQ(RootsNamed(root), c.closes ? 0 : 1) << "expected the view " << (c.closes ? "closed" : "still up");
  EXPECT_EQ(engine_->application().held(), !c.closes);
  // Only the reward is looked for, since the other events differ between the rows.
  const bool earned = std::find(events_.begin(), events_.end(), "rewarded earned") != events_.end();
  EXPECT_EQ(earned, c.earns) << "got " << Events();
}

INSTANTIATE_TEST_SUITE_P(Cases, FullScreenBackKey,
                         ::testing::Values(BackKeyCase{"InterstitialAtOnce", false, 0, true, false},
                                           BackKeyCase{"RewardedDuringItsCountdown", true, 1, false, false},
                                           BackKeyCase{"RewardedOnceItsCountdownEnded", true, 2.1f, true, true}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(LocalAdNetworkTest, TheCountdownRunsWhileTheGameIsHeldAndStopsWhileTheWindowIsHidden) {
  engine::AdNetworkSettings settings;
  settings.rewardSeconds = 2;
  StartReady(settings);
  auto ad = LoadedRewarded();
  events_.clear();
  ad->Show();
  Frames(1);
  // Taken once the view is up and holds the game, so the time should not move from here on.
  const double gameTime = engine_->time().time();
  engine_->application().SetVisible(false);
  // More than twice the 2 s countdown, so it would have ended if it ran while hidden.
  Wait(5);
  EXPECT_EQ(events_, std::vector<std::string>{"rewarded shown"}) << "expected no reward while hidden, got " << Events();
  engine_->application().SetVisible(true);
  // Almost the full countdown is still left after the hidden time, so 2.1 s are needed and enough.
  // The countdown therefore runs on a clock other than game time, which is held.
  Wait(2.1f);
  EXPECT_EQ(events_, (std::vector<std::string>{"rewarded shown", "rewarded earned"})) << "got " << Events();
  EXPECT_DOUBLE_EQ(engine_->time().time(), gameTime) << "expected game time to stand still under the ad";
}

TEST_F(LocalAdNetworkTest, TheConsentPromptHoldsTheGameAndIgnoresTheBackKeyUntilAnswered) {
  engine::AdNetworkSettings settings;
  settings.consentPrompt = engine::ConsentPromptMode::Always;
  Start(settings, "de-DE");
  Initialize(engine::AdConsentMode::LocationBased);
  Frames(2);
  ASSERT_EQ(RootsNamed(views::kConsentName), 1);
  EXPECT_TRUE(engine_->application().held());
  // The back key closes an interstitial, but here it would leave consent without an answer, so the
  // prompt swallows it and stays.
  engine_->ui().Inject({engine::InputKind::BackKey, {}});
  Frames(2);
  EXPECT_EQ(RootsNamed(views::kConsentName), 1) << "expected the prompt to wait for an answer";
  EXPECT_FALSE(engine_->ui().backKeyReleased());
  Tap(std::string(views::kConsentName) + "/Panel/Accept");
  Frames(1);
  EXPECT_FALSE(engine_->application().held()) << "expected the game to go on once answered";
}

TEST_F(LocalAdNetworkTest, ABannerLoadedUnderAnInterstitialStaysBelowIt) {
  StartReady();
  auto interstitial = LoadedInterstitial();
  interstitial->Show();
  Frames(1);
  auto banner = network_->CreateBanner("unit", engine::kBannerSize, engine::AdPosition::Bottom);
  banner->Load();
  Wait(1);
  ASSERT_EQ(RootsNamed(views::kBannerName), 1) << "expected the banner to load under the ad";
  // The point lies inside the strip where a bottom banner sits, so it belongs to whichever view is
  // on top, although the banner was added later.
  engine::SceneObject* hit = engine_->ui().HitTest({360, 1250});
  ASSERT_NE(hit, nullptr);
  std::string path = hit->Path();
  // Searching backwards from position 0 can match only at the start, so this asks whether the path
  // begins with the interstitial's name.
  EXPECT_EQ(path.rfind(views::kInterstitialName, 0), 0u) << "expected the interstitial over the banner, got " << path;
}

TEST_F(LocalAdNetworkTest, ServicesLiveOnOneHostAmongTheSurvivors) {
  Start();
  engine::IAdNetwork& first = engine::Ads();
  EXPECT_EQ(&first, network_);
  EXPECT_EQ(&engine::Ads(), &first);
  EXPECT_EQ(RootsNamed(engine::ServiceHost::kObjectName), 1);
  // A scene change normally clears the scene's objects; the host has to outlast it and must not be
  // made a second time.
  engine_->scenes().LoadSceneNow("Empty");
  EXPECT_EQ(&engine::Ads(), &first) << "expected the network to survive a scene change";
  EXPECT_EQ(RootsNamed(engine::ServiceHost::kObjectName), 1);
}

TEST(AdNetworkDefaults, AFreshEngineGetsTheLocalNetwork) {
  // Declared before the engines, so the folder is removed only after both are destroyed.
  testing_support::TempDir dir;
  engine::EngineConfig config;
  config.assetDir = dir.path();
  config.culture = "en-US";
  {
    // The inner block ends this engine before the second starts, so the second cannot simply find
    // the network of the first.
    engine::Engine engine(config);
    EXPECT_NE(dynamic_cast<engine::LocalAdNetwork*>(&engine::Ads()), nullptr);
  }
  engine::Engine second(config);
  EXPECT_NE(dynamic_cast<engine::LocalAdNetwork*>(&engine::Ads()), nullptr)
      << "expected a second engine to get a network of its own";
}

}  // namespace
