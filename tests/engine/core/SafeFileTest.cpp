// Links planted in the data folder: the writer never writes through one, and the store
// neither reads a linked preferences file nor quotes it.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SafeFile.h"
#include "support/FileText.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using engine::Prefs;
using engine::WriteFileAtomicallyNoFollow;

namespace {

using testing_support::Contains;
using testing_support::ReadAll;
using testing_support::WriteAll;

// The names of the entries directly in `dir`, links listed as themselves and not followed. A set,
// because directory_iterator gives no fixed order.
std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// Gives each test a data folder for the file being written and, outside it, a foreign file that
// must come through unchanged. Tests plant links, pipes or folders at file_ and then compare
// target_ with its earlier text.
class SafeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "data");
    fs::create_directories(dir_ / "elsewhere");
    // The word "root" occurs in this text and not in the expected messages, so a test can search
    // an error for it to see whether the contents leaked.
    WriteAll(target_, "root:x:0:0:someone else's file\n");
  }

  testing_support::TempDir tmp_;
  // Copied from tmp_, and the two paths below are built from this one, so the order of declaration
  // must stay.
  const fs::path dir_ = tmp_.path();
  const fs::path file_ = dir_ / "data" / "prefs.json";
  const fs::path target_ = dir_ / "elsewhere" / "precious.txt";
};

TEST_F(SafeFileTest, WritesTheBytesAndLeavesNothingElse) {
  ASSERT_EQ(WriteFileAtomicallyNoFollow(file_, "first"), std::nullopt);
  // The length is spelled out because the bytes hold a NUL: 6 + 1 + 5 = 12. Built from the literal
  // alone, the string would end at "second".
  ASSERT_EQ(WriteFileAtomicallyNoFollow(file_, std::string("second\0bytes", 12)), std::nullopt);
  EXPECT_EQ(ReadAll(file_), std::string("second\0bytes", 12));
  EXPECT_EQ(Names(file_.parent_path()), std::set<std::string>{"prefs.json"});
}

TEST_F(SafeFileTest, CreatesMissingFoldersOnlyWhenAsked) {
  const fs::path nested = dir_ / "a" / "b" / "f.txt";
  // With createFolders off, the missing parent surfaces as the system's own ENOENT. The call after
  // it, with default options, creates both levels.
  auto fault = WriteFileAtomicallyNoFollow(nested, "x", {.mode = 0644, .createFolders = false});
  ASSERT_NE(fault, std::nullopt);
  EXPECT_EQ(fault->osError, ENOENT);
  EXPECT_EQ(WriteFileAtomicallyNoFollow(nested, "x"), std::nullopt);
  EXPECT_EQ(ReadAll(nested), "x");
}

TEST_F(SafeFileTest, ANewFileGetsTheModeAsked) {
  // The umask belongs to the whole process, so it is put back afterwards. 022 takes nothing from
  // 0600, which leaves exactly the mode asked for.
  const mode_t old = ::umask(022);
  EXPECT_EQ(WriteFileAtomicallyNoFollow(file_, "x", {.mode = 0600}), std::nullopt);
  ::umask(old);
  EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// The names an earlier writer used, and a guess at a pattern, planted as links to a foreign file.
TEST_F(SafeFileTest, LinksPlantedAtTemporaryNamesAreNotWrittenThrough) {
  for (const char* name : {"prefs.json.tmp", "prefs.json.tmp.0", "prefs.json~", ".prefs.json.swp"})
    fs::create_symlink(target_, file_.parent_path() / name);
  const std::string before = ReadAll(target_);
  // Repeated so that a writer that varies its temporary names gets many chances to meet a planted
  // link or leave something behind. The last round writes "mine 19".
  for (int i = 0; i < 20; ++i) ASSERT_EQ(WriteFileAtomicallyNoFollow(file_, "mine " + std::to_string(i)), std::nullopt);
  EXPECT_EQ(ReadAll(target_), before);
  EXPECT_EQ(ReadAll(file_), "mine 19");
  EXPECT_TRUE(fs::is_symlink(file_.parent_path() / "prefs.json.tmp")) << "the planted link is left alone";
  // Four planted links and prefs.json itself make five.
  EXPECT_EQ(Names(file_.parent_path()).size(), 5u) << "no temporary file is left";
}

TEST_F(SafeFileTest, ALinkInTheFilesPlaceIsRefusedAndLeftAsItIs) {
  for (bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "dangling link" : "link to a file");
    // Removes the link of the round before, not what it points to. In the first round there is
    // nothing to remove, which is no error.
    fs::remove(file_);
    fs::create_symlink(dangling ? dir_ / "nothing" : target_, file_);
    const std::string before = ReadAll(target_);
    auto fault = WriteFileAtomicallyNoFollow(file_, "mine");
    ASSERT_NE(fault, std::nullopt);
    // The code that open() itself gives for a link under O_NOFOLLOW.
    EXPECT_EQ(fault->osError, ELOOP);
    EXPECT_TRUE(Contains(fault->message, file_.string())) << fault->message;
    EXPECT_TRUE(Contains(fault->message, "symbolic link")) << fault->message;
    // The message carries the full path, while the reason has just the file name.
    EXPECT_EQ(fault->reason, "prefs.json is a symbolic link");
    EXPECT_TRUE(fs::is_symlink(file_));
    EXPECT_EQ(ReadAll(target_), before);
    // Matters for the dangling round: creating a file through such a link would make its target
    // appear.
    EXPECT_FALSE(fs::exists(dir_ / "nothing"));
    EXPECT_EQ(Names(file_.parent_path()), std::set<std::string>{"prefs.json"});
  }
}

