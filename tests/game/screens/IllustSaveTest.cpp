/*
 * Checks how an illustration becomes a picture file: its dated name, the folder named in the
 * toast, and the save from a button press through a rewarded ad to disk. Name and message are
 * tested as plain functions on tables of cases. The save tests share a fixture that freezes the
 * saver's clock and points HOME at the test's data folder, so file names and toast text are known
 * beforehand. Each opens a screen, presses Download, usually earns the reward, and then looks at
 * the files, the toast and the recorded event, which can differ when saving fails or is denied.
 */
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GalleryTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/services/Services.h"
#include "engine/services/DeviceGallery.h"
#include "screens/GameClearPanelScript.h"
#include "screens/IllustSaver.h"
#include "screens/IngamePanelScript.h"
#include "services/ADXManager.h"
#include "support/FileText.h"
#include "support/RecordedEvents.h"

namespace {

namespace fs = std::filesystem;
using gallerytest::GalleryFixture;

struct NameCase {
  const char* name;
  // Already split into calendar fields, so these cases don't depend on the machine's time zone.
  std::tm local;
  const char* expected;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

// Takes calendar numbers as people write them and shifts them to what std::tm stores, years since
// 1900 and months from 0: March 2026 becomes 126 and 2. Daylight saving stays at 0, so callers
// that convert with mktime set it to -1 first.
std::tm Local(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

class IllustFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(IllustFileName, IsTheDateAndTimeWithPortableSeparatorsAndTheSuffix) {
  const NameCase& c = GetParam();
  const std::string got = IllustSaver::FileName(c.local);
  EXPECT_EQ(got, c.expected) << "expected " << c.expected << ", got " << got;
}

// The cases pin the zero padding: midnight gives 00-00-00, and the year 999, stored as -901, has
// to come out as 0999.
INSTANTIATE_TEST_SUITE_P(
    Cases, IllustFileName,
    ::testing::Values(NameCase{"Afternoon", Local(2026, 3, 5, 14, 7, 9), "2026.03.05 14-07-09_veyrin_illust"},
                      NameCase{"Midnight", Local(2027, 1, 1, 0, 0, 0), "2027.01.01 00-00-00_veyrin_illust"},
                      NameCase{"LastSecondOfTheYear", Local(2026, 12, 31, 23, 59, 59),
                               "2026.12.31 23-59-59_veyrin_illust"},
                      NameCase{"EarlyYear", Local(999, 7, 4, 9, 5, 1), "0999.07.04 09-05-01_veyrin_illust"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

struct SavedMessageCase {
  const char* name;
  const char* path;
  // An empty home means none is known, and the path is then shown in full.
  const char* home;
  const char* expected;
};
void PrintTo(const SavedMessageCase& c, std::ostream* os) { *os << c.name; }

class IllustSavedMessage : public ::testing::TestWithParam<SavedMessageCase> {};

// The message names the folder, not the file, and replaces home with ~ only when home is a whole
// leading part of the path.
TEST_P(IllustSavedMessage, NamesTheFolderWithHomeShortened) {
  const SavedMessageCase& c = GetParam();
  const std::string got = IllustSaver::SavedMessage(c.path, c.home);
  EXPECT_EQ(got, c.expected) << "expected " << c.expected << ", got " << got;
}

// /home/me2 begins with the same letters as /home/me but is another folder, so a bare text prefix
// test would fail here. A home of / would turn any absolute path into a ~ path, so it shortens
// nothing.
INSTANTIATE_TEST_SUITE_P(Cases, IllustSavedMessage,
                         ::testing::Values(SavedMessageCase{"UnderHome", "/home/me/Pictures/Veyrin/a.png", "/home/me",
                                                            "Saved to ~/Pictures/Veyrin"},
                                           SavedMessageCase{"HomeWithTrailingSlash", "/home/me/Pictures/Veyrin/a.png",
                                                            "/home/me/", "Saved to ~/Pictures/Veyrin"},
                                           SavedMessageCase{"SiblingOfHomeIsNotHome", "/home/me2/Pictures/Veyrin/a.png",
                                                            "/home/me", "Saved to /home/me2/Pictures/Veyrin"},
                                           SavedMessageCase{"OutsideHome", "/var/data/Pictures/Veyrin/a.png",
                                                            "/home/me", "Saved to /var/data/Pictures/Veyrin"},
                                           SavedMessageCase{"NoHome", "/home/me/Pictures/Veyrin/a.png", "",
                                                            "Saved to /home/me/Pictures/Veyrin"},
                                           SavedMessageCase{"RootHomeShortensNothing", "/Pictures/Veyrin/a.png", "/",
                                                            "Saved to /Pictures/Veyrin"}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(IllustFileNameNow, UsesTheLocalTimeOfTheClock) {
  std::tm local = Local(2026, 3, 5, 14, 7, 9);
  // -1 lets mktime work out daylight saving for that date; a fixed 0 could move the result by an
  // hour in some zones.
  local.tm_isdst = -1;
  const auto at = std::chrono::system_clock::from_time_t(std::mktime(&local));
  auto previous = IllustSaver::now;
  IllustSaver::now = [at] { return at; };
  const std::string got = IllustSaver::FileNameNow();
  // The clock is shared by all tests in the program, so it is put back before the expectations.
  IllustSaver::now = previous;
  EXPECT_EQ(got, "2026.03.05 14-07-09_veyrin_illust") << "got " << got;
  EXPECT_TRUE(engine::LocalDeviceGallery::IsPortableFileName(got + ".png"));
}

class IllustSaveTest : public GalleryFixture {
 protected:
  void SetUp() override {
    GalleryFixture::SetUp();
    // Sets the rewarded ad's countdown to 1 s, which EarnTheReward relies on. Tests that need
    // other ad settings overwrite it before they boot.
    adsSettings_ = "reward=1";
    previousClock_ = IllustSaver::now;
    SetClock(Local(2026, 3, 5, 14, 7, 9));
    // Home is the data folder, so the toast's folder reads the same on every machine.
    if (const char* home = std::getenv("HOME")) previousHome_ = home;
    setenv("HOME", data_.path().c_str(), 1);
  }
  void TearDown() override {
    if (previousHome_)
      setenv("HOME", previousHome_->c_str(), 1);
    else
      unsetenv("HOME");
    IllustSaver::now = previousClock_;
    GalleryFixture::TearDown();
  }
  // Takes the time by value, as mktime rewrites its argument. The clock then stands at that
  // instant until the next call, however long the test waits.
  void SetClock(std::tm local) {
    local.tm_isdst = -1;
    const auto at = std::chrono::system_clock::from_time_t(std::mktime(&local));
    IllustSaver::now = [at] { return at; };
  }
  // Boots into the lobby and gives the first rewarded ad time to load.
  void BootWithAds(const std::string& userData) {
    BootToLobby(userData);
    Wait(1);
  }
  // Opens the popup of an item the player has unlocked (a locked one takes no tap).
  void OpenPopup(int item) {
    // The user data unlocks illustrations 101 to 103, which items 1 to 3 show, so `item` has to be
    // within that range.
    BootWithAds(R"({"clearStageDataSet":{"1":1,"2":1,"3":1},"illustDataSet":[101,102,103]})");
    hub().EnablePanel("Gallery");
    Click(Item(item));
    ASSERT_TRUE(popup().object().activeSelf());
  }
  // Waits out the rewarded ad's countdown, closes the ad (the game, and with it the reward,
  // goes on only then) and waits out the save's own short wait.
  void EarnTheReward() {
    ASSERT_TRUE(Shown("AdRewarded")) << "no rewarded ad on screen";
    // A small margin past the 1 s countdown; the wait after closing does the same for the save's
    // 0.125 s. Closing earlier would forfeit the reward.
    Wait(1.0f + 0.05f);
    Click("AdRewarded/Card/Close");
    Wait(0.125f + 0.1f);
  }
  fs::path Album() const { return data_.path() / "Pictures" / "Veyrin"; }
  // Lists the files anywhere below Pictures, not just in the album, so one written to the wrong
  // folder shows up too. Sorted because directory order is unspecified. Pictures has to be missing
  // or a folder, as iterating over a plain file throws.
  std::vector<std::string> Saved() const {
    std::vector<std::string> names;
    if (fs::exists(data_.path() / "Pictures"))
      for (auto& e : fs::recursive_directory_iterator(data_.path() / "Pictures"))
        if (e.is_regular_file()) names.push_back(fs::relative(e.path(), data_.path()).string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Keeps only the parameters; ordered JSON preserves the key order, so the tests can compare the
  // dumped text exactly.
  std::vector<nlohmann::ordered_json> SaveEvents() const {
    std::vector<nlohmann::ordered_json> parameters;
    for (auto& event : testing_support::RecordedEvents(data_.path(), "saveToImage"))
      parameters.push_back(event["parameters"]);
    return parameters;
  }
  std::pair<int, int> DecodedSize(const fs::path& file) {
    const std::vector<std::uint8_t> bytes = testing_support::ReadBytes(file);
    std::string why;
    auto bitmap = platform_->codec().Decode(bytes, &why);
    if (!bitmap) {
      // ASSERT macros need a function returning void, so the failure is added by hand and a size
      // of 0 by 0 is returned.
      ADD_FAILURE() << file << ": " << why;
      return {0, 0};
    }
    return {bitmap->width, bitmap->height};
  }
  bool ToastShown() { return hub().toastScript->object().activeSelf(); }
  std::string ToastText() { return hub().toastScript->uiMessage->text; }

  std::function<std::chrono::system_clock::time_point()> previousClock_;
  std::optional<std::string> previousHome_;
};

// Reads ~ because SetUp makes the data folder the home.
const std::string kSavedToast = "Saved to ~/Pictures/Veyrin";

// Follows from the fixture's clock and is relative to the data folder, in the form Saved returns.
const std::string kFirstName = "Pictures/Veyrin/2026.03.05 14-07-09_veyrin_illust.png";

TEST_F(IllustSaveTest, ASaveFromThePopupWritesTheIllustrationRecordsItAndConfirms) {
  OpenPopup(2);
  Click("Canvas/GalleryItemPopup/Card/Download");
  // The press alone only opens the ad; the file may appear only after the reward.
  EXPECT_TRUE(Saved().empty()) << "nothing before the reward";
  EarnTheReward();
  ASSERT_EQ(Saved(), std::vector<std::string>{kFirstName});
  const auto size = DecodedSize(data_.path() / kFirstName);
  // Item 2 is illustration 102. The expected size comes from the loaded texture, so the saved file
  // has to be the full picture rather than the scaled one on screen.
  const auto& texture = *engine::Resources().LoadSprite("Images/Illust/illust_102")->texture;
  EXPECT_EQ(size, std::make_pair(texture.width(), texture.height()))
      << "expected " << texture.width() << "x" << texture.height() << ", got " << size.first << "x" << size.second;
  EXPECT_TRUE(ToastShown()) << "a save from the popup confirms";
  EXPECT_EQ(ToastText(), kSavedToast) << "expected " << kSavedToast << ", got " << ToastText();
  const auto events = SaveEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].dump(), R"({"illustId":102,"filename":"illust_102"})") << "got " << events[0].dump();
}

TEST_F(IllustSaveTest, SavesInDifferentSecondsMakeTwoFiles) {
  OpenPopup(1);
  Click("Canvas/GalleryItemPopup/Card/Download");
  EarnTheReward();
  // One second later is enough for a different name, so both files keep the plain form without a
  // number.
  SetClock(Local(2026, 3, 5, 14, 7, 10));
  Wait(1);  // the next rewarded ad loads once the last one has closed
  Click("Canvas/GalleryItemPopup/Card/Download");
  EarnTheReward();
  const std::vector<std::string> expected{kFirstName, "Pictures/Veyrin/2026.03.05 14-07-10_veyrin_illust.png"};
  EXPECT_EQ(Saved(), expected);
  EXPECT_EQ(SaveEvents().size(), 2u);
}

TEST_F(IllustSaveTest, ASaveFromTheClearPanelConfirmsTheSameWay) {
  BootWithAds("");
  hub().EnablePanel("Ingame");
  auto& clear = *hub().ingamePanelScript->gameClearPanelScript;
  // Fills the clear panel directly with illustration 101 instead of playing a stage to its end.
  clear.Setup(101, 0);
  clear.Enable();
  Click("Canvas/Ingame/GameClear/Card/Download");
  EarnTheReward();
  ASSERT_EQ(Saved(), std::vector<std::string>{kFirstName});
  const auto size = DecodedSize(data_.path() / kFirstName);
  EXPECT_EQ(size, std::make_pair(720, 1280)) << "got " << size.first << "x" << size.second;
  EXPECT_TRUE(ToastShown()) << "a save from the clear panel confirms";
  EXPECT_EQ(ToastText(), kSavedToast) << "expected " << kSavedToast << ", got " << ToastText();
  const auto events = SaveEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].dump(), R"({"illustId":101,"filename":"illust_101"})") << "got " << events[0].dump();
}

TEST_F(IllustSaveTest, WithoutAnAdTheToastTellsSoAndNothingHappens) {
  // Has to be set before OpenPopup, which boots the game. With it no rewarded ad is available.
  adsSettings_ = "fill=0";
  OpenPopup(1);
  for (int tap = 1; tap <= 2; ++tap) {
    Click("Canvas/GalleryItemPopup/Card/Download");
    EXPECT_TRUE(ToastShown()) << "tap " << tap;
    EXPECT_EQ(ToastText(), ADXManager::kNoAdsMessage) << "tap " << tap;
    EXPECT_FALSE(Shown("AdRewarded"));
    // Outlasts the toast, so the second tap has to bring up its own instead of being credited with
    // the first one.
    Wait(2.5f);
  }
  EXPECT_TRUE(Saved().empty());
  EXPECT_TRUE(SaveEvents().empty());
}

TEST_F(IllustSaveTest, AFailedWriteShowsNoToast) {
  OpenPopup(1);
  // A plain file where the pictures folder belongs: the album cannot be made.
  std::ofstream(data_.path() / "Pictures") << "in the way";
  Click("Canvas/GalleryItemPopup/Card/Download");
  EarnTheReward();
  EXPECT_FALSE(ToastShown()) << "a failed save claims nothing";
  // Asks for the album rather than calling Saved, because Pictures is a plain file in this test.
  EXPECT_FALSE(fs::exists(Album()));
}

TEST_F(IllustSaveTest, AnAdClosedBeforeItsRewardSavesNothing) {
  // The countdown is 3 s and the ad is closed after 1 s; the 4 s that follow would reveal a reward
  // paid late.
  adsSettings_ = "reward=3";
  OpenPopup(1);
  Click("Canvas/GalleryItemPopup/Card/Download");
  Wait(1);
  Click("AdRewarded/Card/Close");
  Wait(4);
  EXPECT_TRUE(Saved().empty());
  EXPECT_TRUE(SaveEvents().empty());
  EXPECT_FALSE(ToastShown());
}

TEST_F(IllustSaveTest, ADeniedPermissionWritesNothingShowsNothingButStillRecords) {
  StartEngine();
  // Goes in after the engine has started and before the game boots, so the denial is in place long
  // before the download asks for permission.
  engine::InstallDeviceGallery(std::make_unique<engine::LocalDeviceGallery>(
      engine::DeviceGallerySettings{engine::GalleryPermission::Denied, true}));
  OpenPopup(3);
  Click("Canvas/GalleryItemPopup/Card/Download");
  EarnTheReward();
  EXPECT_TRUE(Saved().empty());
  EXPECT_FALSE(ToastShown());
  const auto events = SaveEvents();
  // The event is recorded although no file was written, so a count of these events isn't a count
  // of saved pictures.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].dump(), R"({"illustId":103,"filename":"illust_103"})")
      << "the table's file name, never the dated one; got " << events[0].dump();
  EXPECT_TRUE(engine_->application().openedUrls().empty()) << "no settings page on the desktop";
}

// Stands in for a device whose settings page can be opened.
class DeniedWithSettings : public engine::LocalDeviceGallery {
 public:
  // The counter belongs to the test, because the gallery itself is handed over in a unique_ptr; it
  // has to outlive any call to OpenSettings.
  explicit DeniedWithSettings(int* opened)
      : LocalDeviceGallery({engine::GalleryPermission::Denied, true}), opened_(opened) {}
  bool CanOpenSettings() override { return true; }
  void OpenSettings() override { ++*opened_; }

 private:
  int* opened_;
};

TEST_F(IllustSaveTest, ADeniedPermissionOpensTheSettingsPageWhereThereIsOne) {
  int opened = 0;
  StartEngine();
  engine::InstallDeviceGallery(std::make_unique<DeniedWithSettings>(&opened));
  OpenPopup(1);
  Click("Canvas/GalleryItemPopup/Card/Download");
  EarnTheReward();
  // Exactly one opening for one denied save, while the file is still missing and the event still
  // recorded.
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(Saved().empty());
  EXPECT_EQ(SaveEvents().size(), 1u);
}

}  // namespace
