// A store whose writes fail (a full disk, a folder it may not write): every change stays in
// memory, the failure is told once, and the next change, Flush or the end of the store writes
// it all once writing works again.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SafeFile.h"
#include "support/FileText.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using engine::FileWriteError;
using engine::Prefs;

namespace {

using testing_support::Contains;

class PrefsSaveFailureTest : public ::testing::Test {
 protected:
  // A test may take the folder's write permission away: it is given back so the folder can be
  // removed.
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, ec);
  }

  // A writer that fails with `error` while `failing` is set, and writes for real otherwise.
  void Inject(Prefs& prefs, int error) {
    // The call is counted before failing_ is looked at, so attempts_ covers refused and successful
    // writes alike. The error number is copied into the lambda, but failing_ is read at each call,
    // so a test can change it while the store lives.
    prefs.SetFileWriter([this, error](const fs::path& file, std::string_view text) -> std::optional<FileWriteError> {
      ++attempts_;
      if (failing_)
        return FileWriteError{error, "cannot write " + file.string() + ": " + std::generic_category().message(error),
                              error == ENOSPC ? "no space left on device" : "input/output error"};
      return engine::WriteFileAtomicallyNoFollow(file, text);
    });
  }

  // What a fresh store reads from the file.
  nlohmann::ordered_json Reload() const {
    // This store keeps its own writer, so reloading does not change attempts_.
    Prefs prefs(file_);
    EXPECT_TRUE(prefs.Load());
    return prefs.ToJson();
  }

  testing_support::TempDir tmp_;
  const fs::path dir_ = tmp_.path();
  const fs::path file_ = dir_ / "prefs.json";
  bool failing_ = true;
  int attempts_ = 0;
  testing_support::LogCapture log_;
};

TEST_F(PrefsSaveFailureTest, AFullDiskIsReportedOnceAndChangesWaitInMemory) {
  Prefs prefs(file_);
  ASSERT_TRUE(prefs.SetString("user-data", "v1"));
  Inject(prefs, ENOSPC);

  EXPECT_FALSE(prefs.SetString("user-data", "v2"));
  EXPECT_FALSE(prefs.SetInt("BgmMute", 1));
  EXPECT_FALSE(prefs.DeleteKey("consent"));
  EXPECT_EQ(attempts_, 3) << "every change tries again";
  EXPECT_TRUE(prefs.pending());
  EXPECT_TRUE(Contains(prefs.lastError(), file_.string())) << prefs.lastError();
  EXPECT_TRUE(Contains(prefs.lastError(), "No space left on device")) << prefs.lastError();
  EXPECT_EQ(log_.warnings().size(), 1u) << "logged when writes start failing, not at every change";
  ASSERT_TRUE(prefs.saveFailure());
  EXPECT_TRUE(prefs.saveFailure()->diskFull);

  auto notice = prefs.TakeSaveFailureNotice();
  ASSERT_TRUE(notice);
  EXPECT_TRUE(notice->diskFull);
  EXPECT_EQ(prefs.TakeSaveFailureNotice(), std::nullopt) << "told once per run of failures";
  EXPECT_EQ(prefs.GetString("user-data"), "v2");
  EXPECT_EQ(prefs.GetInt("BgmMute"), 1);
  EXPECT_EQ(Reload()["user-data"], "v1") << "the file keeps its last good state";
}

// A quota used up, or the file-size limit (ulimit -f) reached, is space running out all the same.
TEST_F(PrefsSaveFailureTest, EveryWayOfRunningOutOfSpaceIsAFullDisk) {
  for (const auto& [error, full] : {std::pair{ENOSPC, true}, {EDQUOT, true}, {EFBIG, true}, {EIO, false}}) {
    SCOPED_TRACE(error);
    Prefs prefs(file_);
    Inject(prefs, error);
    EXPECT_FALSE(prefs.SetInt("a", 1));
    ASSERT_TRUE(prefs.saveFailure());
    EXPECT_EQ(prefs.saveFailure()->diskFull, full) << "expected diskFull " << full << " for errno " << error;
  }
}

// The limit of a real write: the game ignores SIGXFSZ, so write() fails with EFBIG. Run in a
// child, so that the limit and the signal's setting end with it.
TEST_F(PrefsSaveFailureTest, AWritePastTheFileSizeLimitIsAFullDisk) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    Prefs prefs(file_);
    const bool written = prefs.SetString("user-data", std::string(8192, 'x'));
    const bool full = prefs.saveFailure() && prefs.saveFailure()->diskFull;
    ::_exit(written ? 2 : full ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "expected the child to end, got status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "expected a failed write told as a full disk (0), got " << WEXITSTATUS(status)
                                    << " (2: written, 3: another fault)";
}

