/*
 * Exercises the run log on a real file system: opening it makes private folders and a fresh file,
 * replaces what an earlier run left, and refuses a state folder that is itself a link. The tests
 * write through the descriptor OpenRunLog returns, then read the file by its path to see where the
 * text went.
 */
#include "RunLog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/SafeFile.h"
#include "support/FileText.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Contains;
using testing_support::ReadAll;

// A failed assertion in here ends only this helper; the calling test goes on, and its own check of
// the file's text fails next.
void Append(const engine::nofollow::UniqueFd& fd, const std::string& text) {
  ASSERT_TRUE(engine::nofollow::WriteAll(fd.get(), text));
}

TEST(RunLogTest, EachRunStartsANewLogThatReplacesTheLastOne) {
  testing_support::TempDir dir;
  const fs::path state = dir.path() / "state" / "veyrin";
  std::string error;
  {
    // A common umask, which would leave folders made as anyone's to read 0755.
    const mode_t previous = ::umask(022);
    auto first = OpenRunLog(state, &error);
    ::umask(previous);
    // The umask is already restored at this point, since a failed assertion returns from the test
    // at once.
    ASSERT_TRUE(first) << error;
    Append(first, "first run\n");
  }
  struct stat info {};
  for (const fs::path& folder : {state.parent_path(), state}) {
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u)
        << folder << " is the player's alone: expected mode 700, got " << std::oct << (info.st_mode & 0777);
  }
  ASSERT_EQ(::stat((state / kRunLogName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadAll(state / kRunLogName), "first run\n");

  auto second = OpenRunLog(state, &error);
  ASSERT_TRUE(second) << error;
  Append(second, "second run\n");
  EXPECT_EQ(ReadAll(state / kRunLogName), "second run\n") << "the log keeps the last run";
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(state)) {
    (void)entry;
    ++files;
  }
  // The log must be the only entry, so any temporary name used while replacing it has to be gone.
  EXPECT_EQ(files, 1u) << "no scratch file is left beside the log";
}

TEST(RunLogTest, ALinkPlantedInTheLogsPlaceIsReplacedNeverWrittenThrough) {
  testing_support::TempDir dir;
  const fs::path state = dir.path() / "veyrin";
  fs::create_directories(state);
  dir.Write("victim.txt", "keep\n");
  fs::create_symlink(dir.path() / "victim.txt", state / kRunLogName);
  std::string error;
  auto log = OpenRunLog(state, &error);
  ASSERT_TRUE(log) << error;
  Append(log, "this run\n");
  // Checked besides the text, because reading through a link that was kept would show the same
  // words.
  EXPECT_FALSE(fs::is_symlink(state / kRunLogName));
  EXPECT_EQ(ReadAll(state / kRunLogName), "this run\n");
  EXPECT_EQ(ReadAll(dir.path() / "victim.txt"), "keep\n");
}

TEST(RunLogTest, AStateFolderThatIsALinkIsRefusedButTheFoldersAboveItMayBeLinks) {
  testing_support::TempDir dir;
  fs::create_directories(dir.path() / "elsewhere");
  fs::create_symlink(dir.path() / "elsewhere", dir.path() / "veyrin");
  std::string error;
  EXPECT_FALSE(OpenRunLog(dir.path() / "veyrin", &error));
  EXPECT_TRUE(Contains(error, (dir.path() / "veyrin").string())) << error;
  // The refusal has to come before anything is made behind the link.
  EXPECT_TRUE(fs::is_empty(dir.path() / "elsewhere"));

  fs::create_directories(dir.path() / "real-state");
  fs::create_symlink(dir.path() / "real-state", dir.path() / "state");
  // Only the last part of the path is held to the rule: "state" is a link here, while "veyrin"
  // below it does not exist yet and is made as a real folder.
  auto log = OpenRunLog(dir.path() / "state" / "veyrin", &error);
  ASSERT_TRUE(log) << error;
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "real-state" / "veyrin" / kRunLogName));
}

}  // namespace
