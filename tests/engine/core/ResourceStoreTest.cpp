/*
 * Checks how a resource store turns a path without extension into a file below its folder, and how
 * it reports a load that fails. The tests write real files into a temporary folder, open a store
 * on it and load by name. A failed load gives an empty optional or a null pointer, and the reason
 * is then read from lastError, so the text is checked right after the load it belongs to.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/ResourceStore.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

TEST(ResourceStoreTest, PathsThatLeaveTheAssetFolderAreMissing) {
  testing_support::TempDir dir;
  dir.Write("assets/BaseTable.json", "{}");
  dir.Write("assets/Notes/readme.txt", "hello");
  dir.Write("secret.txt", "outside");
  // The link itself lies inside the asset folder, so the text of its path looks harmless; just its
  // target is outside.
  fs::create_symlink(dir.path() / "secret.txt", dir.path() / "assets" / "link.txt");
  engine::ResourceStore store(dir.path() / "assets");

  EXPECT_EQ(store.LoadText("BaseTable").value_or("?"), "{}");
  EXPECT_EQ(store.LoadText("Notes/readme").value_or("?"), "hello");
  struct Case {
    const char* path;
    const char* why;
  };
  // Case keeps a bare pointer into this string, so the string has to outlive the loop.
  const std::string absolute = (dir.path() / "secret").string();
  for (Case c : {Case{"../secret", "steps up"}, Case{"Notes/../../secret", "steps up inside"},
                 Case{absolute.c_str(), "absolute"}, Case{"link", "a link pointing out"},
                 Case{"Notes\\..\\..\\secret", "backslashes"}, Case{"", "empty"}, Case{"Nothing/here", "missing"}}) {
    EXPECT_FALSE(store.LoadText(c.path).has_value()) << c.why << ": \"" << c.path << "\" must read as missing";
    EXPECT_FALSE(store.lastError().empty()) << c.why;
  }
}

TEST(ResourceStoreTest, AMissingAssetsErrorNamesThePathAndTheFolder) {
  testing_support::TempDir dir;
  engine::ResourceStore store(dir.path());
  EXPECT_EQ(store.LoadSprite("Images/Illust/nope"), nullptr);
  EXPECT_NE(store.lastError().find("Images/Illust/nope"), std::string::npos) << store.lastError();
  EXPECT_NE(store.lastError().find(dir.path().string()), std::string::npos) << store.lastError();
}

TEST(ResourceStoreTest, ABrokenSoundFileIsReportedNotCrashed) {
  testing_support::TempDir dir;
  dir.Write("Sounds/bad.wav", "RIFF\x04\x00\x00\x00WAVEjunk");
  engine::ResourceStore store(dir.path());
  EXPECT_EQ(store.LoadClip("Sounds/bad"), nullptr);
  // The message must name the file with its extension, though the caller passed the name without
  // one.
  EXPECT_NE(store.lastError().find("bad.wav"), std::string::npos) << store.lastError();
}

}  // namespace
