/*
 * Tests the local analytics service, from the format of a timestamp to the JSON lines left on
 * disk. Most cases install a service with a fixed clock, let one frame complete its
 * initialisation, start collection, record events and then read the file or the count of waiting
 * events. Events recorded before collection starts, or whose write failed, are expected to wait in
 * memory and to be written later in their original order. Failures are provoked with a file where
 * a folder should be, a file-size limit and files that end in the middle of a line. Time zone and
 * size limit belong to the whole process, so scope objects put them back.
 */
#include "engine/services/Analytics.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"
#include "engine/core/services/Services.h"
#include "support/FileText.h"
#include "support/LogCapture.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Whether `text` has the form of `shape`: each '#' of the shape stands for one digit, every
// other character for itself. (std::regex would do, at several seconds of compile time.)
bool FitsShape(std::string_view text, std::string_view shape) {
  // Equal lengths keep shape[i] in range below, and rule out text with anything extra at its end.
  if (text.size() != shape.size()) return false;
  // The cast matters because isdigit is undefined for a negative char, which a non-ASCII byte can
  // be.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (shape[i] == '#' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i]) return false;
  return true;
}

// A missing file gives an empty list. A last line without its newline is returned like any other,
// so tests that care about the newline read the raw text instead.
std::vector<std::string> ReadLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Sets the process time zone for one test and puts the old one back.
class TimeZone {
 public:
  explicit TimeZone(const char* tz) {
    // Copied into a string, since the pointer from getenv may not survive the setenv below.
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", tz, 1);
    // Makes the C library take up the new TZ value; the destructor does the same after restoring
    // the old one.
    tzset();
  }
  ~TimeZone() {
    if (previous_)
      setenv("TZ", previous_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // Empty when TZ was not set at all, which the destructor restores with unsetenv rather than with
  // an empty value.
  std::optional<std::string> previous_;
};

// 2025-03-01T05:05:09.250Z
const std::chrono::system_clock::time_point kMoment =
    std::chrono::sys_days{std::chrono::year{2025} / 3 / 1} + 5h + 5min + 9s + 250ms;

// POSIX zone strings count hours west of UTC as positive, so the sign is the reverse of the one in
// the timestamp: "XST-9" is nine hours ahead and turns 05:05 into 14:05+09:00. "WST9:30" is behind
// and crosses midnight: 05:05 less 9:30 is 19:35 on 28 February.
struct StampCase {
  const char* tz;
  const char* expected;
};
// gtest finds this by argument-dependent lookup and prints the zone for a case instead of its raw
// bytes.
void PrintTo(const StampCase& c, std::ostream* os) { *os << c.tz; }

class AnalyticsTimestamps : public ::testing::TestWithParam<StampCase> {};

TEST_P(AnalyticsTimestamps, CarryTheLocalTimeAndItsOffset) {
  const StampCase& c = GetParam();
  TimeZone zone(c.tz);
  EXPECT_EQ(engine::FormatLocalTimestamp(kMoment), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Zones, AnalyticsTimestamps,
                         ::testing::Values(StampCase{"UTC0", "2025-03-01T05:05:09.250+00:00"},
                                           StampCase{"XST-9", "2025-03-01T14:05:09.250+09:00"},
                                           StampCase{"YST5", "2025-03-01T00:05:09.250-05:00"},
                                           StampCase{"ZST-5:30", "2025-03-01T10:35:09.250+05:30"},
                                           StampCase{"WST9:30", "2025-02-28T19:35:09.250-09:30"}));

class LocalAnalyticsTest : public testing_support::EngineTest {
 protected:
  // The installed service owns the object, so the reference holds only until another service is
  // installed or the engine goes away. An empty dir selects the "data" folder that File() points
  // into; a test passing another one must build the path itself.
  engine::LocalAnalytics& Make(bool fail = false, fs::path dir = {}) {
    engine::AnalyticsSettings settings;
    settings.failInitialization = fail;
    settings.dataDir = dir.empty() ? data_.path() / "data" : dir;
    settings.clock = [] { return kMoment; };
    auto service = std::make_unique<engine::LocalAnalytics>(settings);
    engine::LocalAnalytics& ref = *service;
    engine::InstallAnalytics(std::move(service));
    return ref;
  }
  // Initialises and starts collection, as the game does.
  void StartCollecting(engine::LocalAnalytics& analytics) {
    // Initialisation needs a frame to complete, and collection is refused until it has succeeded,
    // so these steps can't be swapped. The ASSERTs leave only this helper, not the test that
    // called it.
    auto init = analytics.InitializeAsync();
    Frames(1);
    ASSERT_TRUE(init->succeeded()) << "expected the initialisation to succeed, got: " << init->error();
    ASSERT_TRUE(analytics.StartDataCollection());
  }
  fs::path File() const { return data_.path() / "data" / "analytics.jsonl"; }
};

TEST_F(LocalAnalyticsTest, OneEventIsOneJsonLineOfNameParametersTimeAndSession) {
  TimeZone zone("XST-9");
  auto& analytics = Make();
  StartCollecting(analytics);
  engine::CustomEvent event("stageClear");
  event.SetParameter("stageId", std::int64_t{101});
  event.SetParameter("time", std::int64_t{12});
  event.SetParameter("note", std::string("a \"quoted\" text"));
  analytics.RecordEvent(event);
  // The line is compared as text, so key order, escaping and the lack of spaces all count. The
  // fixed clock reads 05:05:09.250 UTC, hence 14:05:09.250 in this zone; the session id differs
  // per service and is taken from it.
  const std::string expected =
      R"({"event":"stageClear","parameters":{"stageId":101,"time":12,"note":"a \"quoted\" text"},)"
      R"("timestamp":"2025-03-01T14:05:09.250+09:00","sessionId":")" +
      analytics.sessionId() + R"("})";
  EXPECT_EQ(ReadLines(File()), std::vector<std::string>{expected});
}

