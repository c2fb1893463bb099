/*
 * Runs the built game through the shell with oversized or unusable assets and judges it by its
 * exit status, its JSON answers, its stderr and its screenshots. Each test first prepares an asset
 * folder, then hands it to RunLobby with a few script lines, and reads the answers by position.
 * One test compares two screenshots pixel by pixel, so both runs must differ in nothing but the
 * texts. The other puts a FIFO where a font belongs and expects a warning instead of a hang.
 */
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/sdl/SdlCodec.h"
#include "game/data/TableTestSupport.h"
#include "support/Progress.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Wraps a word in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again, so it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A file that cannot be opened reads as an empty string, so a missing output shows up as missing
// answers.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct LobbyRun {
  // Stays -1 when the shell did not exit normally, so it never equals a real exit status.
  int exitCode = -1;
  std::vector<Json> answers;
  std::string errors;
};

// The built game headless on `script`, in the lobby of a player who cleared two stages, with
// the assets in `assets`. Stopped after a minute: a text or a font that hangs the game fails
// the test instead of hanging it.
LobbyRun RunLobby(const fs::path& assets, const std::string& script, const testing_support::TempDir& work) {
  work.Write("data/prefs.json", Json{{"user-data", testing_support::ProgressClearedUpTo(2)}}.dump() + "\n");
  // `quit` is appended directly, so a non-empty `script` must end with a newline. The three lines
  // in front take answers 0 to 2; the caller's first line is answer 3.
  work.Write("script.txt", "wait 0.5\ntap Canvas/Start\nwait 4\n" + script + "quit\n");
  const std::string command = "timeout 60 " + Quote(VEYRIN_BINARY) + " --headless --seed 5 --script " +
                              Quote((work.path() / "script.txt").string()) + " --assets " + Quote(assets.string()) +
                              " --data-dir " + Quote((work.path() / "data").string()) + " >" +
                              Quote((work.path() / "out.txt").string()) + " 2>" +
                              Quote((work.path() / "err.txt").string());
  const int status = std::system(command.c_str());
  LobbyRun run;
  // std::system returns a wait status, not the exit code, so the code has to be unpacked before it
  // can be compared with 0 or kTimedOut.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream out(ReadAll(work.path() / "out.txt"));
  // With exceptions off, a line that is not JSON is kept as a discarded value, and the answers
  // still match the output line for line.
  for (std::string line; std::getline(out, line);) run.answers.push_back(Json::parse(line, nullptr, false));
  run.errors = ReadAll(work.path() / "err.txt");
  return run;
}

// A copy of the built assets whose first chapter has `description`.
fs::path AssetsWithDescription(const testing_support::TempDir& dir, const std::string& description) {
  tabletest::LinkBuiltAssets(dir.path() / "assets");
  tabletest::Json doc = tabletest::ShippedDocument();
  doc["jsonObject"]["Chapter"]["description:string"][0] = description;
  dir.Write("assets/BaseTable.json", doc.dump());
  return dir.path() / "assets";
}

// The decoder's error text is dropped, so the caller learns of a failure only from an empty
// optional and must check it before use.
std::optional<engine::Bitmap> ReadPng(const fs::path& file) {
  const std::string bytes = ReadAll(file);
  std::string error;
  engine::SdlCodec codec;
  return codec.Decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &error);
}

// The status timeout(1) exits with when it had to stop the command; checked before the test for 0
// so that a hang is reported as one.
constexpr int kTimedOut = 124;

