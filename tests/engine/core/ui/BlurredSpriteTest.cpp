/*
 * Draws a blurred sprite at a series of fades and checks where the blur levels come from. A level
 * is normally a PNG beside the picture, loaded through the resource store; if one is absent or has
 * the wrong size, the levels are computed once and a warning names the file. The fixture writes
 * the picture and its levels to a temporary asset folder, TextureCalls records which textures are
 * drawn, and BlurLevelsComputed() tells whether anything was computed. Two further tests check how
 * long levels stay in memory, for a picture with files and for one made in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Blur.h"
#include "engine/core/DrawList.h"
#include "engine/core/ResourceStore.h"
#include "engine/core/ui/BlurredSprite.h"
#include "engine/sdl/SdlCodec.h"
#include "support/FakePlatform.h"
#include "support/LogCapture.h"
#include "support/TestEngine.h"

namespace {

using engine::Bitmap;
using engine::Color;
using engine::RectF;
using engine::RectI;
using engine::Texture;

constexpr const char* kPicture = "Images/pic";
constexpr RectF kRect{0, 0, 720, 1280};
// The steps must be close enough for each level that MissingLevelTest leaves out to be drawn at
// least once; the test fails otherwise.
constexpr float kFades[] = {1, 0.8f, 0.6f, 0.4f, 0.2f, 0.05f, 0};

// The textures each draw uses, and whether it was drawn as opaque.
class TextureCalls : public engine::Canvas {
 public:
  // The pointer does not keep the texture alive. Reading a call after the draw relies on the store
  // or the sprite still holding it.
  struct Call {
    const Texture* texture;
    bool opaque;
  };
  void Clear(Color) override {}
  void DrawTexture(const Texture& texture, RectI, RectF, Color) override { calls.push_back({&texture, false}); }
  void DrawOpaqueTexture(const Texture& texture, RectI, RectF, Color) override { calls.push_back({&texture, true}); }
  void FillRect(RectF, Color) override {}
  void DrawOutline(RectF, float, float, Color) override {}
  void DrawText(std::string_view, RectF, const engine::TextStyle&) override {}
  void PushClip(RectF) override {}
  void PopClip() override {}
  std::vector<Call> calls;
};

// An opaque picture with detail, so every level differs from the others.
Bitmap Picture() {
  Bitmap bitmap(48, 40);
  // The fixed start makes every call return the same picture, so results can be compared byte for
  // byte.
  std::uint32_t noise = 99;
  for (int y = 0; y < bitmap.height; ++y)
    for (int x = 0; x < bitmap.width; ++x) {
      // Unsigned arithmetic wraps around by definition, so the sequence is the same on every
      // platform. The top eight bits become the blue channel.
      noise = noise * 1664525u + 1013904223u;
      std::uint8_t* p = bitmap.At(x, y);
      // The factors keep the ramps within a byte: at most 47 * 5 = 235 across and 39 * 6 = 234
      // down.
      p[0] = static_cast<std::uint8_t>(x * 5);
      p[1] = static_cast<std::uint8_t>(y * 6);
      p[2] = static_cast<std::uint8_t>(noise >> 24);
      // Full alpha is what lets the lowest level be drawn as opaque, which the first test expects.
      p[3] = 255;
    }
  return bitmap;
}

// A picture in an asset folder of its own, with the blur level files the asset generator writes.
class BlurredSpriteTest : public testing_support::EngineTest {
 protected:
  // The codec is handed over in the body, when both members exist, and before SetUp starts the
  // engine.
  BlurredSpriteTest() : EngineTest({}, &platform_) { platform_.UseCodec(codec_); }

  std::filesystem::path Assets() const { return data_.path() / "assets"; }
  // BlurLevelPath gives the name under which the store loads the level; the file differs from it
  // only by the asset folder and the ending.
  std::filesystem::path LevelFile(int level) const {
    return Assets() / (engine::BlurLevelPath(kPicture, level) + ".png");
  }
  // A failed assertion leaves only this function, not the test that called it.
  void Write(const Bitmap& bitmap, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    std::string why;
    ASSERT_TRUE(codec_.WritePng(bitmap, file, &why)) << why;
  }
  // The picture and its level files, but for `missing` (0: none missing).
  void WriteAssets(int missing = 0) {
    Write(picture_, Assets() / (std::string(kPicture) + ".png"));
    // Levels are numbered from 1 but stored from 0, so level 2 is levels_[1].
    for (int k = 1; k <= engine::kDefaultBlurLevels; ++k)
      if (k != missing) Write(levels_[static_cast<std::size_t>(k - 1)], LevelFile(k));
  }
  std::shared_ptr<const engine::Sprite> Sprite() {
    auto sprite = engine::Resources().LoadSprite(kPicture);
    EXPECT_NE(sprite, nullptr) << engine::Resources().lastError();
    return sprite;
  }
  // Draws at each of kFades, as a stage's fade eases from blurred to sharp.
  TextureCalls DrawEveryFade(const engine::Sprite& sprite) {
    TextureCalls canvas;
    for (float fade : kFades) engine::DrawBlurredSprite(canvas, sprite, kRect, Color::White(), fade);
    return canvas;
  }

  engine::SdlCodec codec_;
  testing_support::FakePlatform platform_;
  // Declared before levels_, which is computed from it.
  Bitmap picture_ = Picture();
  std::vector<Bitmap> levels_ = engine::ComputeBlurLevels(picture_);
};

TEST_F(BlurredSpriteTest, DrawsTheLevelFilesOpaqueAndComputesNothing) {
  WriteAssets();
  testing_support::LogCapture log;
  auto sprite = Sprite();
  ASSERT_TRUE(sprite);
  // Read just before drawing and compared as a difference, so levels computed earlier, such as the
  // fixture's own, do not count.
  const std::uint64_t computed = engine::BlurLevelsComputed();
  std::vector<TextureCalls> draws;
  for (float fade : kFades) {
    // Every fade gets a canvas of its own, so calls[0] is the lowest layer of that fade and not of
    // the whole series.
    engine::DrawBlurredSprite(draws.emplace_back(), *sprite, kRect, Color::White(), fade);
    ASSERT_FALSE(draws.back().calls.empty()) << "fade " << fade;
  }
  EXPECT_EQ(engine::BlurLevelsComputed(), computed) << "every level has its file";
  EXPECT_TRUE(log.warnings().empty()) << log.Joined();
  std::vector<std::uint64_t> files;
  for (int k = 1; k <= engine::kDefaultBlurLevels; ++k)
    files.push_back(engine::Resources().LoadTexture(engine::BlurLevelPath(kPicture, k))->id());
  for (std::size_t i = 0; i < draws.size(); ++i) {
    const auto& calls = draws[i].calls;
    for (const auto& call : calls) {
      // Level textures are recognised by id. A texture that was computed instead of loaded would
      // match neither the picture nor any of the files.
      const bool fromStore =
          call.texture == sprite->texture.get() || std::count(files.begin(), files.end(), call.texture->id()) == 1;
      EXPECT_TRUE(fromStore) << call.texture->name() << " is neither the picture nor a level file the store holds";
    }
    EXPECT_TRUE(calls[0].opaque) << "fade " << kFades[i] << ": an opaque level replaces what is under it";
    if (calls.size() > 1) {
      EXPECT_FALSE(calls[1].opaque) << "the upper level is blended over the lower";
    }
  }
}

// The parameter is the number of the level left out, counted from 1, as 0 would mean that none is
// missing.
class MissingLevelTest : public BlurredSpriteTest, public ::testing::WithParamInterface<int> {};

TEST_P(MissingLevelTest, IsComputedOnceWithAWarningNamingItsFile) {
  const int missing = GetParam();
  WriteAssets(missing);
  testing_support::LogCapture log;
  auto sprite = Sprite();
  ASSERT_TRUE(sprite);
  const std::uint64_t computed = engine::BlurLevelsComputed();
  TextureCalls canvas = DrawEveryFade(*sprite);
  // The second round is drawn only for its effect on the counter and the log: neither may go up
  // again.
  DrawEveryFade(*sprite);
  EXPECT_EQ(engine::BlurLevelsComputed(), computed + 1) << "the levels are computed once, and kept by the store";
  ASSERT_EQ(log.warnings().size(), 1u) << log.Joined();
  EXPECT_NE(log.warnings()[0].find(LevelFile(missing).string()), std::string::npos) << log.warnings()[0];
  const Bitmap& expected = levels_[static_cast<std::size_t>(missing - 1)];
  bool drawn = false;
  // A computed level carries the same name as its file would have, which is how it is found among
  // the calls.
  for (const auto& call : canvas.calls)
    if (call.texture->name() == engine::BlurLevelPath(kPicture, missing)) {
      drawn = true;
      EXPECT_EQ(call.texture->pixels()->pixels, expected.pixels) << "the computed level is the one the file holds";
    }
  EXPECT_TRUE(drawn) << "level " << missing << " is drawn at one of the fades";
}

// Covers the first level, the second and the last, where choosing a level or an index is most
// easily off by one.
INSTANTIATE_TEST_SUITE_P(Levels, MissingLevelTest, ::testing::Values(1, 2, engine::kDefaultBlurLevels));

TEST_F(BlurredSpriteTest, ALevelFileOfAnotherSizeIsComputedInsteadWithAWarning) {
  // Level 2 is left out first and then written as 3 x 3, a size that does not fit the 48 x 40
  // picture. The file is readable, so only its size can be the reason to compute the level.
  WriteAssets(2);
  Write(Bitmap(3, 3), LevelFile(2));
  testing_support::LogCapture log;
  auto sprite = Sprite();
  ASSERT_TRUE(sprite);
  TextureCalls canvas = DrawEveryFade(*sprite);
  ASSERT_EQ(log.warnings().size(), 1u) << log.Joined();
  EXPECT_NE(log.warnings()[0].find(LevelFile(2).string()), std::string::npos) << log.warnings()[0];
  EXPECT_NE(log.warnings()[0].find("3 x 3"), std::string::npos) << log.warnings()[0];
  for (const auto& call : canvas.calls)
    if (call.texture->name() == engine::BlurLevelPath(kPicture, 2)) {
      EXPECT_EQ(call.texture->pixels()->pixels, levels_[1].pixels);
    }
}

TEST_F(BlurredSpriteTest, LevelsStayWhileAFrameShowsThemAndGoOnceNoneDoes) {
  WriteAssets();
  engine::ResourceStore& store = engine::Resources();
  // With a budget of zero the store has no room to keep images for its own sake, so a level that
  // survives a trim is held by something else.
  store.SetImageBudgetBytes(0);
  auto sprite = Sprite();
  ASSERT_TRUE(sprite);
  // As the engine draws: each frame recorded while the one before is still on screen.
  engine::DrawList shown, next;
  for (float fade : kFades) {
    next.Reset();
    engine::DrawBlurredSprite(next, *sprite, kRect, Color::White(), fade);
    // After the swap, next holds the older frame until the following Reset, so the levels of two
    // neighbouring fades are held at once.
    swap(shown, next);
  }
  // Weak pointers watch the levels without holding them; shared ones would keep them alive through
  // the last trim.
  std::vector<std::weak_ptr<const Texture>> levels;
  const std::uint64_t computed = engine::BlurLevelsComputed();
  engine::DrawList again;
  engine::DrawBlurredSprite(again, *sprite, kRect, Color::White(), 0.3f);
  for (int k = 1; k <= engine::kDefaultBlurLevels; ++k) {
    auto level = store.LoadTexture(engine::BlurLevelPath(kPicture, k));
    ASSERT_TRUE(level);
    levels.push_back(level);
  }
  // At this point shown holds the frame of fade 0, next that of 0.05 and again that of 0.3.
  store.TrimImages();
  for (const auto& level : levels) EXPECT_FALSE(level.expired()) << "a frame on screen keeps what it shows";
  // All three lists have to let go before the trim. The sprite itself is still held, which shows
  // that the picture alone does not keep its levels.
  shown.Reset();
  next.Reset();
  again.Reset();
  store.TrimImages();
  for (std::size_t k = 0; k < levels.size(); ++k)
    EXPECT_TRUE(levels[k].expired()) << "level " << k + 1 << " is still held with nothing showing it";
  EXPECT_EQ(engine::BlurLevelsComputed(), computed);
}

TEST_F(BlurredSpriteTest, APictureMadeInMemoryHasItsLevelsComputedOnceWhileItLives) {
  testing_support::LogCapture log;
  auto texture = std::make_shared<const Texture>(Picture());
  // Built by hand and not loaded from the store, so there is no path at which level files could be
  // looked for.
  engine::Sprite sprite{"memory", texture, {0, 0, texture->width(), texture->height()}, {}};
  const std::uint64_t computed = engine::BlurLevelsComputed();
  TextureCalls first = DrawEveryFade(sprite);
  TextureCalls second = DrawEveryFade(sprite);
  EXPECT_EQ(engine::BlurLevelsComputed(), computed + 1);
  EXPECT_TRUE(log.warnings().empty()) << "no file is expected for it: " << log.Joined();
  ASSERT_EQ(first.calls.size(), second.calls.size());
  // The same addresses in both rounds show that the computed textures were kept, not made again
  // with equal content.
  for (std::size_t i = 0; i < first.calls.size(); ++i) EXPECT_EQ(first.calls[i].texture, second.calls[i].texture);
}

}  // namespace
