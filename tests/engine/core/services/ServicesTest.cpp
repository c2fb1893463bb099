#include "engine/core/services/Services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/services/NullServices.h"
#include "support/LocalServicesForTests.h"
#include "support/TestEngine.h"

namespace {

// An engine of a process that set no service factories: the game still runs, and every
// service says once that it is missing.
class NoServicesTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    // Cleared before the base starts the engine, and the sink is set before it too, so a warning
    // given during the start would be recorded as well.
    engine::SetServiceFactories({});
    previous_ = engine::SetLogSink([this](engine::LogLevel level, std::string_view message) {
      if (level == engine::LogLevel::Warning) warnings_.emplace_back(message);
    });
    EngineTest::SetUp();
  }
  void TearDown() override {
    // The engine goes down while the sink is still in place. The factories belong to the process,
    // not to the engine, so the local ones are put back for the tests that follow.
    EngineTest::TearDown();
    engine::SetLogSink(previous_);
    testing_support::UseLocalServicesForTests();
  }

  engine::LogSink previous_;
  std::vector<std::string> warnings_;
};

TEST_F(NoServicesTest, AdvertisementsFailToLoadAndToShowFromTheFrameStep) {
  engine::IAdNetwork& ads = engine::Ads();
  std::vector<std::string> seen;
  ads.Initialize({}, [&](std::string) { seen.push_back("consent"); });
  auto banner = ads.CreateBanner("banner", engine::kBannerSize, engine::AdPosition::Bottom);
  banner->onAdFailedToLoad.Subscribe([&](int code) { seen.push_back("banner " + std::to_string(code)); });
  auto rewarded = ads.CreateRewarded("rewarded");
  rewarded->onAdFailedToShow.Subscribe([&] { seen.push_back("rewarded not shown"); });
  rewarded->onEarnedReward.Subscribe([&] { seen.push_back("reward"); });
  // All subscriptions are made before the first request. The requests return without calling
  // anyone; their results wait for the frame.
  banner->Load();
  rewarded->Load();
  rewarded->Show();
  EXPECT_TRUE(seen.empty()) << "expected nothing before the frame step";
  Frames(1);
  // The results come in the order of the asks. The rewarded ad's failed load is not listened for
  // and so is missing here, and "reward" must not appear, since nothing was shown.
  const std::vector<std::string> expected{"consent", "banner " + std::to_string(engine::AdErrorCode::NoFill),
                                          "rewarded not shown"};
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(rewarded->IsLoaded());
}

TEST_F(NoServicesTest, AnalyticsInitialiseAndTheGalleryRefuses) {
  auto operation = engine::Analytics().InitializeAsync();
  EXPECT_TRUE(operation->succeeded());
  EXPECT_TRUE(engine::Analytics().StartDataCollection());
  engine::Analytics().RecordEvent(engine::CustomEvent("stage_clear"));
  EXPECT_EQ(engine::DeviceGallery().CheckPermission(), engine::GalleryPermission::Denied);
}

TEST_F(NoServicesTest, EachMissingServiceIsReportedOnce) {
  // Asks for every service three times. Comparing the whole list checks the number of warnings and
  // also their order, that of the first asks.
  for (int i = 0; i < 3; ++i) {
    engine::Ads();
    engine::Analytics();
    engine::DeviceGallery();
  }
  const std::vector<std::string> expected{"no ad network is installed: the game runs without one",
                                          "no analytics service is installed: the game runs without one",
                                          "no device gallery is installed: the game runs without one"};
  EXPECT_EQ(warnings_, expected);
}

TEST_F(NoServicesTest, TheFactoryMakesOneServicePerEngineUnlessOneWasInstalled) {
  int made = 0;
  // Set after the engine has started but before anything asks for ads, which is when the factory
  // runs.
  engine::SetServiceFactories({.ads =
                                   [&] {
                                     ++made;
                                     return engine::MakeNullAdNetwork();
                                   },
                               .analytics = {},
                               .gallery = {}});
  engine::IAdNetwork& first = engine::Ads();
  EXPECT_EQ(&engine::Ads(), &first);
  EXPECT_EQ(made, 1) << "expected the factory to run on the first ask alone";
  auto installed = engine::MakeNullAdNetwork();
  // The address is taken before ownership moves to the engine; afterwards it serves to recognise
  // the installed service, which replaces the one the factory made.
  engine::IAdNetwork* raw = installed.get();
  engine::InstallAdNetwork(std::move(installed));
  EXPECT_EQ(&engine::Ads(), raw);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(warnings_.empty()) << "expected no warning while a service is there";
}

}  // namespace