TEST_F(SafeFileTest, AFolderInTheFilesPlaceIsRefused) {
  fs::create_directory(file_);
  auto fault = WriteFileAtomicallyNoFollow(file_, "mine");
  ASSERT_NE(fault, std::nullopt);
  EXPECT_TRUE(Contains(fault->message, "not a regular file")) << fault->message;
  EXPECT_TRUE(fs::is_directory(file_));
}

TEST_F(SafeFileTest, AFolderThatIsARegularFileFailsWithTheOsReason) {
  WriteAll(dir_ / "blocker", "file");
  auto fault = WriteFileAtomicallyNoFollow(dir_ / "blocker" / "prefs.json", "mine");
  ASSERT_NE(fault, std::nullopt);
  // "blocker" stands where the path needs a folder, so the system answers ENOTDIR rather than
  // ENOENT, and the file in the way keeps its text.
  EXPECT_EQ(fault->osError, ENOTDIR);
  EXPECT_EQ(fault->reason, "not a directory");
  EXPECT_EQ(ReadAll(dir_ / "blocker"), "file");
}

TEST_F(SafeFileTest, ALinkedPreferencesFileIsNeitherReadNorQuotedNorReplaced) {
  fs::create_symlink(target_, file_);
  const std::string before = ReadAll(target_);
  Prefs prefs(file_);
  std::string error;
  EXPECT_FALSE(prefs.Load(&error));
  EXPECT_TRUE(Contains(error, file_.string())) << error;
  EXPECT_TRUE(Contains(error, "symbolic link")) << error;
  EXPECT_FALSE(Contains(error, "root")) << "the linked file's text must not be shown: " << error;
  // A refused load leaves the preferences empty, with nothing taken from the linked file.
  EXPECT_EQ(prefs.ToJson().size(), 0u);

  testing_support::LogCapture quiet;
  // False means the save failed, not that the value was dropped: it stays in memory and reaches
  // the disk with the next save that succeeds, as the end of this test shows.
  EXPECT_FALSE(prefs.SetString("user-data", "progress"));
  EXPECT_TRUE(Contains(prefs.lastError(), file_.string())) << prefs.lastError();
  EXPECT_TRUE(Contains(prefs.lastError(), "symbolic link")) << prefs.lastError();
  ASSERT_TRUE(prefs.saveFailure());
  EXPECT_EQ(prefs.saveFailure()->reason, "prefs.json is a symbolic link");
  EXPECT_EQ(ReadAll(target_), before);
  EXPECT_TRUE(fs::is_symlink(file_));
  // No copy is set aside either, since that would bring the foreign file's contents into the data
  // folder under a new name.
  EXPECT_FALSE(fs::exists(fs::path(file_.string() + ".corrupt")));

  // Once the player removes the link, the progress kept in memory is written.
  fs::remove(file_);
  // Setting one key saves them all, so "user-data" from the failed save is written along with it.
  EXPECT_TRUE(prefs.SetInt("SfxMute", 1));
  Prefs reloaded(file_);
  ASSERT_TRUE(reloaded.Load());
  EXPECT_EQ(reloaded.GetString("user-data"), "progress");
}

