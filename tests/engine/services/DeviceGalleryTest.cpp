/*
 * Checks how the local gallery turns a texture into a PNG file in an album folder, and what the
 * game hears about it. A save is asked for on the main thread and written on another, and its
 * completion waits for a later frame, so most tests step frames through FinishSaves before they
 * look at results. The shared fixture provides a data folder, an engine and a headless platform
 * whose codec also decodes the files for comparison. Two groups go below the gallery: one calls
 * WritePicture from several threads, the other checks the numbering of names.
 */
#include "engine/services/DeviceGallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/services/Services.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/services/PictureWriter.h"
#include "support/FakePlatform.h"
#include "support/FileText.h"
#include "support/GallerySaves.h"
#include "support/LogCapture.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using engine::GalleryPermission;
using engine::LocalDeviceGallery;

const char* Name(GalleryPermission p) {
  switch (p) {
    case GalleryPermission::Denied: return "denied";
    case GalleryPermission::Granted: return "granted";
    case GalleryPermission::ShouldAsk: return "should-ask";
  }
  // Reached only by a value outside the enum. With no default label, a compiler can warn when a
  // new permission is not handled above.
  return "?";
}

// A 3 x 2 picture whose pixels are all different, to tell a faithful copy from a resized one;
// `blue` tells one picture from another.
engine::Texture Picture(std::uint8_t blue = 200) {
  engine::Bitmap bitmap(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      std::uint8_t* p = bitmap.At(x, y);
      // Red grows by column and green by row: the pixel at (2, 1) is 80, 100, 200, 255 with the
      // default blue. A flipped or cropped copy, or one with red and blue swapped, therefore
      // differs somewhere.
      p[0] = static_cast<std::uint8_t>(40 * x);
      p[1] = static_cast<std::uint8_t>(100 * y);
      p[2] = blue;
      p[3] = 255;
    }
  return engine::Texture(std::move(bitmap), "picture");
}

// A screen-sized picture of noise: slow to write, as a real one is.
engine::Texture ScreenSizedPicture() {
  engine::Bitmap bitmap(720, 1280);
  // A fixed seed gives the same noise in each run. The multiplication wraps at 32 bits, which is
  // well defined for unsigned numbers, and the top byte is taken because the low bits of such a
  // generator repeat after short cycles. Noise hardly compresses, so the PNG encoder has to work
  // through about 3.7 million bytes (720 x 1280 x 4) without shrinking them much.
  std::uint32_t noise = 12345;
  for (auto& byte : bitmap.pixels) {
    noise = noise * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(noise >> 24);
  }
  return engine::Texture(std::move(bitmap), "screen");
}

class DeviceGalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_ = std::make_unique<engine::HeadlessPlatform>(VEYRIN_TEST_ASSET_DIR);
    engine::EngineConfig config;
    config.dataDir = data_.path();
    engine_ = std::make_unique<engine::Engine>(config, platform_.get());
  }
  fs::path Album() const { return data_.path() / "Pictures" / "Veyrin"; }
  // Looks at every depth, so a partial file in a scratch folder would be counted too. The check
  // for the folder keeps the iterator from throwing when no save has made Pictures yet.
  std::vector<fs::path> Files() const {
    std::vector<fs::path> files;
    if (fs::exists(data_.path() / "Pictures"))
      for (auto& e : fs::recursive_directory_iterator(data_.path() / "Pictures"))
        if (e.is_regular_file()) files.push_back(e.path());
    return files;
  }
  struct Outcome {
    int calls = 0;
    bool success = false;
    std::string path;
  };
  // Saves a picture that is gone as soon as the call returns, and steps frames until the
  // completion has run.
  Outcome Save(LocalDeviceGallery& gallery, const std::string& album, const std::string& name) {
    // The completion writes here by reference, which is valid because FinishSaves runs before the
    // function returns. calls stays 0 when no completion comes, as when the permission is denied.
    Outcome outcome;
    gallery.SaveImageToGallery(Picture(), album, name, [&outcome](bool success, const std::string& path) {
      ++outcome.calls;
      outcome.success = success;
      outcome.path = path;
    });
    EXPECT_EQ(outcome.calls, 0) << "the completion never runs during the call";
    testing_support::FinishSaves(*engine_, gallery);
    return outcome;
  }

  testing_support::TempDir data_;
  std::unique_ptr<engine::HeadlessPlatform> platform_;
  testing_support::FakePlatform failing_;  // its codec writes nothing
  // Declared last so that it is destroyed first, while the platform it was given and the data
  // folder still exist.
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(DeviceGalleryTest, ASaveWritesThePngWithDotPngAppendedAndReportsItsPath) {
  LocalDeviceGallery& gallery = testing_support::InstallGallery();
  // The dots in this name matter: replacing an extension would cut at the last dot and give
  // "2026.03.png", so ".png" has to be appended to the whole name.
  auto outcome = Save(gallery, "Veyrin", "2026.03.05 14-07-09_veyrin_illust");
  const fs::path expected = Album() / "2026.03.05 14-07-09_veyrin_illust.png";
  ASSERT_EQ(outcome.calls, 1) << "the completion runs once";
  EXPECT_TRUE(outcome.success);
  EXPECT_EQ(outcome.path, expected.string()) << "expected " << expected << ", got " << outcome.path;
  std::ifstream in(expected, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string why;
  auto decoded = platform_->codec().Decode(bytes, &why);
  ASSERT_TRUE(decoded) << why;
  EXPECT_EQ(decoded->pixels, Picture().pixels()->pixels) << "the whole texture, pixel for pixel";
  EXPECT_EQ(Files().size(), 1u) << "no partial file is left beside it";
  // The player's pictures are theirs alone, as every file the game writes.
  const auto mode = [](const fs::path& path) { return static_cast<unsigned>(fs::status(path).permissions()); };
  EXPECT_EQ(mode(expected), 0600u) << "expected the picture mode 600, got " << std::oct << mode(expected);
  EXPECT_EQ(mode(Album()), 0700u) << "expected the album mode 700, got " << std::oct << mode(Album());
}

TEST_F(DeviceGalleryTest, TheCompletionIsOptional) {
  LocalDeviceGallery& gallery = testing_support::InstallGallery();
  gallery.SaveImageToGallery(Picture(), "Veyrin", "plain");
  testing_support::FinishSaves(*engine_, gallery);
  EXPECT_TRUE(fs::exists(Album() / "plain.png"));
}

struct PermissionCase {
  const char* name;
  engine::DeviceGallerySettings settings;
  GalleryPermission before;  // the query before any save
  bool written;
  GalleryPermission after;  // the query after one save, and in a fresh plugin over the same preferences
};
void PrintTo(const PermissionCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface only adds the parameter. TestWithParam would bring in ::testing::Test a
// second time, beside the one the fixture already has.
class DeviceGalleryPermission : public DeviceGalleryTest, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(DeviceGalleryPermission, WritesOnlyWhenGrantedAndRemembersThePlayersAnswer) {
  const PermissionCase& c = GetParam();
  LocalDeviceGallery& gallery = testing_support::InstallGallery(c.settings);
  // The player is asked during the save, not here: in the two asked cases this query still answers
  // ShouldAsk.
  EXPECT_EQ(gallery.CheckPermission(), c.before)
      << "expected " << Name(c.before) << ", got " << Name(gallery.CheckPermission());
  auto outcome = Save(gallery, "Veyrin", "picture");
  EXPECT_EQ(fs::exists(Album() / "picture.png"), c.written);
  // Differs from a save refused for its name or folder, whose completion runs once with false.
  EXPECT_EQ(outcome.calls, c.written ? 1 : 0) << "no completion runs without the permission";
  EXPECT_EQ(gallery.CheckPermission(), c.after)
      << "expected " << Name(c.after) << ", got " << Name(gallery.CheckPermission());
  // Built from the same settings, which may still say ShouldAsk, so in the asked cases Granted or
  // Denied can come only from the stored answer.
  LocalDeviceGallery later(c.settings);
  EXPECT_EQ(later.CheckPermission(), c.after) << "the answer lives in the preferences";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceGalleryPermission,
    ::testing::Values(
        PermissionCase{"GrantedByDefault", {}, GalleryPermission::Granted, true, GalleryPermission::Granted},
        PermissionCase{
            "Denied", {GalleryPermission::Denied, true}, GalleryPermission::Denied, false, GalleryPermission::Denied},
        PermissionCase{"AskedAndAllowed",
                       {GalleryPermission::ShouldAsk, true},
                       GalleryPermission::ShouldAsk,
                       true,
                       GalleryPermission::Granted},
        PermissionCase{"AskedAndRefused",
                       {GalleryPermission::ShouldAsk, false},
                       GalleryPermission::ShouldAsk,
                       false,
                       GalleryPermission::Denied}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(DeviceGalleryTest, TheDesktopHasNoSettingsPageToOpen) {
  LocalDeviceGallery gallery;
  EXPECT_FALSE(gallery.CanOpenSettings());
  gallery.OpenSettings();
  EXPECT_TRUE(engine_->application().openedUrls().empty()) << "nothing is opened";
}

struct UnsafeCase {
  const char* name;
  std::string album;
  std::string fileName;
};
void PrintTo(const UnsafeCase& c, std::ostream* os) { *os << c.name; }

class DeviceGalleryUnsafeNames : public DeviceGalleryTest, public ::testing::WithParamInterface<UnsafeCase> {};

TEST_P(DeviceGalleryUnsafeNames, AreRefusedAndNothingIsWrittenAnywhere) {
  const UnsafeCase& c = GetParam();
  // Exists so that a path leading here would succeed if it were let through. The album
  // "../elsewhere", taken from Pictures, ends here; the name "../../x" in the album Veyrin would
  // give x.png in the data folder, and "../elsewhere/x" a file inside Pictures. The last three
  // checks cover these places.
  fs::create_directories(data_.path() / "elsewhere");
  LocalDeviceGallery& gallery = testing_support::InstallGallery();
  auto outcome = Save(gallery, c.album, c.fileName);
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_FALSE(outcome.success);
  EXPECT_TRUE(Files().empty()) << "expected no file under Pictures, got " << Files().size();
  EXPECT_TRUE(fs::is_empty(data_.path() / "elsewhere"));
  EXPECT_FALSE(fs::exists(data_.path() / "x.png"));
}

// Colons, backslashes and NUL are valid in a Linux file name, but Windows forbids the first two in
// names and reserves NUL for a device; they are refused here on every system. The colon case is
// the usual picture name with the hyphens of its time turned into colons.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceGalleryUnsafeNames,
    ::testing::Values(UnsafeCase{"ParentInName", "Veyrin", "../../x"},
                      UnsafeCase{"SlashInName", "Veyrin", "../elsewhere/x"},
                      UnsafeCase{"BackslashInName", "Veyrin", "a\\x"},
                      UnsafeCase{"ColonInName", "Veyrin", "2026.03.05 14:07:09_veyrin_illust"},
                      UnsafeCase{"EmptyName", "Veyrin", ""}, UnsafeCase{"ControlInName", "Veyrin", std::string("a\nb")},
                      UnsafeCase{"ReservedName", "Veyrin", "NUL"}, UnsafeCase{"ParentAlbum", "..", "x"},
                      UnsafeCase{"NestedAlbum", "../elsewhere", "x"}, UnsafeCase{"EmptyAlbum", "", "x"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(DeviceGalleryWithoutDataFolder, ReportsAFailedSave) {
  engine::Engine engine(engine::EngineConfig{});
  LocalDeviceGallery& gallery = testing_support::InstallGallery();
  int calls = 0;
  // Starts as true, so that false can only come from the completion.
  bool success = true;
  gallery.SaveImageToGallery(Picture(), "Veyrin", "x", [&](bool ok, const std::string&) {
    ++calls;
    success = ok;
  });
  testing_support::FinishSaves(engine, gallery);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(success);
}

TEST_F(DeviceGalleryTest, TheAccessorGivesTheInstalledGallery) {
  EXPECT_NE(dynamic_cast<LocalDeviceGallery*>(&engine::DeviceGallery()), nullptr) << "the local one by default";
  auto installed = std::make_unique<LocalDeviceGallery>(engine::DeviceGallerySettings{GalleryPermission::Denied, true});
  engine::IDeviceGallery* raw = installed.get();
  engine::InstallDeviceGallery(std::move(installed));
  EXPECT_EQ(&engine::DeviceGallery(), raw);
}

TEST_F(DeviceGalleryTest, WithAPicturesFolderTheAlbumGoesThereAndTheCompletionNamesTheFile) {
  testing_support::TempDir pictures;
  engine::DeviceGallerySettings settings;
  // This folder does not exist yet; the save has to make it. The album goes right below it, with
  // no further Pictures level.
  settings.picturesFolder = pictures.path() / "Bilder";
  LocalDeviceGallery& gallery = testing_support::InstallGallery(settings);
  auto outcome = Save(gallery, "Veyrin", "shot");
  const fs::path expected = pictures.path() / "Bilder" / "Veyrin" / "shot.png";
  EXPECT_TRUE(outcome.success);
  EXPECT_EQ(outcome.path, expected.string()) << "expected " << expected << ", got " << outcome.path;
  EXPECT_TRUE(fs::is_regular_file(expected));
  EXPECT_TRUE(Files().empty()) << "nothing goes to the data folder's Pictures";
}

TEST_F(DeviceGalleryTest, APicturesFolderThatIsALinkIsUsedButAnAlbumThatIsALinkIsRefused) {
  testing_support::TempDir root;
  fs::create_directories(root.path() / "disk" / "Pictures");
  fs::create_symlink(root.path() / "disk" / "Pictures", root.path() / "Pictures");
  engine::DeviceGallerySettings settings;
  settings.picturesFolder = root.path() / "Pictures";
  LocalDeviceGallery& gallery = testing_support::InstallGallery(settings);
  EXPECT_TRUE(Save(gallery, "Veyrin", "kept").success) << "where the pictures folder lives is the player's choice";
  EXPECT_TRUE(fs::is_regular_file(root.path() / "disk" / "Pictures" / "Veyrin" / "kept.png"));

  fs::create_directories(root.path() / "outside");
  // Planted in the real folder, so the save meets it one level below the accepted link. The same
  // kind of link is accepted as the pictures folder and refused as an album in it.
  fs::create_symlink(root.path() / "outside", root.path() / "disk" / "Pictures" / "Planted");
  auto outcome = Save(gallery, "Planted", "x");
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_FALSE(outcome.success);
  EXPECT_TRUE(fs::is_empty(root.path() / "outside")) << "nothing is written through the planted link";
}

// The writing is off the main thread; what the game sees of it is on the main thread, in a
// later frame, whatever the writer's speed.
TEST_F(DeviceGalleryTest, TheCompletionRunsOnTheMainThreadInALaterFrame) {
  LocalDeviceGallery& gallery = testing_support::InstallGallery();
  const auto mainThread = std::this_thread::get_id();
  const long long askedIn = engine_->time().frameCount();
  int calls = 0;
  std::thread::id ranOn;
  long long ranIn = -1;
  gallery.SaveImageToGallery(Picture(), "Veyrin", "later", [&](bool, const std::string&) {
    ++calls;
    ranOn = std::this_thread::get_id();
    ranIn = engine_->time().frameCount();
  });
  // Blocks until the file is there but runs no completion, which separates a written picture from
  // a reported one.
  gallery.WaitUntilWritten();
  EXPECT_TRUE(fs::is_regular_file(Album() / "later.png")) << "written by now";
  EXPECT_EQ(calls, 0) << "the writer never runs the completion, and a written picture waits for a frame";
  // No frame has been stepped since the save, so the frame count is still that of the call, and
  // the completion has to be held back although the picture is ready.
  gallery.Pump();
  EXPECT_EQ(calls, 0) << "not even in the frame step that follows the call in the same frame";
  testing_support::FinishSaves(*engine_, gallery);
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(ranOn, mainThread);
  EXPECT_GT(ranIn, askedIn) << "expected a frame after " << askedIn << ", got " << ranIn;
}

TEST_F(DeviceGalleryTest, SavesInARowLandUnderTheirOwnNamesAndCompleteInTheOrderAsked) {
  LocalDeviceGallery& gallery = testing_support::InstallGallery();
  std::vector<std::pair<bool, std::string>> completions;
  // The refused name in the middle needs no writing, so its failure could be known before the
  // first picture is done; its completion must still come second.
  for (const char* name : {"first", "../refused", "second"})
    gallery.SaveImageToGallery(Picture(), "Veyrin", name, [&completions](bool success, const std::string& path) {
      completions.emplace_back(success, path);
    });
  testing_support::FinishSaves(*engine_, gallery);
  const std::vector<std::pair<bool, std::string>> expected{
      {true, (Album() / "first.png").string()}, {false, ""}, {true, (Album() / "second.png").string()}};
  EXPECT_EQ(completions, expected);
  for (const char* name : {"first.png", "second.png"}) {
    std::string why;
    auto decoded = platform_->codec().Decode(testing_support::ReadBytes(Album() / name), &why);
    ASSERT_TRUE(decoded) << name << ": " << why;
    EXPECT_EQ(decoded->pixels, Picture().pixels()->pixels) << name;
  }
  EXPECT_EQ(Files().size(), 2u);
}

// Names come from the local time to the second: two saves in one second share a name.
TEST_F(DeviceGalleryTest, ANameTakenIsNumberedAndNoPictureReplacesAnother) {
  LocalDeviceGallery& gallery = testing_support::InstallGallery();
  const std::string name = "2026.03.05 14-07-09_veyrin_illust";
  std::vector<std::string> paths;
  // The three are asked for without a frame between them, so an earlier file need not exist yet
  // when the next save is asked for. The blue value tells later which save ended up in which file.
  for (std::uint8_t blue : {10, 20, 30})
    gallery.SaveImageToGallery(Picture(blue), "Veyrin", name, [&paths](bool success, const std::string& path) {
      paths.push_back(success ? path : "");
    });
  testing_support::FinishSaves(*engine_, gallery);
  const std::vector<std::string> expected{(Album() / (name + ".png")).string(),
                                          (Album() / (name + " (2).png")).string(),
                                          (Album() / (name + " (3).png")).string()};
  EXPECT_EQ(paths, expected) << "each completion names the file it wrote";
  const std::uint8_t blues[] = {10, 20, 30};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    std::string why;
    auto decoded = platform_->codec().Decode(testing_support::ReadBytes(expected[i]), &why);
    ASSERT_TRUE(decoded) << expected[i] << ": " << why;
    EXPECT_EQ(decoded->pixels, Picture(blues[i]).pixels()->pixels)
        << "expected save " << i + 1 << " in " << expected[i];
  }
  EXPECT_EQ(Files().size(), 3u);
}

// Writers that share an album (two games, two galleries) cannot take one name between them.
TEST_F(DeviceGalleryTest, WritersAtOnceEachTakeANameOfTheirOwn) {
  constexpr int kWriters = 8;
  // One slot for each thread, sized before the threads start: each writes its own element, so no
  // lock is needed and the vector does not reallocate under them. The slots are read only after
  // the joins.
  std::vector<engine::PictureOutcome> outcomes(kWriters);
  std::vector<std::thread> writers;
  for (int i = 0; i < kWriters; ++i)
    writers.emplace_back([&, i] {
      // WritePicture is called without a gallery in between, so that several writers really meet
      // in one folder at once.
      engine::PictureJob job;
      job.pixels = *Picture(static_cast<std::uint8_t>(i)).pixels();
      job.base = data_.path();
      // Neither folder exists when the threads start, so the writers also compete to make them.
      job.below = fs::path("Pictures") / "Veyrin";
      job.name = "shot.png";
      job.codec = &platform_->codec();
      outcomes[i] = engine::WritePicture(job);
    });
  for (std::thread& writer : writers) writer.join();
  std::vector<std::string> names;
  for (int i = 0; i < kWriters; ++i) {
    ASSERT_TRUE(outcomes[i].saved) << "writer " << i << ": " << outcomes[i].warning;
    std::string why;
    auto decoded = platform_->codec().Decode(testing_support::ReadBytes(outcomes[i].file), &why);
    ASSERT_TRUE(decoded) << outcomes[i].file << ": " << why;
    EXPECT_EQ(decoded->pixels, Picture(static_cast<std::uint8_t>(i)).pixels()->pixels)
        << "expected writer " << i << "'s picture in " << outcomes[i].file;
    names.push_back(outcomes[i].file.filename().string());
  }
  // Which writer gets which number depends on timing, so the names are compared as a sorted whole:
  // shot.png and "shot (2).png" to "shot (8).png", with no gap. The expected list is sorted as
  // well, because a space comes before a dot and puts the numbered names first.
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected{"shot.png"};
  for (int n = 2; n <= kWriters; ++n) expected.push_back("shot (" + std::to_string(n) + ").png");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

struct NumberedCase {
  const char* name;
  int number;
  const char* expected;
};
void PrintTo(const NumberedCase& c, std::ostream* os) { *os << c.name << " " << c.number; }

class NumberedPictureName : public ::testing::TestWithParam<NumberedCase> {};

TEST_P(NumberedPictureName, GoesBeforeTheExtension) {
  const NumberedCase& c = GetParam();
  const std::string got = engine::NumberedName(c.name, c.number);
  EXPECT_EQ(got, c.expected) << "expected " << c.expected << ", got " << got;
}

// Number 1 leaves the name as it is. The number goes before the last dot only, so the dots in a
// date stay put, and a leading dot, as in ".hidden", does not start an extension. The cases are
// told apart by index in the test names, since file names like these hold characters not allowed
// there.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberedPictureName,
    ::testing::Values(NumberedCase{"shot.png", 1, "shot.png"}, NumberedCase{"shot.png", 2, "shot (2).png"},
                      NumberedCase{"2026.03.05 14-07-09_x.png", 12, "2026.03.05 14-07-09_x (12).png"},
                      NumberedCase{"plain", 3, "plain (3)"}, NumberedCase{".hidden", 2, ".hidden (2)"}));

TEST_F(DeviceGalleryTest, AFailedWriteIsReportedAsAFailureAndLogged) {
  // Assigning alone would build the second engine before destroying the first. InstallGallery
  // takes no engine to say which is meant, so only one is kept alive at a time.
  engine_.reset();
  engine::EngineConfig config;
  config.dataDir = data_.path();
  engine_ = std::make_unique<engine::Engine>(config, &failing_);
  LocalDeviceGallery& gallery = testing_support::InstallGallery();
  testing_support::LogCapture log;
  auto outcome = Save(gallery, "Veyrin", "x");
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_FALSE(outcome.success);
  EXPECT_EQ(outcome.path, "");
  const std::string file = (Album() / "x.png").string();
  ASSERT_EQ(log.warnings().size(), 1u) << log.Joined();
  EXPECT_NE(log.warnings()[0].find("cannot write " + file), std::string::npos) << log.warnings()[0];
  // The album was made before the write failed and stays behind; is_empty would throw if it were
  // missing.
  EXPECT_TRUE(fs::is_empty(Album())) << "no scratch folder is left behind";
}

// The game may end while pictures are being written: they are finished, whole, and nothing
// runs for a game that is gone.
TEST_F(DeviceGalleryTest, EndingTheGameWhileSavesAreWrittenFinishesThemWhole) {
  LocalDeviceGallery& gallery = testing_support::InstallGallery();
  const engine::Texture picture = ScreenSizedPicture();
  int calls = 0;
  for (const char* name : {"one", "two", "three"})
    gallery.SaveImageToGallery(picture, "Veyrin", name, [&calls](bool, const std::string&) { ++calls; });
  // The files are checked right after this, so destroying the engine has to wait for all three
  // writes; pictures this large are likely still being written here. The platform outlives the
  // engine, and its codec is needed again for the decoding below.
  engine_.reset();
  // No frame was stepped, so the completions were still pending; they are dropped and not run
  // during destruction.
  EXPECT_EQ(calls, 0);
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(Album())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"one.png", "three.png", "two.png"})) << "no scratch folder is left";
  for (const std::string& name : names) {
    std::string why;
    auto decoded = platform_->codec().Decode(testing_support::ReadBytes(Album() / name), &why);
    ASSERT_TRUE(decoded) << name << ": " << why;
    EXPECT_EQ(decoded->pixels, picture.pixels()->pixels) << name;
  }
}

// Scripted play steps frames faster than a picture is written; in lockstep the completion
// still comes in the same frame on every machine.
TEST_F(DeviceGalleryTest, InLockstepTheCompletionComesInTheSecondFrameWithoutWaiting) {
  engine::DeviceGallerySettings settings;
  settings.lockstep = true;
  LocalDeviceGallery& gallery = testing_support::InstallGallery(settings);
  int calls = 0;
  // One that takes a while to write, longer than two frame steps take here.
  gallery.SaveImageToGallery(ScreenSizedPicture(), "Veyrin", "scripted",
                             [&calls](bool, const std::string&) { ++calls; });
  engine_->Step(testing_support::kFixedFrame);
  EXPECT_EQ(calls, 0) << "the first frame step may share the frame of the call";
  // The completion is due in this step whether or not the picture is ready, so the step itself has
  // to wait for the writer. That is why the test calls neither WaitUntilWritten nor FinishSaves.
  engine_->Step(testing_support::kFixedFrame);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(fs::is_regular_file(Album() / "scripted.png"));
}

}  // namespace
