/*
 * Checks the analytics events and the manager that records them. Event cases are built, turned
 * into JSON text and compared with a literal. The manager tests install a service through
 * engine::InstallAnalytics, then call Initalize and Record on AnalyticsManager::i(), with Frames
 * stepping the engine where initialisation takes time. Results are read back from the engine's
 * data directory or from a fake service's own list. The service goes in before the manager is
 * used.
 */
#include "services/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/services/Services.h"
#include "engine/services/Analytics.h"
#include "services/AnalyticsEvents.h"
#include "support/RecordedEvents.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

// The event as {"name": ..., "parameters": {...}} with parameters in order.
nlohmann::ordered_json Describe(const engine::CustomEvent& event) {
  // ordered_json keeps insertion order, so comparing the dumped text also fails when parameters
  // come in another order.
  nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
  // The init-capture gives the lambda a plain reference to name, because C++17 lambdas cannot
  // capture a structured binding. The visitor stores whichever type the variant holds, so 101
  // stays a JSON number and "ADDTIME" becomes a quoted string.
  for (auto& [name, value] : event.parameters())
    std::visit([&, &key = name](const auto& v) { parameters[key] = v; }, value);
  return {{"name", event.name()}, {"parameters", parameters}};
}

struct EventCase {
  const char* name;
  std::function<nlohmann::ordered_json()> build;
  const char* expected;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EventCase; without it a failing case would be printed as raw bytes.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class AnalyticsGameEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(AnalyticsGameEvents, CarriesItsNameAndWhatItWasGiven) {
  const EventCase& c = GetParam();
  const std::string got = c.build().dump();
  EXPECT_EQ(got, c.expected) << "expected " << c.expected << ", got " << got;
}

INSTANTIATE_TEST_SUITE_P(
    Events, AnalyticsGameEvents,
    ::testing::Values(EventCase{"StageClear",
                                [] {
                                  StageClearEvent e;
                                  e.stageId(101);
                                  // The cast drops the fraction, so 12.9 becomes 12, and the value
                                  // is expected under the key "time".
                                  e.clearTime(static_cast<std::int32_t>(12.9f));
                                  return Describe(e);
                                },
                                R"({"name":"stageClear","parameters":{"stageId":101,"time":12}})"},
                      EventCase{"StageOver",
                                [] {
                                  StageOverEvent e;
                                  e.stageId(204);
                                  e.overTime(59);
                                  return Describe(e);
                                },
                                R"({"name":"stageOver","parameters":{"stageId":204,"time":59}})"},
                      EventCase{"UseItem",
                                [] {
                                  UseItemEvent e;
                                  e.itemName("ADDTIME");
                                  e.stageId(305);
                                  return Describe(e);
                                },
                                R"({"name":"useItem","parameters":{"itemName":"ADDTIME","stageId":305}})"},
                      EventCase{"SaveToImage",
                                [] {
                                  SaveToImageEvent e;
                                  e.illustId(201);
                                  e.filename("illust_201");
                                  return Describe(e);
                                },
                                R"({"name":"saveToImage","parameters":{"illustId":201,"filename":"illust_201"}})"},
                      EventCase{"SetTwiceKeepsTheLastValue",
                                [] {
                                  StageClearEvent e;
                                  e.stageId(1);
                                  e.clearTime(3);
                                  // The expected text has 2 in place of 1, still ahead of time,
                                  // which was set in between.
                                  e.stageId(2);
                                  return Describe(e);
                                },
                                R"({"name":"stageClear","parameters":{"stageId":2,"time":3}})"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

class AnalyticsManagerTest : public testing_support::EngineTest {
 protected:
  // Points the service at the engine's own data directory, which is where WrittenEvents looks.
  void Install(bool fail) {
    engine::AnalyticsSettings settings;
    settings.failInitialization = fail;
    settings.dataDir = engine_->config().dataDir;
    auto service = std::make_unique<engine::LocalAnalytics>(settings);
    // Taken before the move, since service is null afterwards. analytics_ does not own the service
    // and is null until Install runs.
    analytics_ = service.get();
    engine::InstallAnalytics(std::move(service));
  }
  std::vector<std::string> WrittenEvents() const {
    return testing_support::RecordedEventNames(engine_->config().dataDir);
  }
  engine::LocalAnalytics* analytics_ = nullptr;
};

// Events go in at three moments: before Initalize, while it is pending and after collection has
// begun. The first two must be held back, then written in the order they were recorded, ahead of
// the third.
TEST_F(AnalyticsManagerTest, EventsRecordedBeforeTheInitialisationEndsAreWrittenOnceItHas) {
  Install(false);
  StageClearEvent early;
  early.stageId(101);
  AnalyticsManager::i()->Record(early);
  AnalyticsManager::i()->Initalize();
  UseItemEvent during;
  during.itemName("SHOWALL");
  AnalyticsManager::i()->Record(during);
  EXPECT_TRUE(WrittenEvents().empty()) << "expected nothing written before initialisation completes";
  // Initialisation needs frames to complete, and none has been stepped in this test until now.
  Frames(2);
  EXPECT_TRUE(analytics_->collecting()) << "expected the routine to start data collection";
  SaveToImageEvent late;
  late.illustId(101);
  AnalyticsManager::i()->Record(late);
  EXPECT_EQ(WrittenEvents(), (std::vector<std::string>{"stageClear", "useItem", "saveToImage"}));
}

TEST_F(AnalyticsManagerTest, AFailedInitialisationEndsSilentlyAndTheGameGoesOn) {
  Install(true);
  AnalyticsManager::i()->Initalize();
  Frames(3);
  EXPECT_FALSE(analytics_->collecting());
  StageOverEvent over;
  over.stageId(102);
  AnalyticsManager::i()->Record(over);
  // These frames give an event written late, or a routine still running, time to show before the
  // checks.
  Frames(3);
  EXPECT_EQ(AnalyticsManager::i()->runningTaskCount(), 0) << "expected the routine to have ended";
  EXPECT_FALSE(fs::exists(engine_->config().dataDir / "analytics.jsonl"));
}

// A service whose initialisation is finished before it is asked.
class ReadyAnalytics : public engine::IAnalyticsService {
 public:
  // Member initialisers run before the constructor body, so operation already exists here although
  // it is declared further down.
  ReadyAnalytics() { operation->Succeed(); }
  std::shared_ptr<engine::AsyncOperation> InitializeAsync() override { return operation; }
  bool StartDataCollection() override {
    ++starts;
    return true;
  }
  void RecordEvent(const engine::CustomEvent& event) override { recorded.push_back(event.name()); }
  void Pump() override {}
  std::shared_ptr<engine::AsyncOperation> operation = std::make_shared<engine::AsyncOperation>();
  int starts = 0;
  std::vector<std::string> recorded;
};

TEST_F(AnalyticsManagerTest, AnInitialisationAlreadyCompleteStartsCollectionInsideInitalize) {
  auto service = std::make_unique<ReadyAnalytics>();
  ReadyAnalytics* ready = service.get();
  engine::InstallAnalytics(std::move(service));
  AnalyticsManager::i()->Initalize();
  // No Frames call comes first: the routine has to carry on past a finished operation within the
  // same call. A count of 1 also rules out starting collection twice.
  EXPECT_EQ(ready->starts, 1) << "expected collection to start before Initalize returns";
  AnalyticsManager::i()->Record(UseItemEvent());
  EXPECT_EQ(ready->recorded, std::vector<std::string>{"useItem"});
}

}  // namespace