TEST(LongTextTest, AHundredThousandCharacterDescriptionAndAdShowInTheirBoxes) {
  // Whole sentences of 58 characters are added, so the text ends at 1725 * 58 = 100050 characters.
  // It holds nothing JSON escapes, which lets the dumped answer be searched for it verbatim.
  std::string longText;
  while (longText.size() < 100000) longText += "The keeper climbs the stairs at dusk and lights the lamp. ";
  testing_support::TempDir dir;
  const fs::path assets = AssetsWithDescription(dir, longText);
  // Every house ad too: a link to the built file is replaced, never written through.
  Json ads = Json::parse(ReadAll(fs::path(VEYRIN_TEST_ASSET_DIR) / "Config" / "house_ads.json"));
  // All ads are changed, so the result does not depend on which one the lobby shows.
  for (Json& ad : ads["ads"]) ad["line"] = longText;
  fs::remove(assets / "Config" / "house_ads.json");
  dir.Write("assets/Config/house_ads.json", ads.dump());

  // RunLobby uses the same file names each time; separate folders keep one run's preferences and
  // output away from the other's.
  testing_support::TempDir longRun, shippedRun;
  const fs::path longShot = longRun.path() / "lobby.png", shippedShot = shippedRun.path() / "lobby.png";
  const std::string dump = "dump Canvas/Main/Header/Description\n";
  const LobbyRun run = RunLobby(assets, "screenshot " + longShot.string() + "\n" + dump, longRun);
  ASSERT_NE(run.exitCode, kTimedOut) << "expected the game to start, got no answer within a minute";
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // Three lead-in answers, then screenshot, dump and quit make six, which puts the dump at index
  // 4.
  ASSERT_EQ(run.answers.size(), 6u) << run.errors;
  for (const Json& answer : run.answers) EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
  EXPECT_NE(run.answers[4].dump().find(longText), std::string::npos) << "expected the label to hold the whole text";

  // The baseline: same seed and same waits before the screenshot. The other run's extra dump comes
  // after its picture and cannot change it.
  const LobbyRun shipped = RunLobby(VEYRIN_TEST_ASSET_DIR, "screenshot " + shippedShot.string() + "\n", shippedRun);
  ASSERT_EQ(shipped.exitCode, 0) << shipped.errors;

  // The long texts change their own boxes' pixels and no others: the description's box
  // {36, 104, 648, 70} and the ad banner's text from y 1168 down.
  const std::optional<engine::Bitmap> withLong = ReadPng(longShot), withShipped = ReadPng(shippedShot);
  ASSERT_TRUE(withLong && withShipped) << "expected two screenshots";
  // One offset indexes both pictures below, which holds only when their sizes agree.
  ASSERT_EQ(withLong->width, withShipped->width);
  ASSERT_EQ(withLong->height, withShipped->height);
  int changedInside = 0, changedOutside = 0, firstOutsideY = -1;
  for (int y = 0; y < withLong->height; ++y)
    for (int x = 0; x < withLong->width; ++x) {
      // Rows lie one after another at four bytes a pixel: at width 720, pixel (36, 104) starts at
      // (104 * 720 + 36) * 4 = 299664.
      const std::size_t at = (static_cast<std::size_t>(y) * withLong->width + x) * 4;
      const bool same = std::equal(withLong->pixels.begin() + at, withLong->pixels.begin() + at + 4,
                                   withShipped->pixels.begin() + at);
      if (same) continue;
      // The far edges are exclusive: x runs from 36 to 683 and y from 104 to 173.
      const bool inDescription = x >= 36 && x < 36 + 648 && y >= 104 && y < 104 + 70;
      if (inDescription || y >= 1168) {
        ++changedInside;
      } else if (changedOutside++ == 0) {
        // Rows are scanned from the top, so the first stray pixel found is also in the topmost
        // stray row.
        firstOutsideY = y;
      }
    }
  // Without this, two identical pictures would pass the next check although the long texts were
  // never drawn.
  EXPECT_GT(changedInside, 1000) << "expected the long texts drawn in their boxes";
  EXPECT_EQ(changedOutside, 0) << "expected no text outside its box, got " << changedOutside
                               << " changed pixels, the first at y " << firstOutsideY;
}

TEST(LongTextTest, AFifoInTheFallbackFontsPlaceIsRefusedAndTheLobbyStillShows) {
  testing_support::TempDir dir;
  const fs::path assets = AssetsWithDescription(dir, "\uBC14\uB2F7\uAC00 \uB9C8\uC744 Marin keeps the light.");
  const fs::path fifo = assets / "Fonts" / "NotoSansCJK-Regular.ttc";
  // mkfifo fails when the name is taken, so the entry has to go first.
  fs::remove(fifo);
  // Opening a FIFO to read normally blocks until somebody opens it to write. Nobody does here, so
  // a game that simply opened the font would run into the time limit.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  testing_support::TempDir work;
  // The headless game draws a frame for a screenshot.
  const LobbyRun run = RunLobby(assets, "screenshot " + (work.path() / "lobby.png").string() + "\n", work);
  ASSERT_NE(run.exitCode, kTimedOut) << "expected the game to go on, got no answer within a minute";
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(run.errors.find("no usable font at " + fifo.string() + " (it is a FIFO, not a regular file)"),
            std::string::npos)
      << "expected a warning naming the FIFO, got: " << run.errors;
}

}  // namespace
