// A game killed while writing leaves temporary files and partial pictures; the next game on the
// data folder removes them once it holds the folder, and a game refused the folder touches none.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/FileText.h"
#include "support/GameProcess.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameProcess;

void Plant(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "left behind";
}

TEST(LeftoversTest, TheGameHoldingTheDataFolderRemovesWhatACrashLeftAndNothingElse) {
  testing_support::TempDir data, outside;
  Plant(outside.path() / "victim.txt");
  const fs::path album = data.path() / "Pictures" / "Veyrin";
  Plant(data.path() / "prefs.json.tmp.AbCdE12345");
  Plant(data.path() / "window.json.tmp.0123456789");
  Plant(album / ".saving-Ab12Cd" / "2026.03.05 14-07-09_veyrin_illust.png");
  const std::vector<fs::path> kept{data.path() / "prefs.json.tmp.notours", data.path() / "notes.txt",
                                   album / "2026.03.05 14-07-09_veyrin_illust.png"};
  for (const fs::path& file : kept) Plant(file);
  fs::create_directories(album / ".saving-Link01");
  fs::create_symlink(outside.path() / "victim.txt", album / ".saving-Link01" / "planted");
  const std::vector<std::string> args{"--data-dir", data.path().string()};

  GameProcess game(args);
  ASSERT_TRUE(game.Send("frames 1").value("ok", false)) << "the game runs";
  EXPECT_FALSE(fs::exists(data.path() / "prefs.json.tmp.AbCdE12345"));
  EXPECT_FALSE(fs::exists(data.path() / "window.json.tmp.0123456789"));
  EXPECT_FALSE(fs::exists(album / ".saving-Ab12Cd"));
  for (const fs::path& file : kept) EXPECT_TRUE(fs::exists(file)) << "expected " << file << " kept";
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(album / ".saving-Link01" / "planted")))
      << "a folder the game never leaves is not its to remove";
  EXPECT_EQ(testing_support::ReadAll(outside.path() / "victim.txt"), "left behind");

  // A second game, refused the folder, must not take the first one's files for leftovers.
  Plant(data.path() / "prefs.json.tmp.InUse00000");
  GameProcess second(args);
  EXPECT_EQ(second.Finish(), 2) << second.errors();
  EXPECT_TRUE(fs::exists(data.path() / "prefs.json.tmp.InUse00000")) << "removed by a game without the lock";
  game.Send("quit");
  EXPECT_EQ(game.Finish(), 0) << game.errors();
}

}  // namespace
