/*
 * Checks how the store turns an asset path without an extension into a file under its root, and
 * what it reports when it can't. Each test builds a throwaway folder, opens a store on it and asks
 * for text, a sprite, a clip or an image. Failure comes back as an empty or null result, with the
 * reason left in lastError(), so the tests read that text straight after the failing call.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ResourceStore.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

TEST(ResourceStoreTest, PathsThatLeaveTheAssetFolderAreMissing) {
  testing_support::TempDir dir;
  dir.Write("assets/BaseTable.json", "{}");
  dir.Write("assets/Notes/readme.txt", "hello");
  // Sits beside the store's root, not in it, so a path that escaped would find a real file and the
  // check would fail.
  dir.Write("secret.txt", "outside");
  fs::create_symlink(dir.path() / "secret.txt", dir.path() / "assets" / "link.txt");
  engine::ResourceStore store(dir.path() / "assets");

  // The fallback "?" differs from both files' text, so a missing file can't pass for a read one.
  EXPECT_EQ(store.LoadText("BaseTable").value_or("?"), "{}");
  EXPECT_EQ(store.LoadText("Notes/readme").value_or("?"), "hello");
  struct Case {
    const char* path;
    const char* why;
  };
  // Named so that the pointer its case takes from c_str() stays valid through the loop. It has no
  // extension, like the other paths, since the store adds one.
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
  EXPECT_NE(store.lastError().find("bad.wav"), std::string::npos) << store.lastError();
}

// The browser build packs JPEG copies of its opaque pictures in place of the PNGs; the desktop's
// folder has only PNGs, and where both are the PNG is the one read.
TEST(ResourceStoreTest, AnImageIsItsPngElseItsJpeg) {
  struct Case {
    const char* what;
    std::vector<const char*> files;
    const char* expected;  // nullptr: none
  };
  // "both" lists the JPEG first, so the PNG has to win by rule and not by being written first.
  const Case cases[] = {
      {"a PNG", {"pic.png"}, "pic.png"},
      {"a JPEG", {"pic.jpg"}, "pic.jpg"},
      {"both", {"pic.jpg", "pic.png"}, "pic.png"},
      {"another extension only", {"pic.jpeg", "pic.webp", "pic"}, nullptr},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    // One letter is enough content: ResolveImage picks by file name and does not need a picture
    // that decodes.
    for (const char* file : c.files) dir.Write(std::string("Images/") + file, "x");
    engine::ResourceStore store(dir.path());
    const auto found = store.ResolveImage("Images/pic");
    if (!c.expected) {
      EXPECT_FALSE(found) << c.what << ": found " << found.value_or("").string();
      EXPECT_NE(store.lastError().find("Images/pic"), std::string::npos) << c.what << ": " << store.lastError();
      continue;
    }
    ASSERT_TRUE(found) << c.what << ": " << store.lastError();
    EXPECT_EQ(found->filename(), c.expected) << c.what;
  }
}

}  // namespace
