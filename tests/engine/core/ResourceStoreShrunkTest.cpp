// A picture drawn far smaller than its file: the store keeps a halved copy, not the file's pixels.
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Platform.h"
#include "engine/core/ResourceStore.h"
#include "engine/sdl/SdlCodec.h"
#include "support/TestEngine.h"

namespace {

class ResourceStoreShrunkTest : public ::testing::Test {
 protected:
  // A picture `w` x `h` in stripes a pixel wide: opaque red, then transparent green.
  void Write(const std::string& path, int w, int h) {
    engine::Bitmap bitmap(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint8_t* p = bitmap.At(x, y);
        const bool left = x % 2 == 0;
        p[0] = left ? 255 : 0;
        p[1] = left ? 0 : 255;
        p[2] = 0;
        p[3] = left ? 255 : 0;
      }
    std::string why;
    ASSERT_TRUE(codec_.WritePng(bitmap, dir_.path() / (path + ".png"), &why)) << why;
  }
  std::unique_ptr<engine::ResourceStore> Store() {
    auto store = std::make_unique<engine::ResourceStore>(dir_.path());
    store->SetCodec(&codec_);
    return store;
  }
  testing_support::TempDir dir_;
  engine::SdlCodec codec_;
};

TEST_F(ResourceStoreShrunkTest, HalvesUntilItFitsAndKeepsTheCopy) {
  Write("Images/pic_lock", 64, 128);
  auto store = Store();
  const auto sprite = store->LoadShrunkSprite("Images/pic_lock", 20, 40);
  ASSERT_NE(sprite, nullptr) << store->lastError();
  EXPECT_EQ(sprite->name, "pic_lock") << "expected the file's sprite name";
  ASSERT_NE(sprite->texture, nullptr);
  EXPECT_EQ(sprite->texture->width(), 16) << "expected 64 halved twice";
  EXPECT_EQ(sprite->texture->height(), 32) << "expected 128 halved twice";
  EXPECT_EQ(store->LoadShrunkSprite("Images/pic_lock", 20, 40), sprite) << "expected the cached copy again";
  // Each pixel of the copy is half red, half nothing: half as opaque, and red alone, since a
  // transparent pixel lends no colour.
  const auto pixels = sprite->texture->pixels();
  ASSERT_NE(pixels, nullptr);
  const std::uint8_t* p = pixels->At(5, 10);
  EXPECT_EQ(p[0], 255) << "expected red 255, got " << int{p[0]};
  EXPECT_EQ(p[1], 0) << "expected no green, got " << int{p[1]};
  EXPECT_NEAR(p[3], 128, 1) << "expected half alpha, got " << int{p[3]};
}

TEST_F(ResourceStoreShrunkTest, ASmallPictureIsItselfAndAMissingOneIsNone) {
  Write("Images/small", 8, 8);
  auto store = Store();
  const auto sprite = store->LoadShrunkSprite("Images/small", 20, 40);
  ASSERT_NE(sprite, nullptr) << store->lastError();
  EXPECT_EQ(sprite, store->LoadSprite("Images/small")) << "expected the file's own sprite when it already fits";
  EXPECT_EQ(store->LoadShrunkSprite("Images/none", 20, 40), nullptr);
  EXPECT_NE(store->lastError().find("Images/none"), std::string::npos)
      << "expected the error to name the path, got " << store->lastError();
}

}  // namespace
