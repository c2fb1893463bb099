/*
 * Plays one download from the gallery over the script pipe and follows it to the picture on disk.
 * Prepared preferences make an illustration available, three taps reach the Download button, and a
 * rewarded ad then holds the game. The album must not exist before the ad is closed and must hold
 * one picture afterwards. The game is ended before the album and the recorded events are read.
 * FitsShape and PngSize check the file's name and size without a regex or an image library.
 */
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/FileText.h"
#include "support/GameProcess.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameProcess;

// Whether `text` has the form of `shape`: each '#' of the shape stands for one digit, every
// other character for itself. (std::regex would do, at several seconds of compile time.)
bool FitsShape(std::string_view text, std::string_view shape) {
  // Has to come first: the loop indexes `shape` with positions of `text`.
  if (text.size() != shape.size()) return false;
  // With the shape "##.png", "07.png" fits, while "x7.png" fails on its first character and
  // "7.png" on its length. The cast is needed because isdigit is undefined for a negative char.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (shape[i] == '#' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i]) return false;
  return true;
}

// Width and height from a PNG's header; {0, 0} when the bytes are no PNG.
std::pair<int, int> PngSize(const fs::path& file) {
  const std::vector<std::uint8_t> bytes = testing_support::ReadBytes(file);
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 24 bytes are the signature (8), the first chunk's length and type (4 + 4) and the width and
  // height (4 + 4). The length test also keeps the comparison and the reads below inside the
  // buffer.
  if (bytes.size() < 24 || !std::equal(signature, signature + 8, bytes.begin())) return {0, 0};
  // PNG numbers have their highest byte first: 720 is stored as 00 00 02 D0, which gives 2 * 256 +
  // 208.
  auto be32 = [&](std::size_t at) {
    return static_cast<int>(bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]);
  };
  return {be32(16), be32(20)};
}

TEST(GalleryDownloadTest, AnIllustrationSavedFromTheGalleryLandsInTheAlbumAfterTheAd) {
  testing_support::TempDir data;
  // Written before the game starts, since it is the saved state the game begins with. The value of
  // user-data is JSON text inside a JSON string, hence the escaped quotes. Illustration 101 is the
  // one the analytics event names at the end.
  data.Write("prefs.json", R"({"user-data":"{\"clearStageDataSet\":{\"1\":1},\"illustDataSet\":[101]}"})");
  GameProcess game({"--seed", "5", "--data-dir", data.path().string(), "--ads", "reward=1"});
  ASSERT_TRUE(TapTitle(game));
  ASSERT_TRUE(game.Send("wait 4").value("ok", false));
  // Each tap opens what the next one needs. The answer names what was really hit, so a path
  // covered by something else stops the test here.
  for (const char* path : {"Canvas/Main/Bottom/Gallery", "Canvas/Gallery/Scroll/Contents/Item1",
                           "Canvas/GalleryItemPopup/Card/Download"}) {
    auto answer = game.Send(std::string("tap ") + path);
    ASSERT_EQ(answer.value("hit", ""), path) << "expected to tap " << path << ", got " << answer.dump();
  }
  const fs::path album = data.path() / "Pictures" / "Veyrin";
  EXPECT_FALSE(fs::exists(album)) << "nothing is saved before the reward";
  // The back key under the ad belongs to the ad: the popup below must stay open.
  ASSERT_TRUE(game.Send("key back").value("ok", false));
  game.Send("wait 1.3");
  auto popup = game.Send("dump Canvas/GalleryItemPopup");
  EXPECT_TRUE(popup["tree"]["activeSelf"].get<bool>()) << "expected the popup to stay open under the ad";
  EXPECT_TRUE(popup.value("suspended", false)) << "expected the ad to hold the game, got " << popup.dump();
  auto close = game.Send("tap AdRewarded/Card/Close");
  EXPECT_TRUE(close.value("ok", false)) << close.dump();
  game.Send("wait 0.3");
  auto toast = game.Send("dump Notices/Toast");
  EXPECT_TRUE(toast["tree"]["activeSelf"].get<bool>()) << "the popup confirms the save";
  game.Send("quit");
  // The process has ended after this, so the album and the event file read below no longer change.
  EXPECT_EQ(game.Finish(), 0) << game.errors();

  std::vector<fs::path> files;
  // Iterating over a missing folder would throw; with the check, the count below reports it as
  // zero pictures.
  if (fs::exists(album))
    for (auto& entry : fs::directory_iterator(album)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u) << "expected one picture in " << album;
  const std::string name = files[0].filename().string();
  // The digits come from the clock, so only their places are checked, not their values.
  EXPECT_TRUE(FitsShape(name, "####.##.## ##-##-##_veyrin_illust.png")) << "got " << name;
  const auto size = PngSize(files[0]);
  EXPECT_EQ(size, std::make_pair(720, 1280)) << "got " << size.first << "x" << size.second;
  std::ifstream events(data.path() / "analytics.jsonl");
  std::string all{std::istreambuf_iterator<char>(events), std::istreambuf_iterator<char>()};
  // The search text fixes the order of the keys and the lack of blanks. The event's filename is a
  // name made from the illustration's id, not that of the file in the album.
  EXPECT_NE(all.find(R"("event":"saveToImage","parameters":{"illustId":101,"filename":"illust_101"})"),
            std::string::npos)
      << all;
}

}  // namespace
