// Pictures are named after the local time to the second: two saved within one second share a
// name, and the second must not take the first one's place.

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GalleryTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/ResourceStore.h"
#include "screens/IllustSaver.h"
#include "support/FileText.h"

namespace {

namespace fs = std::filesystem;

class IllustSameSecondTest : public gallerytest::GalleryFixture {
 protected:
  void SetUp() override {
    GalleryFixture::SetUp();
    adsSettings_ = "reward=1";
    previousClock_ = IllustSaver::now;
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 14;
    local.tm_min = 7;
    local.tm_sec = 9;
    local.tm_isdst = -1;
    const auto at = std::chrono::system_clock::from_time_t(std::mktime(&local));
    IllustSaver::now = [at] { return at; };
  }
  void TearDown() override {
    IllustSaver::now = previousClock_;
    GalleryFixture::TearDown();
  }
  // Saves the illustration of gallery item `item` from its popup, the rewarded ad watched.
  void SaveFromThePopup(int item) {
    Click(Item(item));
    ASSERT_TRUE(popup().object().activeSelf());
    Click("Canvas/GalleryItemPopup/Card/Download");
    ASSERT_TRUE(Shown("AdRewarded")) << "no rewarded ad on screen";
    Wait(1.0f + 0.05f);
    Click("AdRewarded/Card/Close");
    Wait(0.125f + 0.1f);
    Back();
  }
  // Whether `file` holds the whole texture of illustration `illust`.
  void ExpectHolds(const fs::path& file, int illust) {
    const auto& texture = *engine::Resources().LoadSprite("Images/Illust/illust_" + std::to_string(illust))->texture;
    std::string why;
    auto decoded = platform_->codec().Decode(testing_support::ReadBytes(file), &why);
    ASSERT_TRUE(decoded) << file << ": " << why;
    EXPECT_TRUE(decoded->pixels == texture.pixels()->pixels) << "expected illustration " << illust << " in " << file;
  }

  std::function<std::chrono::system_clock::time_point()> previousClock_;
};

TEST_F(IllustSameSecondTest, BothPicturesAreKeptUnderNamesOfTheirOwn) {
  BootToLobby(R"({"clearStageDataSet":{"1":1,"2":1},"illustDataSet":[101,102]})");
  Wait(1);
  hub().EnablePanel("Gallery");
  SaveFromThePopup(1);
  Wait(1);  // the next rewarded ad loads once the last one has closed
  SaveFromThePopup(2);
  const fs::path album = data_.path() / "Pictures" / "Veyrin";
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(album)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  const std::vector<std::string> expected{"2026.03.05 14-07-09_veyrin_illust (2).png",
                                          "2026.03.05 14-07-09_veyrin_illust.png"};
  ASSERT_EQ(names, expected);
  ExpectHolds(album / "2026.03.05 14-07-09_veyrin_illust.png", 101);
  ExpectHolds(album / "2026.03.05 14-07-09_veyrin_illust (2).png", 102);
}

}  // namespace
