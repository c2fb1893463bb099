/*
 * Checks what the default log output writes to a file and to stderr, and what an installed sink
 * hears instead. The fixture removes any sink, points the log at a temporary file and captures
 * stderr, then undoes all of it. Tests log some messages, flush, and compare the whole text of
 * both outputs. Log settings are global to the process, so each test has to restore what it
 * changed.
 */
#include "engine/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/FileText.h"
#include "support/TestEngine.h"

namespace {

using testing_support::ReadAll;

// The default output, with no sink installed, into a file the test reads; stderr is captured
// so the test's own output stays clean and can be checked too.
class LogOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty sink selects the default output; the sink it replaces is kept for TearDown.
    previous_ = engine::SetLogSink({});
    fd_ = ::open((dir_.path() / "log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd_, 0);
    // Flushing before the file is attached keeps a repeat count left open by earlier messages out
    // of the text under test.
    engine::FlushLog();
    engine::SetLogName("veyrin");
    engine::SetLogFile(fd_);
    ::testing::internal::CaptureStderr();
  }
  void TearDown() override {
    engine::FlushLog();
    // The log has to let go of the descriptor before it is closed, or later messages would go to a
    // closed or reused one.
    engine::SetLogFile(-1);
    engine::SetLogVerbose(false);
    if (capturing_) ::testing::internal::GetCapturedStderr();
    ::close(fd_);
    engine::SetLogSink(std::move(previous_));
  }
  std::string File() const { return ReadAll(dir_.path() / "log"); }
  // Reading ends the capture, so a test may call this once; the flag tells TearDown not to end it
  // a second time.
  std::string Stderr() {
    capturing_ = false;
    return ::testing::internal::GetCapturedStderr();
  }

  testing_support::TempDir dir_;
  engine::LogSink previous_;
  int fd_ = -1;
  bool capturing_ = true;
};

TEST_F(LogOutputTest, AMessageRepeatedBackToBackIsPrintedOnceWithItsCountWhenAnotherArrives) {
  // The first of the five is printed at once and the other four are only counted. The count
  // appears when a different message arrives, ahead of that message.
  for (int i = 0; i < 5; ++i) engine::LogWarning("cannot queue sound");
  engine::LogError("the render device was reset");
  engine::LogError("the render device was reset");
  engine::LogWarning("cannot queue sound");
  engine::FlushLog();
  const std::string expected =
      "veyrin warning: cannot queue sound\n"
      "veyrin warning: (the last message came 4 more times)\n"
      "veyrin error: the render device was reset\n"
      "veyrin error: (the last message came 1 more time)\n"
      "veyrin warning: cannot queue sound\n";
  EXPECT_EQ(File(), expected);
  EXPECT_EQ(Stderr(), expected) << "stderr gets the same lines";
}

TEST_F(LogOutputTest, ACountStillOpenIsPrintedWhenTheLogIsFlushedAndOnlyOnce) {
  engine::LogWarning("no sound device");
  engine::LogWarning("no sound device");
  engine::LogWarning("no sound device");
  engine::FlushLog();
  // The first flush printed the count and closed it, so this one must add nothing.
  engine::FlushLog();
  engine::LogWarning("no sound device");
  engine::FlushLog();
  EXPECT_EQ(File(),
            "veyrin warning: no sound device\n"
            "veyrin warning: (the last message came 2 more times)\n"
            "veyrin warning: no sound device\n")
      << "after a flush the same message is news again";
}

TEST_F(LogOutputTest, DetailsGoToTheFileAlwaysAndToStderrOnlyWhenVerbose) {
  // Logged before verbose is switched on, so it must appear in the file but not on stderr.
  engine::LogDetail("assets: /usr/share/veyrin/assets");
  engine::SetLogVerbose(true);
  engine::LogDetail("data: /home/ann/.local/share/veyrin");
  engine::LogInfo("preferences written again");
  // Kept off stderr even while verbose is on, which shows that LogToFile does not depend on that
  // setting.
  engine::LogToFile(engine::LogLevel::Error, "cannot start: told on stderr in other words");
  engine::FlushLog();
  EXPECT_EQ(File(),
            "veyrin info: assets: /usr/share/veyrin/assets\n"
            "veyrin info: data: /home/ann/.local/share/veyrin\n"
            "veyrin info: preferences written again\n"
            "veyrin error: cannot start: told on stderr in other words\n");
  EXPECT_EQ(Stderr(),
            "veyrin info: data: /home/ann/.local/share/veyrin\n"
            "veyrin info: preferences written again\n");
}

TEST(LogSinkTest, ASinkHearsEveryMessageEvenRepeatedButNotWhatIsForTheFileAlone) {
  std::vector<std::string> heard;
  engine::LogSink previous =
      engine::SetLogSink([&](engine::LogLevel, std::string_view message) { heard.emplace_back(message); });
  engine::LogWarning("same");
  engine::LogWarning("same");
  engine::LogDetail("detail");
  engine::LogToFile(engine::LogLevel::Error, "for the file alone");
  engine::SetLogSink(std::move(previous));
  // Repeats are folded only in the default output: the sink gets "same" twice, and the detail
  // although verbose was never switched on here.
  EXPECT_EQ(heard, (std::vector<std::string>{"same", "same", "detail"}));
}

}  // namespace
