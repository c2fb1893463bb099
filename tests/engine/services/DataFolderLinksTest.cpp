// Links planted inside the data folder are never written through: the picture saver and the
// analytics file refuse them (or replace a link standing in a file's place), and what the
// links point at stays as it was. The data folder itself may be a link the player set up.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"
#include "engine/core/services/Services.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/services/Analytics.h"
#include "engine/services/DeviceGallery.h"
#include "support/FileText.h"
#include "support/GallerySaves.h"
#include "support/LogCapture.h"
#include "support/TestEngine.h"

namespace {

using testing_support::ReadAll;

namespace fs = std::filesystem;

// Compared byte for byte with the file outside after each run. The analytics cases also search the
// warnings for it, so it must be a phrase that log lines do not hold by chance.
constexpr const char* kOutsideText = "someone else's file\n";

// Paths are relative to the folder and sorted, since a directory iterator gives no fixed order and
// the result is compared with a plain list. Subfolders are listed as entries too; links to folders
// are listed but not entered, which is the recursive iterator's default.
std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (auto& e : fs::recursive_directory_iterator(folder)) names.push_back(fs::relative(e.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

// A root holding the data folder "data" and a folder "outside" that is not the game's, with
// one file in it. A case plants what it likes and names the links it planted.
class Layout {
 public:
  // The folder comes before the file, because an ofstream creates no folders. The data folder is
  // not made here, so a case can put a link in its place; a case or test that needs a real one
  // makes it.
  Layout() {
    fs::create_directories(outside());
    std::ofstream(victim()) << kOutsideText;
  }
  fs::path data() const { return root_.path() / "data"; }
  fs::path outside() const { return root_.path() / "outside"; }
  fs::path victim() const { return outside() / "victim.txt"; }
  // Takes the target first, as create_symlink does. Missing parents are made as real folders, so
  // planting at data/Pictures/Veyrin leaves data and Pictures ordinary and makes only the last
  // name a link. The target need not exist, which is how a dangling link is planted.
  void Link(const fs::path& target, const fs::path& at) {
    fs::create_directories(at.parent_path());
    fs::create_symlink(target, at);
    links_.emplace_back(at, target);
  }
  // Every planted link is still a link to where it pointed, and nothing outside changed.
  void ExpectUntouched(const std::string& what) const {
    for (auto& [at, target] : links_) {
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(at))) << what << ": " << at << " is no longer a link";
      // read_symlink throws for anything but a link, so a replaced link is reported once above and
      // its target is not read.
      if (fs::is_symlink(fs::symlink_status(at))) {
        EXPECT_EQ(fs::read_symlink(at), target) << what;
      }
    }
    EXPECT_EQ(ReadAll(victim()), kOutsideText) << what << ": the file outside was written";
    // Catches a file created through a dangling link: a write through a link to outside/gone would
    // add "gone" to this listing while victim.txt stayed the same.
    EXPECT_EQ(Listing(outside()), std::vector<std::string>{"victim.txt"}) << what << ": something was written outside";
  }

 private:
  testing_support::TempDir root_;
  std::vector<std::pair<fs::path, fs::path>> links_;
};

using testing_support::LogCapture;

engine::Texture Picture() {
  engine::Bitmap bitmap(2, 2);
  for (auto& byte : bitmap.pixels) byte = 200;
  return engine::Texture(std::move(bitmap), "picture");
}

struct GalleryLinkCase {
  const char* name;
  std::function<void(Layout&)> plant;
  bool saved;
  // Below the data folder: the picture a save wrote, or the path a failed save's warning names.
  const char* named;
};
void PrintTo(const GalleryLinkCase& c, std::ostream* os) { *os << c.name; }

class GalleryLinks : public ::testing::TestWithParam<GalleryLinkCase> {};

// Makes one save into the planted layout and follows it to its completion. The links and the
// outside folder are checked whatever the outcome; the rest depends on whether the save was to
// succeed.
TEST_P(GalleryLinks, AreNeverWrittenThrough) {
  const GalleryLinkCase& c = GetParam();
  Layout layout;
  c.plant(layout);
  engine::HeadlessPlatform platform(VEYRIN_TEST_ASSET_DIR);
  engine::EngineConfig config;
  config.dataDir = layout.data();
  engine::Engine engine(config, &platform);
  engine::LocalDeviceGallery& gallery = testing_support::InstallGallery();
  int calls = 0;
  bool success = false;
  std::string path;
  LogCapture log;
  gallery.SaveImageToGallery(Picture(), "Veyrin", "shot", [&](bool ok, const std::string& p) {
    ++calls;
    success = ok;
    path = p;
  });
  testing_support::FinishSaves(engine, gallery);
  ASSERT_EQ(calls, 1) << "a refused save is still reported";
  EXPECT_EQ(success, c.saved) << log.Joined(engine::LogLevel::Warning);
  layout.ExpectUntouched(c.name);
  if (c.saved) {
    const fs::path picture = layout.data() / c.named;
    EXPECT_EQ(path, picture.string()) << "expected " << picture << ", got " << path;
    // Asked of the name itself: is_regular_file on the plain path would follow a link and accept
    // one that leads to a file outside.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(picture))) << "the picture is a file of its own";
    for (auto& e : fs::directory_iterator(picture.parent_path()))
      EXPECT_FALSE(e.path().filename().string().starts_with(".saving-")) << "the scratch folder is left behind";
  } else {
    EXPECT_EQ(path, "");
    const std::string named = (layout.data() / c.named).string();
    EXPECT_NE(log.Joined(engine::LogLevel::Warning).find(named), std::string::npos)
        << "expected the warning to name " << named << ", got: " << log.Joined(engine::LogLevel::Warning);
  }
}

// The first four leave no real folder to write in, so the save fails and the warning names the
// blocked place, such as data/Pictures. The last three succeed: with shot.png taken by a link, the
// picture becomes "shot (2).png" and the link keeps its name. The case names become part of the
// test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, GalleryLinks,
    ::testing::Values(
        GalleryLinkCase{"PicturesLinksToAFolderOutside", [](Layout& l) { l.Link(l.outside(), l.data() / "Pictures"); },
                        false, "Pictures"},
        GalleryLinkCase{"AlbumLinksToAFolderOutside",
                        [](Layout& l) { l.Link(l.outside(), l.data() / "Pictures" / "Veyrin"); }, false,
                        "Pictures/Veyrin"},
        GalleryLinkCase{"PicturesIsADanglingLink",
                        [](Layout& l) { l.Link(l.outside() / "gone", l.data() / "Pictures"); }, false, "Pictures"},
        GalleryLinkCase{"PicturesIsAFile",
                        [](Layout& l) {
                          fs::create_directories(l.data());
                          std::ofstream(l.data() / "Pictures") << "x";
                        },
                        false, "Pictures"},
        GalleryLinkCase{"TheOldTemporaryNamesAreLinks",
                        [](Layout& l) {
                          const fs::path album = l.data() / "Pictures" / "Veyrin";
                          // Planting the first link also makes the album as a real folder, so the
                          // save has to work in a folder that exists already and leave three links
                          // to the victim alone.
                          l.Link(l.victim(), album / ".shot.png.part");
                          l.Link(l.victim(), album / ".shot.png.part.tmp");
                          l.Link(l.victim(), album / "shot.png.tmp");
                        },
                        true, "Pictures/Veyrin/shot.png"},
        GalleryLinkCase{"ThePicturesNameIsALinkToAFileOutside",
                        // A name taken, by a link too, is never replaced.
                        [](Layout& l) { l.Link(l.victim(), l.data() / "Pictures" / "Veyrin" / "shot.png"); }, true,
                        "Pictures/Veyrin/shot (2).png"},
        GalleryLinkCase{"TheDataFolderItselfIsALink",
                        // Where the data folder lives is the player's choice.
                        [](Layout& l) {
                          fs::create_directories(l.outside().parent_path() / "elsewhere");
                          // Made directly and not through Link, so ExpectUntouched checks only the
                          // outside folder here. The target is a sibling of outside, which keeps
                          // the listing of outside at victim.txt alone.
                          fs::create_directory_symlink(l.outside().parent_path() / "elsewhere", l.data());
                        },
                        true, "Pictures/Veyrin/shot.png"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

struct AnalyticsLinkCase {
  const char* name;
  std::function<void(Layout&)> plant;
  bool recorded;
};
void PrintTo(const AnalyticsLinkCase& c, std::ostream* os) { *os << c.name; }

class AnalyticsLinks : public ::testing::TestWithParam<AnalyticsLinkCase> {};

// Starts analytics over the planted file and records one event. A refused write must not lose the
// event, and its warning names the file without quoting what stands in it.
TEST_P(AnalyticsLinks, AreNeverAppendedThrough) {
  const AnalyticsLinkCase& c = GetParam();
  Layout layout;
  // Comes before plant because the cases that make a hard link, a pipe, a folder or a plain file
  // do not create the parent folder.
  fs::create_directories(layout.data());
  c.plant(layout);
  engine::Engine engine(engine::EngineConfig{});
  engine::AnalyticsSettings settings;
  settings.dataDir = layout.data();
  auto service = std::make_unique<engine::LocalAnalytics>(settings);
  engine::LocalAnalytics& analytics = *service;
  engine::InstallAnalytics(std::move(service));
  auto init = analytics.InitializeAsync();
  engine.Step(1.f / 60.f);
  ASSERT_TRUE(init->succeeded()) << init->error();
  ASSERT_TRUE(analytics.StartDataCollection());
  LogCapture log;
  analytics.RecordEvent(engine::CustomEvent("stageClear"));
  layout.ExpectUntouched(c.name);
  const fs::path file = layout.data() / "analytics.jsonl";
  if (c.recorded) {
    EXPECT_EQ(analytics.collectedLines().size(), 1u) << log.Joined(engine::LogLevel::Warning);
    EXPECT_NE(ReadAll(file).find("stageClear"), std::string::npos);
  } else {
    EXPECT_TRUE(analytics.collectedLines().empty()) << "the event is not recorded";
    EXPECT_EQ(analytics.waitingCount(), 1u) << "it waits, as after any failed write";
    EXPECT_NE(log.Joined(engine::LogLevel::Warning).find(file.string()), std::string::npos)
        << "expected the warning to name " << file << ", got: " << log.Joined(engine::LogLevel::Warning);
    EXPECT_EQ(log.Joined(engine::LogLevel::Warning).find(kOutsideText), std::string::npos)
        << "a foreign file's contents are never shown";
  }
}

// A hard link is an ordinary file by type, so a check for symbolic links alone would let the
// append reach victim.txt. ExpectUntouched has no link recorded for that case and relies on the
// victim's text. The ASSERT_EQ around mkfifo leaves only its lambda when it fails; the test body
// goes on.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyticsLinks,
    ::testing::Values(
        AnalyticsLinkCase{"TheFileLinksToAFileOutside",
                          [](Layout& l) { l.Link(l.victim(), l.data() / "analytics.jsonl"); }, false},
        AnalyticsLinkCase{"TheFileIsADanglingLink",
                          [](Layout& l) { l.Link(l.outside() / "new.txt", l.data() / "analytics.jsonl"); }, false},
        AnalyticsLinkCase{"TheFileIsAHardLinkToAFileOutside",
                          [](Layout& l) { fs::create_hard_link(l.victim(), l.data() / "analytics.jsonl"); }, false},
        AnalyticsLinkCase{"TheFileIsAPipe",
                          // Without a reader a plain open would wait for ever.
                          [](Layout& l) { ASSERT_EQ(::mkfifo((l.data() / "analytics.jsonl").c_str(), 0600), 0); },
                          false},
        AnalyticsLinkCase{"TheFileIsAFolder", [](Layout& l) { fs::create_directory(l.data() / "analytics.jsonl"); },
                          false},
        AnalyticsLinkCase{"AnOrdinaryFileIsAppendedTo",
                          [](Layout& l) { std::ofstream(l.data() / "analytics.jsonl") << "{}\n"; }, true}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(AnalyticsFile, IsCreatedReadableByThePlayerOnly) {
  testing_support::TempDir dir;
  std::string error;
  const fs::path file = dir.path() / "analytics.jsonl";
  auto fd = engine::nofollow::OpenForAppend(file, &error);
  ASSERT_TRUE(fd) << error;
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // 0077 covers the bits of the group and of others: 0600 & 0077 is 0, while a common 0644 would
  // give 044 and fail. The file type bits in st_mode lie outside the mask.
  EXPECT_EQ(info.st_mode & 0077, 0u) << "others get no access to the events";
}

struct FolderCase {
  const char* name;
  const char* relative;
  bool ok;
};
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class RealFolders : public ::testing::TestWithParam<FolderCase> {};

// Each case gets a fresh folder with base inside it, so a step out of base would show up beside it
// as a folder named escaped.
TEST_P(RealFolders, AreMadeOnlyStrictlyBelowTheBase) {
  const FolderCase& c = GetParam();
  testing_support::TempDir dir;
  fs::create_directories(dir.path() / "base");
  std::string error;
  EXPECT_EQ(engine::nofollow::EnsureRealFolders(dir.path() / "base", c.relative, 0700, &error), c.ok) << error;
  if (c.ok) {
    EXPECT_TRUE(fs::is_directory(dir.path() / "base" / c.relative));
  } else {
    EXPECT_FALSE(fs::exists(dir.path() / "escaped")) << "nothing is made above the base";
    EXPECT_NE(error, "");
  }
}

// From base, both "../escaped" and "a/../../escaped" lead to the folder beside it; the second
// starts inside, so looking at the first step alone is not enough. An absolute path would drop the
// base altogether, since the / operator of fs::path replaces the left side with it.
INSTANTIATE_TEST_SUITE_P(Cases, RealFolders,
                         ::testing::Values(FolderCase{"Nested", "a/b/c", true},
                                           FolderCase{"ParentStep", "../escaped", false},
                                           FolderCase{"ParentStepInside", "a/../../escaped", false},
                                           FolderCase{"Absolute", "/escaped", false}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace
