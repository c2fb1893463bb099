// What a crashed run left half-written is removed at the next start, by its exact names only,
// and without following a link: nothing else in the folders, nor outside them, changes.

#include "engine/services/StaleFiles.h"

#include "engine/core/SafeFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "support/FileText.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::LeftoverPlaces;
using engine::LocalDeviceGallery;
using testing_support::ReadAll;

// Written to the victim file before each test and compared after a sweep, so a sweep that wrote
// through a link shows up as changed text.
constexpr const char* kOutsideText = "someone else's file\n";

// Lists files, folders and links below the folder by relative path. Directory order is
// unspecified, so the names are sorted before they are compared with a literal list. The iterator
// does not descend into linked folders by default, so a link to a folder counts as one name.
std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (auto& e : fs::recursive_directory_iterator(folder)) names.push_back(fs::relative(e.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each test gets a root with two neighbours: data, which the sweep is given, and outside, which
// planted links point at. The helpers build every path from root_.
class StaleFilesTest : public ::testing::Test {
 protected:
  StaleFilesTest() {
    fs::create_directories(data());
    fs::create_directories(outside());
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // test body runs.
    std::ofstream(victim()) << kOutsideText;
  }
  fs::path data() const { return root_.path() / "data"; }
  // Has to be the folder PlaceOfAlbum gives for the same data folder and album name in Places(),
  // or the sweep would look elsewhere than where the tests plant.
  fs::path album() const { return data() / "Pictures" / "Veyrin"; }
  fs::path outside() const { return root_.path() / "outside"; }
  fs::path victim() const { return outside() / "victim.txt"; }
  // Creates missing parent folders and replaces a file that is already there, so planting a name
  // twice loses the first text.
  void Plant(const fs::path& file, const std::string& text = "x") {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // Two file names whose temporary copies may go, and one album. analytics.jsonl is not listed,
  // which is why its well-formed temporary name has to survive.
  LeftoverPlaces Places() const {
    return {data(), {"prefs.json", "window.json"}, {LocalDeviceGallery::PlaceOfAlbum(data(), "Veyrin")}};
  }
  // The text check catches a victim that was rewritten or removed, the listing a file that was
  // added beside it.
  void ExpectOutsideUntouched() const {
    EXPECT_EQ(ReadAll(victim()), kOutsideText) << "the file outside was changed";
    EXPECT_EQ(Listing(outside()), std::vector<std::string>{"victim.txt"}) << "something changed outside";
  }

  testing_support::TempDir root_;
};

TEST_F(StaleFilesTest, OurTemporaryFilesGoAndEverythingElseInTheDataFolderStays) {
  Plant(data() / "prefs.json", "{}");
  // The text is a marker: the log is searched for it at the end.
  Plant(data() / "prefs.json.tmp.AbCdE12345", "{\"PLANTED-TEXT");
  Plant(data() / "window.json.tmp.abcdefghij");
  // The link's own name fits, with ten letters and digits after ".tmp.", so it is counted and
  // removed while its target stays.
  fs::create_symlink(victim(), data() / "prefs.json.tmp.LinkLink00");
  // Not of our form, or not of a file we write atomically, or not a file at all.
  const std::vector<std::string> kept{"analytics.jsonl.tmp.abcdefghij",
                                      "notes.txt",
                                      "prefs.json",
                                      "prefs.json.tmp.abc-efghij",
                                      "prefs.json.tmp.abcdefghijk",
                                      "prefs.json.tmp.abcdefghij.old",
                                      "prefs.json.tmp.notours",
                                      "prefs.jsonx.tmp.abcdefghij",
                                      "window.json.TMP.abcdefghij"};
  // prefs.json already holds "{}"; planting it again would overwrite that with "x" and break the
  // content check below.
  for (const std::string& name : kept)
    if (name != "prefs.json") Plant(data() / name);
  // Folder0000 has the ten characters of a temporary name, so being a folder is all that keeps
  // this entry.
  fs::create_directory(data() / "prefs.json.tmp.Folder0000");
  std::vector<std::string> expected = kept;
  expected.push_back("prefs.json.tmp.Folder0000");
  std::sort(expected.begin(), expected.end());

  testing_support::LogCapture log;
  const engine::LeftoverSweep sweep = engine::RemoveLeftovers(Places());
  EXPECT_EQ(sweep.temporaryFiles, 3u) << "expected the two files and the planted link, got " << sweep.temporaryFiles;
  // The message is evaluated just when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(sweep.faults.empty()) << sweep.faults.front();
  EXPECT_EQ(Listing(data()), expected);
  EXPECT_EQ(ReadAll(data() / "prefs.json"), "{}");
  ExpectOutsideUntouched();
  const std::string said = log.Joined();
  // One line sums up the whole sweep, however many files went.
  EXPECT_EQ(log.lines().size(), 1u) << "expected one line, got: " << said;
  EXPECT_NE(said.find("3 temporary files"), std::string::npos) << "expected the count in the log, got: " << said;
  EXPECT_EQ(said.find("PLANTED-TEXT"), std::string::npos) << "a file's contents are never shown, got: " << said;
}

// The count is of folders, not of files: the first folder holds two files and the second none, and
// together they make 2.
TEST_F(StaleFilesTest, APartialPictureGoesWithTheFilesItHolds) {
  Plant(album() / "shot.png", "a whole picture");
  Plant(album() / ".saving-Ab12Cd" / "shot (2).png", std::string(1 << 20, 'p'));
  Plant(album() / ".saving-Ab12Cd" / "shot (2).png.tmp.abcdefghij", "partial");
  fs::create_directories(album() / ".saving-EMPTY0");
  testing_support::LogCapture log;
  const engine::LeftoverSweep sweep = engine::RemoveLeftovers(Places());
  EXPECT_EQ(sweep.partialPictures, 2u) << "expected 2 partial pictures, got " << sweep.partialPictures;
  // The listing is recursive, so this also shows that both folders are gone and not merely
  // emptied.
  EXPECT_EQ(Listing(album()), std::vector<std::string>{"shot.png"});
  EXPECT_NE(log.Joined().find("2 partial pictures"), std::string::npos) << log.Joined();
}

TEST_F(StaleFilesTest, WhatThePictureWriterNeverLeavesIsNotTouched) {
  // A folder of our name holding a link or a folder is not one the writer left.
  Plant(album() / ".saving-Link01" / "shot.png");
  // shot.png beside this link has to survive too, so the folder's contents must be judged before
  // the first of them is removed.
  fs::create_symlink(victim(), album() / ".saving-Link01" / "planted");
  fs::create_directories(album() / ".saving-Deep01" / "inner");
  Plant(album() / ".saving-Deep01" / "inner" / "shot.png");
  // Names not of the form mkdtemp gives, and a plain file of our name.
  Plant(album() / ".saving-abc" / "shot.png");
  // Seven characters after the dash where the form has six; the neighbours have three, a dot among
  // the six, or no leading dot.
  Plant(album() / ".saving-Ab12Cd7" / "shot.png");
  Plant(album() / ".saving-Ab.2Cd" / "shot.png");
  Plant(album() / "saving-Ab12Cd" / "shot.png");
  Plant(album() / ".saving-File01");
  // Taken before the .saving-Out001 link is made, so an equal listing after the sweep means that
  // link went and nothing else did.
  const std::vector<std::string> before = Listing(album());
  // A link of our name is removed as a name: what it points at stays.
  fs::create_directory_symlink(outside(), album() / ".saving-Out001");

  const engine::LeftoverSweep sweep = engine::RemoveLeftovers(Places());
  EXPECT_EQ(sweep.partialPictures, 1u) << "expected only the planted link removed, got " << sweep.partialPictures;
  EXPECT_EQ(Listing(album()), before);
  // symlink_status looks at the link itself; status would follow it to the victim.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(album() / ".saving-Link01" / "planted")));
  ExpectOutsideUntouched();
}

TEST_F(StaleFilesTest, AnAlbumBelowALinkIsNotLookedInto) {
  // The game's own folders must be real: a planted link takes the sweep nowhere.
  Plant(outside() / "Veyrin" / ".saving-Ab12Cd" / "shot.png");
  // The folder behind the link has a perfectly matching name, so the link in the path is the one
  // reason it stays.
  fs::create_directory_symlink(outside(), data() / "Pictures");
  const engine::LeftoverSweep sweep = engine::RemoveLeftovers(Places());
  EXPECT_EQ(sweep.partialPictures, 0u);
  EXPECT_TRUE(fs::exists(outside() / "Veyrin" / ".saving-Ab12Cd" / "shot.png"));
}

// The counterpart of the test above: a link in a folder passed to PlaceOfAlbum as its third
// argument is followed, while one below the data folder is not.
TEST_F(StaleFilesTest, APicturesFolderOfThePlayersChoiceIsSweptThroughItsLink) {
  testing_support::TempDir disk;
  Plant(disk.path() / "Bilder" / "Veyrin" / ".saving-Ab12Cd" / "shot.png");
  Plant(disk.path() / "Bilder" / "Veyrin" / "kept.png");
  fs::create_directory_symlink(disk.path() / "Bilder", root_.path() / "Pictures");
  LeftoverPlaces places = Places();
  places.albums = {LocalDeviceGallery::PlaceOfAlbum(data(), "Veyrin", root_.path() / "Pictures")};
  const engine::LeftoverSweep sweep = engine::RemoveLeftovers(places);
  EXPECT_EQ(sweep.partialPictures, 1u);
  EXPECT_EQ(Listing(disk.path() / "Bilder" / "Veyrin"), std::vector<std::string>{"kept.png"});
}

TEST_F(StaleFilesTest, NothingToRemoveLogsNothingAndMissingFoldersAreNoFault) {
  fs::remove_all(data());
  testing_support::LogCapture log;
  const engine::LeftoverSweep sweep = engine::RemoveLeftovers(Places());
  EXPECT_EQ(sweep.temporaryFiles + sweep.partialPictures, 0u);
  EXPECT_TRUE(sweep.faults.empty());
  EXPECT_EQ(log.Joined(), "") << "expected no log line, got: " << log.Joined();
}

TEST_F(StaleFilesTest, ALeftoverThatCannotBeRemovedIsAWarningNamingIt) {
  if (::geteuid() == 0) GTEST_SKIP() << "root removes from a read-only folder";
  Plant(data() / "prefs.json.tmp.AbCdE12345");
  // Deleting a name needs write permission on its folder. Mode 0500 keeps read and search, so the
  // sweep still finds the file but cannot remove it.
  ASSERT_EQ(::chmod(data().c_str(), 0500), 0);
  testing_support::LogCapture log;
  // The mode goes back to 0700 straight after this call, before an ASSERT can return early and
  // leave a folder that cannot be emptied.
  const engine::LeftoverSweep sweep = engine::RemoveLeftovers(Places());
  ::chmod(data().c_str(), 0700);
  ASSERT_EQ(sweep.faults.size(), 1u);
  const std::string warning = log.Joined(engine::LogLevel::Warning);
  EXPECT_NE(warning.find((data() / "prefs.json.tmp.AbCdE12345").string()), std::string::npos)
      << "expected the warning to name the file, got: " << warning;
  EXPECT_TRUE(fs::exists(data() / "prefs.json.tmp.AbCdE12345"));
}

struct NameCase {
  const char* entry;
  const char* file;
  bool ours;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; otherwise
// it would show the struct's raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.entry << " of " << c.file; }

class TemporaryNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(TemporaryNames, AreOnlyTheFileTmpAndTenLettersOrDigits) {
  const NameCase& c = GetParam();
  EXPECT_EQ(engine::IsTemporaryNameOf(c.entry, c.file), c.ours)
      << "expected " << c.entry << (c.ours ? " to be" : " not to be") << " a temporary name of " << c.file;
}

// The suffixes have ten, nine and eleven characters, then ten with an underscore. The last two
// cases pair a good suffix with another file's name and with an empty name, which matches nothing.
INSTANTIATE_TEST_SUITE_P(Cases, TemporaryNames,
                         ::testing::Values(NameCase{"prefs.json.tmp.aZ09aZ09aZ", "prefs.json", true},
                                           NameCase{"prefs.json.tmp.aZ09aZ09a", "prefs.json", false},
                                           NameCase{"prefs.json.tmp.aZ09aZ09aZ0", "prefs.json", false},
                                           NameCase{"prefs.json.tmp.aZ09aZ09a_", "prefs.json", false},
                                           NameCase{"prefs.json.tmp.aZ09aZ09aZ", "window.json", false},
                                           NameCase{".tmp.aZ09aZ09aZ", "", false}));

}  // namespace