TEST_F(LocalAnalyticsTest, ParametersKeepTheOrderTheyWereFirstSetIn) {
  engine::CustomEvent event("e");
  event.SetParameter("b", std::int64_t{1});
  event.SetParameter("a", std::string("x"));
  // Setting "b" again replaces its value but keeps its place: the list ends as b=2, a="x", with
  // two entries rather than three.
  event.SetParameter("b", std::int64_t{2});
  ASSERT_EQ(event.parameters().size(), 2u);
  EXPECT_EQ(event.parameters()[0].first, "b");
  EXPECT_EQ(std::get<std::int64_t>(event.parameters()[0].second), 2);
  EXPECT_EQ(event.parameters()[1].first, "a");
  EXPECT_EQ(event.Find("c"), nullptr);
}

TEST_F(LocalAnalyticsTest, InitialisationCompletesAfterAFrame) {
  auto& analytics = Make();
  auto init = analytics.InitializeAsync();
  int completions = 0;
  init->OnCompleted([&](const engine::AsyncOperation&) { ++completions; });
  EXPECT_FALSE(init->done()) << "expected the initialisation to take a frame";
  EXPECT_EQ(analytics.InitializeAsync(), init) << "expected a second call to return the same operation";
  Frames(1);
  EXPECT_TRUE(init->succeeded());
  EXPECT_EQ(completions, 1);
  int late = 0;
  init->OnCompleted([&](const engine::AsyncOperation&) { ++late; });
  EXPECT_EQ(late, 1) << "expected a completion handler added afterwards to run at once";
}

TEST_F(LocalAnalyticsTest, EventsBeforeCollectionAreKeptAndWrittenInOrderOnceItStarts) {
  auto& analytics = Make();
  // Two events come before initialisation and a third while it is under way; all three must wait,
  // since a completed initialisation alone does not start the writing.
  for (const char* name : {"first", "second"}) analytics.RecordEvent(engine::CustomEvent(name));
  auto init = analytics.InitializeAsync();
  analytics.RecordEvent(engine::CustomEvent("third"));
  Frames(1);
  EXPECT_FALSE(fs::exists(File())) << "expected nothing written before collection starts";
  EXPECT_EQ(analytics.waitingCount(), 3u);
  // Starting collection writes out the waiting events at once, so "fourth" lands behind them.
  ASSERT_TRUE(analytics.StartDataCollection());
  analytics.RecordEvent(engine::CustomEvent("fourth"));
  std::vector<std::string> names;
  for (auto& line : ReadLines(File())) names.push_back(nlohmann::json::parse(line)["event"]);
  EXPECT_EQ(names, (std::vector<std::string>{"first", "second", "third", "fourth"}));
}