TEST_F(SafeFileTest, APipeInThePreferencesPlaceDoesNotHangTheLoad) {
  ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
  Prefs prefs(file_);
  std::string error;
  EXPECT_FALSE(prefs.Load(&error));
  EXPECT_TRUE(Contains(error, "not a regular file")) << error;
}

}  // namespace

namespace {

// The permission bits with setuid, setgid and sticky, without the file type that st_mode also
// holds. stat() follows links, so this suits regular files only.
mode_t ModeOf(const fs::path& file) {
  struct stat info {};
  EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
  return info.st_mode & 07777;
}

}  // namespace

TEST_F(SafeFileTest, WrittenFilesArePrivateAndKeepAStricterMode) {
  // With no umask, the modes below come from the writer alone.
  const mode_t old = ::umask(0);
  ASSERT_EQ(WriteFileAtomicallyNoFollow(file_, "new"), std::nullopt);
  EXPECT_EQ(ModeOf(file_), 0600u) << "a new file";
  ASSERT_EQ(::chmod(file_.c_str(), 0644), 0);
  ASSERT_EQ(WriteFileAtomicallyNoFollow(file_, "again"), std::nullopt);
  EXPECT_EQ(ModeOf(file_), 0600u) << "a file others could read becomes private";
  // Read-only even for the owner, yet the next write must succeed: replacing a file by rename
  // needs write permission on its folder, not on the file.
  ASSERT_EQ(::chmod(file_.c_str(), 0400), 0);
  ASSERT_EQ(WriteFileAtomicallyNoFollow(file_, "third"), std::nullopt);
  EXPECT_EQ(ModeOf(file_), 0400u) << "a stricter mode is kept";
  ::umask(old);
}

TEST_F(SafeFileTest, AFileWithASecondNameIsNeitherReadNorReplaced) {
  // A hard link is no symbolic link: file_ is now a regular file sharing its inode with target_,
  // and only the link count of 2 gives it away. Writing in place would change target_ too.
  ASSERT_EQ(::link(target_.c_str(), file_.c_str()), 0);
  auto fault = WriteFileAtomicallyNoFollow(file_, "overwritten");
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->osError, EMLINK);
  EXPECT_EQ(ReadAll(target_), "root:x:0:0:someone else's file\n");
  std::string contents;
  // Refusing hard links when reading is asked for here by option. The fault comes back as plain
  // text, without the error code that the writer's fault carries.
  auto readFault = engine::ReadRegularFile(file_, contents, {.allowHardLinks = false});
  ASSERT_TRUE(readFault);
  EXPECT_TRUE(Contains(*readFault, "hard link")) << *readFault;
  EXPECT_TRUE(contents.empty());
}

// Each kind of thing that is not a regular file is refused at once: a FIFO without a writer
// would otherwise block the open (the test's own timeout catches a regression).
TEST_F(SafeFileTest, ReadingRefusesWhatIsNotARegularFileWithoutBlocking) {
  const fs::path fifo = dir_ / "data" / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    fs::path path;
    const char* fault;
  } cases[] = {
      {fifo, "a FIFO"}, {dir_ / "data", "a folder"}, {"/dev/null", "a device"}, {dir_ / "missing", "does not exist"}};
  for (const Case& c : cases) {
    std::string contents;
    auto fault = engine::ReadRegularFile(c.path, contents);
    ASSERT_TRUE(fault) << c.path;
    EXPECT_TRUE(Contains(*fault, c.fault)) << "expected \"" << c.fault << "\", got \"" << *fault << "\"";
  }
  std::string contents;
  EXPECT_EQ(engine::ReadRegularFile(target_, contents), std::nullopt);
  EXPECT_EQ(contents, "root:x:0:0:someone else's file\n");
  // The file has 31 bytes, so a limit of 4 refuses it outright instead of returning its first 4.
  auto tooLarge = engine::ReadRegularFile(target_, contents, {.maxBytes = 4});
  ASSERT_TRUE(tooLarge);
  EXPECT_TRUE(Contains(*tooLarge, "more than the 4")) << *tooLarge;
}
