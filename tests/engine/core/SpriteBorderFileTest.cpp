/*
 * Puts a real PNG and a JSON border file into a temporary folder, loads the sprite through a
 * ResourceStore and checks two results: the border on the sprite and the text sent to the log.
 * Good borders are taken over silently, and so is the absence of a border file. Borders that
 * cannot be used cost the sprite its border but not its picture: the load still succeeds, and one
 * message names the cause. The log sink is shared by the whole process, so each test swaps in its
 * own and puts the old one back.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/ResourceStore.h"
#include "engine/sdl/SdlCodec.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

// A 10 x 8 sprite at "UI/shape", with or without a border file beside it.
class SpriteBorderFileTest : public ::testing::Test {
 protected:
  SpriteBorderFileTest() : store_(dir_.path()) {
    store_.SetCodec(&codec_);
    std::string why;
    EXPECT_TRUE(codec_.WritePng(engine::Bitmap(10, 8), dir_.path() / "UI/shape.png", &why)) << why;
  }
  void SetUp() override {
    // The sink ignores the level, so an empty log_ means that nothing at all was logged, not
    // merely no warning. It writes into this fixture and therefore has to be removed again before
    // the fixture goes.
    previous_ = engine::SetLogSink([this](engine::LogLevel, std::string_view text) { log_.emplace_back(text); });
  }
  void TearDown() override { engine::SetLogSink(previous_); }
  std::string BorderFile() const { return (dir_.path() / "UI/shape.borders.json").string(); }

  // Declared before store_, whose constructor takes the path of this folder.
  testing_support::TempDir dir_;
  engine::SdlCodec codec_;
  engine::ResourceStore store_;
  engine::LogSink previous_;
  std::vector<std::string> log_;
};

TEST_F(SpriteBorderFileTest, TheBordersBesideASpriteAreRead) {
  // The 4.0 is deliberate: a number written with a decimal point passes as long as its value is
  // whole, while 2.5 is refused further down.
  dir_.Write("UI/shape.borders.json", R"({"left": 3, "top": 2, "right": 4.0, "bottom": 1})");
  auto sprite = store_.LoadSprite("UI/shape");
  ASSERT_NE(sprite, nullptr) << store_.lastError();
  EXPECT_EQ(sprite->border, (engine::SpriteBorder{3, 2, 4, 1}));
  EXPECT_TRUE(log_.empty()) << log_.front();
}

TEST_F(SpriteBorderFileTest, ASpriteWithoutBordersLoadsQuietlyAndLeavesTheLastErrorAlone) {
  EXPECT_EQ(store_.LoadSprite("UI/none"), nullptr);
  // The failed load gives lastError() a text to keep; the good load after it must leave that text
  // as it was.
  const std::string missing = store_.lastError();
  auto sprite = store_.LoadSprite("UI/shape");
  ASSERT_NE(sprite, nullptr);
  EXPECT_TRUE(sprite->border.empty());
  EXPECT_EQ(store_.lastError(), missing) << "looking for a border file is no failed load";
  EXPECT_TRUE(log_.empty()) << log_.front();
}

struct BadBorders {
  const char* what;
  std::string text;
  const char* fault;  // a part of the message that says what is wrong
};

TEST_F(SpriteBorderFileTest, BadBordersAreReportedWithTheFileAndTheSpriteDrawsStretched) {
  // The sides must leave at least one pixel: 6 + 4 uses up exactly the 10 px width and is refused
  // already, as is 5 + 7 = 12 against a height of 8.
  const BadBorders cases[] = {
      {"not JSON", R"({"left": 3,)", "not JSON"},
      {"a list", "[3, 2, 4, 1]", "expected an object"},
      {"a side missing", R"({"left": 3, "top": 2, "right": 4})", "\"bottom\" is missing"},
      {"text", R"({"left": "3", "top": 2, "right": 4, "bottom": 1})", "\"left\" is \"3\", not a number"},
      {"a fraction", R"({"left": 3, "top": 2.5, "right": 4, "bottom": 1})", "\"top\" is 2.5, not a whole number"},
      {"negative", R"({"left": 3, "top": 2, "right": -1, "bottom": 1})", "\"right\" is -1, below 0"},
      {"huge", R"({"left": 1e300, "top": 2, "right": 4, "bottom": 1})", "far larger than any sprite"},
      {"wider than the sprite", R"({"left": 6, "top": 2, "right": 4, "bottom": 1})",
       "\"left\" 6 and \"right\" 4 leave nothing of the sprite's 10 px width"},
      {"taller than the sprite", R"({"left": 3, "top": 5, "right": 4, "bottom": 7})", "8 px height"},
      {"nested deep", R"({"left": [[[[[[1]]]]]], "top": 2, "right": 4, "bottom": 1})", "nested deeper"},
  };
  for (const BadBorders& c : cases) {
    SCOPED_TRACE(c.what);
    log_.clear();
    // Each case gets a new store, so a sprite kept from the case before cannot answer for the new
    // border file.
    engine::ResourceStore store(dir_.path());
    store.SetCodec(&codec_);
    dir_.Write("UI/shape.borders.json", c.text);
    auto sprite = store.LoadSprite("UI/shape");
    ASSERT_NE(sprite, nullptr) << "expected the sprite to load without its borders";
    EXPECT_TRUE(sprite->border.empty());
    ASSERT_EQ(log_.size(), 1u) << "expected one warning";
    EXPECT_NE(log_[0].find(BorderFile()), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find(c.fault), std::string::npos) << "expected \"" << c.fault << "\" in \"" << log_[0] << "\"";
    EXPECT_NE(log_[0].find("draws stretched"), std::string::npos) << log_[0];
  }
}

TEST_F(SpriteBorderFileTest, ABorderFileLinkedFromOutsideIsRefusedByName) {
  testing_support::TempDir outside;
  // Four borders of 1 would fit the 10 x 8 sprite, so the place the link leads to is the one
  // reason left to refuse them.
  outside.Write("borders.json", R"({"left": 1, "top": 1, "right": 1, "bottom": 1})");
  fs::create_symlink(outside.path() / "borders.json", BorderFile());
  auto sprite = store_.LoadSprite("UI/shape");
  ASSERT_NE(sprite, nullptr);
  EXPECT_TRUE(sprite->border.empty());
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("leads outside"), std::string::npos) << log_[0];
}

}  // namespace