TEST_F(LocalAnalyticsTest, FailedInitialisationWritesNothing) {
  std::vector<std::string> warnings;
  // SetLogSink returns the sink it replaces. The new one refers to a local list, so the old sink
  // has to be back before this function ends.
  auto previous = engine::SetLogSink([&](engine::LogLevel, std::string_view text) { warnings.emplace_back(text); });
  auto& analytics = Make(true);
  auto init = analytics.InitializeAsync();
  Frames(1);
  EXPECT_TRUE(init->done());
  EXPECT_FALSE(init->succeeded());
  EXPECT_NE(init->error(), "");
  EXPECT_FALSE(analytics.StartDataCollection()) << "expected collection to need a completed initialisation";
  analytics.RecordEvent(engine::CustomEvent("stageClear"));
  // A few more frames give a delayed write the chance to show up before the file is checked.
  Frames(3);
  engine::SetLogSink(previous);
  EXPECT_FALSE(fs::exists(File())) << "expected no file after a failed initialisation";
  EXPECT_FALSE(analytics.collecting());
}

TEST_F(LocalAnalyticsTest, WithoutADataFolderEventsStayInMemory) {
  // With no dataDir set, the service has no file path and keeps the finished lines in
  // collectedLines().
  engine::AnalyticsSettings settings;
  auto service = std::make_unique<engine::LocalAnalytics>(settings);
  engine::LocalAnalytics& analytics = *service;
  engine::InstallAnalytics(std::move(service));
  EXPECT_TRUE(analytics.file().empty());
  StartCollecting(analytics);
  analytics.RecordEvent(engine::CustomEvent("useItem"));
  ASSERT_EQ(analytics.collectedLines().size(), 1u);
  EXPECT_NE(analytics.collectedLines()[0].find(R"("event":"useItem")"), std::string::npos);
  EXPECT_FALSE(fs::exists(File()));
}

TEST_F(LocalAnalyticsTest, AWriteFailureIsAWarningNamingTheFileAndTheEventsWaitForTheNextWrite) {
  // A regular file stands where a parent folder is needed, so "blocker/data" can't be created and
  // every write fails until the file is removed.
  const fs::path blocker = data_.path() / "blocker";
  data_.Write("blocker", "a file where the folder should be");
  auto& analytics = Make(false, blocker / "data");
  StartCollecting(analytics);
  std::vector<std::string> warnings;
  // Installed after collection has started, so that only warnings from the two recordings are
  // counted.
  auto previous = engine::SetLogSink([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
  });
  analytics.RecordEvent(engine::CustomEvent("one"));
  analytics.RecordEvent(engine::CustomEvent("two"));
  engine::SetLogSink(previous);
  // Both writes fail but only the first is reported; a lasting failure must not log once per
  // event.
  ASSERT_EQ(warnings.size(), 1u) << "expected one warning for the failure, got " << warnings.size();
  EXPECT_NE(warnings[0].find((blocker / "data" / "analytics.jsonl").string()), std::string::npos)
      << "expected the warning to name the file, got: " << warnings[0];
  EXPECT_EQ(analytics.waitingCount(), 2u);
  // With the blocker gone the next event takes the two waiting ones along: 2 + 1 gives three
  // lines, and nothing is left waiting.
  fs::remove(blocker);
  analytics.RecordEvent(engine::CustomEvent("three"));
  EXPECT_EQ(ReadLines(blocker / "data" / "analytics.jsonl").size(), 3u);
  EXPECT_EQ(analytics.waitingCount(), 0u);
}

// The names of the events in the file, in order; "<torn>" for a line that is not whole JSON.
std::vector<std::string> EventNames(const fs::path& file) {
  std::vector<std::string> names;
  for (const std::string& line : ReadLines(file)) {
    // With exceptions turned off, broken text parses to a discarded value, which is not an object
    // and so becomes "<torn>".
    auto json = nlohmann::json::parse(line, nullptr, false);
    names.push_back(json.is_object() && json.contains("event") ? json["event"].get<std::string>() : "<torn>");
  }
  return names;
}