TEST_F(PrefsSaveFailureTest, TheNextChangeAfterSpaceReturnsWritesEverythingTaken) {
  Prefs prefs(file_);
  Inject(prefs, ENOSPC);
  EXPECT_FALSE(prefs.SetString("user-data", "progress"));
  EXPECT_FALSE(prefs.SetInt("BgmMute", 1));
  failing_ = false;
  // Only SfxMute changes here, but the write carries the whole store, including the two values
  // refused before.
  EXPECT_TRUE(prefs.SetInt("SfxMute", 1));
  EXPECT_FALSE(prefs.pending());
  EXPECT_EQ(prefs.lastError(), "");
  EXPECT_EQ(prefs.saveFailure(), std::nullopt);
  EXPECT_EQ(prefs.TakeSaveFailureNotice(), std::nullopt) << "an untaken notice goes once writing works";
  // ordered_json compares the order of keys too, so this also checks that they are sorted.
  EXPECT_EQ(Reload(), nlohmann::ordered_json::parse(R"({"BgmMute":1,"SfxMute":1,"user-data":"progress"})"));
}

TEST_F(PrefsSaveFailureTest, FlushAndTheEndOfTheStoreRetry) {
  {
    // The inner scope ends the store before the last checks, so they see what its destructor
    // wrote.
    Prefs prefs(file_);
    Inject(prefs, EIO);
    EXPECT_FALSE(prefs.SetString("user-data", "progress"));
    EXPECT_FALSE(prefs.Flush()) << "still failing";
    // One attempt by SetString and one by Flush.
    EXPECT_EQ(attempts_, 2);
    failing_ = false;
    EXPECT_TRUE(prefs.Flush());
    EXPECT_EQ(attempts_, 3);
    EXPECT_TRUE(prefs.Flush()) << "nothing pending: no write";
    EXPECT_EQ(attempts_, 3);
    failing_ = true;
    EXPECT_FALSE(prefs.SetInt("BgmMute", 1));
    failing_ = false;
  }  // the store's end writes what is pending, as the engine's shutdown does
  // Three attempts up to the second good Flush, a fourth by the refused SetInt and a fifth by the
  // destructor.
  EXPECT_EQ(attempts_, 5);
  EXPECT_EQ(Reload()["BgmMute"], 1);
}

TEST_F(PrefsSaveFailureTest, EachRunOfFailuresIsToldAgain) {
  Prefs prefs(file_);
  Inject(prefs, EIO);
  EXPECT_FALSE(prefs.SetInt("a", 1));
  auto first = prefs.TakeSaveFailureNotice();
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->diskFull);
  EXPECT_EQ(first->reason, "input/output error");
  failing_ = false;
  EXPECT_TRUE(prefs.SetInt("a", 2));
  failing_ = true;
  EXPECT_FALSE(prefs.SetInt("a", 3));
  EXPECT_TRUE(prefs.TakeSaveFailureNotice()) << "a new run of failures";
  EXPECT_EQ(log_.warnings().size(), 2u);
}

TEST_F(PrefsSaveFailureTest, AStoreInMemoryNeverFails) {
  // Without a path there is no file to write, so the injected writer is never called even though
  // failing_ is set.
  Prefs prefs;
  Inject(prefs, ENOSPC);
  EXPECT_TRUE(prefs.SetInt("a", 1));
  EXPECT_TRUE(prefs.Flush());
  EXPECT_EQ(attempts_, 0);
  EXPECT_EQ(prefs.saveFailure(), std::nullopt);
}

// A real failure: a folder the store may not write into. Root writes anyway, so the test
// checks first whether the folder really refuses.
TEST_F(PrefsSaveFailureTest, AFolderWithoutWritePermissionFailsAndRecoversWhenWritable) {
  Prefs prefs(file_);
  ASSERT_TRUE(prefs.SetString("user-data", "v1"));
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  if (::access(dir_.c_str(), W_OK) == 0) GTEST_SKIP() << "running with the right to write anywhere (root)";

  EXPECT_FALSE(prefs.SetString("user-data", "v2"));
  EXPECT_TRUE(Contains(prefs.lastError(), dir_.string())) << prefs.lastError();
  ASSERT_TRUE(prefs.saveFailure());
  EXPECT_FALSE(prefs.saveFailure()->diskFull);
  EXPECT_EQ(prefs.saveFailure()->reason, "permission denied");
  EXPECT_EQ(Reload()["user-data"], "v1");

  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_TRUE(prefs.Flush()) << prefs.lastError();
  EXPECT_EQ(Reload()["user-data"], "v2");
}

}  // namespace
