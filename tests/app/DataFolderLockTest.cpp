/*
 * Checks the data folder's lock on a real file system: who gets it, with which file modes, and
 * what happens when something else already sits in the lock file's place. Rival holders are simply
 * further lock objects in the same process. The planted cases run one test body over a table whose
 * rows each prepare the folder and give the outcome expected.
 */
#include "DataFolderLock.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>

#include "support/FileText.h"
#include "support/TestEngine.h"

namespace {

using testing_support::ReadAll;

namespace fs = std::filesystem;
using Outcome = DataFolderLock::Outcome;

const char* Name(Outcome o) {
  switch (o) {
    case Outcome::Held: return "held";
    case Outcome::InUse: return "in use";
    case Outcome::Failed: return "failed";
  }
  return "?";
}

TEST(DataFolderLock, ASecondHolderIsTurnedAwayUntilTheFirstLetsGo) {
  testing_support::TempDir dir;
  const fs::path data = dir.path() / "share" / "data";
  std::string error;
  DataFolderLock first;
  // A common umask, which would leave folders made as anyone's to read 0755.
  const mode_t previous = ::umask(022);
  // The umask belongs to the whole process, so it is put back before the first assertion, which
  // could leave the test early.
  const Outcome got = first.Acquire(data, &error);
  ::umask(previous);
  ASSERT_EQ(got, Outcome::Held) << error;
  EXPECT_TRUE(fs::is_directory(data)) << "a missing data folder is made";
  struct stat info {};
  for (const fs::path& folder : {data.parent_path(), data}) {
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also carries. The
    // parent is checked as well because Acquire had to make both levels.
    EXPECT_EQ(info.st_mode & 0777, 0700u)
        << folder << " is the player's alone: expected mode 700, got " << std::oct << (info.st_mode & 0777);
  }
  ASSERT_EQ(::stat((data / DataFolderLock::kFileName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the lock file is the player's alone";

  DataFolderLock second;
  // The refusal has to work within one process too. A classic fcntl record lock would not give it,
  // since such locks are owned by the process and a second open would pass.
  EXPECT_EQ(second.Acquire(data, &error), Outcome::InUse) << "a second open of the lock file counts as another game";
  EXPECT_FALSE(second.held());
  first.Release();
  // The object that was just refused tries again, so a refusal must leave it usable.
  EXPECT_EQ(second.Acquire(data, &error), Outcome::Held) << error;

  DataFolderLock elsewhere;
  EXPECT_EQ(elsewhere.Acquire(dir.path() / "other", &error), Outcome::Held) << "another folder is another lock";
}

TEST(DataFolderLock, GoesWithItsHolder) {
  testing_support::TempDir dir;
  std::string error;
  {
    // There is no Release here: the end of the block has to let the lock go, or the next Acquire
    // would report InUse.
    DataFolderLock scoped;
    ASSERT_EQ(scoped.Acquire(dir.path(), &error), Outcome::Held) << error;
  }
  DataFolderLock next;
  EXPECT_EQ(next.Acquire(dir.path(), &error), Outcome::Held) << error;
}

TEST(DataFolderLock, TheMessageNamesTheFolder) {
  EXPECT_EQ(AlreadyRunningMessage("/home/p/.local/share/veyrin"),
            "Veyrin is already running with this data folder (/home/p/.local/share/veyrin)");
}

struct PlantCase {
  const char* name;
  // Plants something in the data folder `data`; `outside` holds victim.txt.
  std::function<void(const fs::path& data, const fs::path& outside)> plant;
  Outcome expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const PlantCase& c, std::ostream* os) { *os << c.name; }

class DataFolderLockPlanted : public ::testing::TestWithParam<PlantCase> {};

TEST_P(DataFolderLockPlanted, IsNeverFollowedOutOfTheFolder) {
  const PlantCase& c = GetParam();
  testing_support::TempDir dir;
  const fs::path data = dir.path() / "data";
  const fs::path outside = dir.path() / "outside";
  dir.Write("outside/victim.txt", "not the game's");
  fs::create_directories(data);
  c.plant(data, outside);
  DataFolderLock lock;
  std::string error;
  const Outcome got = lock.Acquire(data, &error);
  EXPECT_EQ(got, c.expected) << "expected " << Name(c.expected) << ", got " << Name(got) << ": " << error;
  EXPECT_EQ(ReadAll(outside / "victim.txt"), "not the game's");
  // The dangling link points at this name, and a plain creating open would follow the link and
  // make the file.
  EXPECT_FALSE(fs::exists(outside / "new")) << "nothing is created outside";
  if (c.expected == Outcome::Failed) {
    const std::string file = (data / DataFolderLock::kFileName).string();
    EXPECT_NE(error.find(file), std::string::npos) << "expected the message to name " << file << ", got: " << error;
    // The message may name the lock file but must not quote what the link leads to.
    EXPECT_EQ(error.find("not the game's"), std::string::npos);
  }
}

// The rows write the name ".lock" themselves, so they plant in the right place only while
// kFileName has that value. The pipe has nobody at its other end, where a blocking open would hang
// the test instead of failing. Row names become part of the test names and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolderLockPlanted,
    ::testing::Values(
        PlantCase{"ALinkToAFileOutside",
                  [](const fs::path& d, const fs::path& o) { fs::create_symlink(o / "victim.txt", d / ".lock"); },
                  Outcome::Failed},
        PlantCase{"ADanglingLink",
                  [](const fs::path& d, const fs::path& o) { fs::create_symlink(o / "new", d / ".lock"); },
                  Outcome::Failed},
        PlantCase{"APipe",
                  [](const fs::path& d, const fs::path&) { ASSERT_EQ(::mkfifo((d / ".lock").c_str(), 0600), 0); },
                  Outcome::Failed},
        PlantCase{"AFolder", [](const fs::path& d, const fs::path&) { fs::create_directory(d / ".lock"); },
                  Outcome::Failed},
        PlantCase{"AnOldLockFileFromAnEndedGame",
                  [](const fs::path& d, const fs::path&) { std::ofstream(d / ".lock") << ""; }, Outcome::Held}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(DataFolderLock, TheDataFolderMayBeALinkThePlayerSetUp) {
  testing_support::TempDir dir;
  fs::create_directories(dir.path() / "real");
  fs::create_directory_symlink(dir.path() / "real", dir.path() / "data");
  DataFolderLock lock;
  std::string error;
  EXPECT_EQ(lock.Acquire(dir.path() / "data", &error), Outcome::Held) << error;
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "real" / DataFolderLock::kFileName));
  // The first lock is still held here, so the refusal shows that the two paths meet at one lock
  // file.
  DataFolderLock throughTheRealPath;
  EXPECT_EQ(throughTheRealPath.Acquire(dir.path() / "real", &error), Outcome::InUse)
      << "the same folder by another name is the same folder";
}

}  // namespace