// Files may grow only to `bytes` beyond their size now while it lives, as on a disk that fills
// up: a write that crosses the limit is cut short, and the next one fails.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(const fs::path& file) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
    // error the service can handle.
    previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous_;
    // An event line is longer than 20 bytes, so the next one starts to be written and is cut
    // partway. Only the soft limit changes, which lets Lift raise it again without privileges. The
    // file must already exist, or file_size throws.
    limit.rlim_cur = static_cast<rlim_t>(fs::file_size(file) + 20);
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { Lift(); }
  void Lift() {
    // A test may lift the limit early; the flag then turns the destructor's call into a no-op.
    if (lifted_) return;
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousSignal_);
    lifted_ = true;
  }

 private:
  rlimit previous_{};
  void (*previousSignal_)(int) = nullptr;
  bool lifted_ = false;
};

struct TornCase {
  // Also the suffix of the generated test name, so it may hold only letters, digits and
  // underscores.
  const char* name;
  std::string before;
  std::string kept;  // what of `before` stays ahead of the next event's line
};
void PrintTo(const TornCase& c, std::ostream* os) { *os << c.name; }

class AnalyticsTornLine : public LocalAnalyticsTest, public ::testing::WithParamInterface<TornCase> {};

TEST_P(AnalyticsTornLine, IsCutBackToTheLastWholeLineBeforeTheNextEvent) {
  const TornCase& c = GetParam();
  // Written before the service exists, like a file left behind by an earlier run.
  data_.Write("data/analytics.jsonl", c.before);
  auto& analytics = Make();
  StartCollecting(analytics);
  analytics.RecordEvent(engine::CustomEvent("next"));
  // Read as raw text, because the newline at the end is part of what is checked.
  const std::string after = testing_support::ReadAll(File());
  ASSERT_GE(after.size(), c.kept.size());
  EXPECT_EQ(after.substr(0, c.kept.size()), c.kept) << "expected the whole lines kept, got: " << after;
  const std::string added = after.substr(c.kept.size());
  // The first newline being the last character proves that exactly one line was added.
  EXPECT_TRUE(added.starts_with(R"({"event":"next")") && added.ends_with("}\n") && added.find('\n') == added.size() - 1)
      << "expected the event's line alone after them, got: " << added;
}

// One complete event without its newline; the cases add that themselves where a line is meant to
// be whole.
const std::string kWhole = R"({"event":"old","parameters":{}})";

// In the last case 4095 characters and a newline fill bytes 0 to 4095, and 4096 more follow.
// Reading back from the end in blocks of 4096 meets no newline in the first block and finds it as
// the very last byte of the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyticsTornLine,
    ::testing::Values(TornCase{"Empty", "", ""}, TornCase{"NoNewlineAtAll", R"({"event":"half)", ""},
                      TornCase{"EndsMidLine", kWhole + "\n" + kWhole + "\n{\"event\":\"ha",
                               kWhole + "\n" + kWhole + "\n"},
                      TornCase{"EndsClean", kWhole + "\n", kWhole + "\n"}, TornCase{"ALoneNewline", "\n", "\n"},
                      // Longer than one read of the tail, and with its last newline at a read's edge.
                      TornCase{"TornPartLongerThanARead", kWhole + "\n" + std::string(10000, 'x'), kWhole + "\n"},
                      TornCase{"NewlineAtAReadsEdge", std::string(4095, 'x') + "\n" + std::string(4096, 'y'),
                               std::string(4095, 'x') + "\n"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(LocalAnalyticsTest, AWriteCutShortIsTakenBackAndTheEventWrittenWithTheNext) {
  auto& analytics = Make();
  StartCollecting(analytics);
  analytics.RecordEvent(engine::CustomEvent("one"));
  {
    // Both objects end with this block, so the limit is gone by the time "four" is recorded.
    // Inside it "two" is cut short and "three" fails as well, which leaves two events waiting
    // behind a single warning.
    FileSizeLimit full(File());
    testing_support::LogCapture log;
    analytics.RecordEvent(engine::CustomEvent("two"));
    analytics.RecordEvent(engine::CustomEvent("three"));
    EXPECT_EQ(EventNames(File()), std::vector<std::string>{"one"}) << "no part of a line stays";
    EXPECT_EQ(analytics.waitingCount(), 2u);
    ASSERT_EQ(log.warnings().size(), 1u) << log.Joined();
    EXPECT_NE(log.warnings()[0].find(File().string()), std::string::npos)
        << "expected the warning to name the file, got: " << log.warnings()[0];
  }
  analytics.RecordEvent(engine::CustomEvent("four"));
  EXPECT_EQ(EventNames(File()), (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_EQ(analytics.waitingCount(), 0u);
}

TEST_F(LocalAnalyticsTest, EventsStillWaitingAreWrittenWhenTheGameEnds) {
  auto& analytics = Make();
  StartCollecting(analytics);
  analytics.RecordEvent(engine::CustomEvent("one"));
  // Declared outside the block below, so the event is still waiting when the limit is lifted by
  // hand.
  FileSizeLimit full(File());
  {
    testing_support::LogCapture quiet;
    analytics.RecordEvent(engine::CustomEvent("retried"));
  }
  ASSERT_EQ(analytics.waitingCount(), 1u);
  full.Lift();  // the disk has room again
  // Ending the engine triggers the last write. The analytics reference must not be used after
  // this, only the file.
  engine_.reset();
  EXPECT_EQ(EventNames(File()), (std::vector<std::string>{"one", "retried"}));
}

TEST_F(LocalAnalyticsTest, EventsNeverCollectedAreNotWrittenWhenTheGameEnds) {
  auto& analytics = Make();
  // Collection was never started here, so the waiting event is dropped at the end instead of being
  // written.
  analytics.RecordEvent(engine::CustomEvent("unasked"));
  engine_.reset();
  EXPECT_FALSE(fs::exists(File()));
}

TEST(AnalyticsTornLineCut, RefusesAFileThatIsNotTheOneOpen) {
  testing_support::TempDir dir;
  // Both files have the same torn content, so only their identity tells them apart.
  dir.Write("analytics.jsonl", "{}\n{");
  dir.Write("other.jsonl", "{}\n{");
  std::string error;
  auto fd = engine::nofollow::OpenForAppend(dir.path() / "analytics.jsonl", &error);
  ASSERT_TRUE(fd) << error;
  // The descriptor belongs to one file and the path names the other. The cut has to be refused,
  // with the torn "{" left in both.
  EXPECT_FALSE(engine::CutTornLastLine(fd.get(), dir.path() / "other.jsonl", &error));
  EXPECT_NE(error.find((dir.path() / "other.jsonl").string()), std::string::npos) << "got: " << error;
  EXPECT_EQ(testing_support::ReadAll(dir.path() / "analytics.jsonl"), "{}\n{") << "nothing is cut";
  EXPECT_EQ(testing_support::ReadAll(dir.path() / "other.jsonl"), "{}\n{");
}

TEST_F(LocalAnalyticsTest, SessionIdsAreSixteenHexDigitsAndNewForEveryService) {
  // Built directly and never installed, so two services can exist side by side and their ids be
  // compared.
  engine::LocalAnalytics first{engine::AnalyticsSettings{}};
  engine::LocalAnalytics second{engine::AnalyticsSettings{}};
  const std::string& id = first.sessionId();
  EXPECT_TRUE(id.size() == 16 && id.find_first_not_of("0123456789abcdef") == std::string::npos) << "got " << id;
  EXPECT_NE(first.sessionId(), second.sessionId());
}

TEST_F(LocalAnalyticsTest, TheDefaultServiceWritesIntoTheEnginesDataFolder) {
  // No Make() here: this looks at the service the engine provides when a test installs none.
  auto* analytics = dynamic_cast<engine::LocalAnalytics*>(&engine::Analytics());
  ASSERT_NE(analytics, nullptr);
  EXPECT_EQ(analytics->file(), engine_->config().dataDir / "analytics.jsonl");
}

TEST_F(LocalAnalyticsTest, RealTimestampsAreIsoWithAnOffset) {
  // The clock is left at its default, so the stamp can't be predicted and only its form is
  // checked. The machine's zone is unknown too, and FitsShape takes signs literally, hence one
  // shape for each sign.
  engine::AnalyticsSettings settings;
  auto service = std::make_unique<engine::LocalAnalytics>(settings);
  engine::LocalAnalytics& analytics = *service;
  engine::InstallAnalytics(std::move(service));
  StartCollecting(analytics);
  analytics.RecordEvent(engine::CustomEvent("e"));
  // at(0) throws if nothing was collected, which fails the test instead of reading past the end.
  auto line = nlohmann::json::parse(analytics.collectedLines().at(0));
  const std::string stamp = line["timestamp"];
  EXPECT_TRUE(FitsShape(stamp, "####-##-##T##:##:##.###+##:##") || FitsShape(stamp, "####-##-##T##:##:##.###-##:##"))
      << "got " << stamp;
}

}  // namespace
