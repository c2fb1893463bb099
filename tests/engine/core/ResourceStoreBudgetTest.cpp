#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ResourceStore.h"
#include "engine/sdl/SdlCodec.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSide = 4;
constexpr std::size_t kImageBytes = kSide * kSide * 4;

// An asset folder of small PNGs, each a different colour, read by a store with `budget`.
class ResourceStoreBudgetTest : public ::testing::Test {
 protected:
  void Write(const std::string& path, std::uint8_t shade) {
    engine::Bitmap bitmap(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        std::uint8_t* p = bitmap.At(x, y);
        p[0] = shade;
        p[1] = static_cast<std::uint8_t>(x * 60);
        p[2] = static_cast<std::uint8_t>(y * 60);
        p[3] = 255;
      }
    std::string why;
    ASSERT_TRUE(codec_.WritePng(bitmap, dir_.path() / (path + ".png"), &why)) << why;
  }
  std::unique_ptr<engine::ResourceStore> Store(std::size_t budget) {
    auto store = std::make_unique<engine::ResourceStore>(dir_.path(), budget);
    store->SetCodec(&codec_);
    return store;
  }
  std::uint64_t IdOf(engine::ResourceStore& store, const std::string& path) {
    auto texture = store.LoadTexture(path);
    EXPECT_NE(texture, nullptr) << path << ": " << store.lastError();
    return texture ? texture->id() : 0;
  }

  testing_support::TempDir dir_;
  engine::SdlCodec codec_;
};

TEST_F(ResourceStoreBudgetTest, PastTheBudgetTheLeastRecentlyLoadedGoesFirst) {
  for (const char* name : {"a", "b", "c", "d"}) Write(std::string("Images/") + name, 40);
  auto store = Store(3 * kImageBytes);
  const std::uint64_t a = IdOf(*store, "Images/a"), b = IdOf(*store, "Images/b"), c = IdOf(*store, "Images/c");
  EXPECT_EQ(store->imageBytes(), 3 * kImageBytes);
  EXPECT_EQ(IdOf(*store, "Images/a"), a) << "expected a cached image within the budget to stay";

  const std::uint64_t d = IdOf(*store, "Images/d");
  EXPECT_EQ(store->imageBytes(), 3 * kImageBytes) << "expected one image dropped for the new one";
  EXPECT_EQ(IdOf(*store, "Images/a"), a) << "a was used after b, so b goes first";
  EXPECT_EQ(IdOf(*store, "Images/c"), c);
  EXPECT_EQ(IdOf(*store, "Images/d"), d);
  EXPECT_NE(IdOf(*store, "Images/b"), b) << "expected b dropped and decoded again";
  EXPECT_EQ(store->imageBytes(), 3 * kImageBytes);
}

// Whatever the budget, what someone holds stays; only the unheld are counted against it.
TEST_F(ResourceStoreBudgetTest, AnyBudgetKeepsTheHeldAndAtMostItsWorthOfTheRest) {
  struct Case {
    const char* name;
    std::size_t budget;
    int unheldKept;  // of 4 loaded after the held one, the last ones
  };
  const Case cases[] = {
      {"zero", 0, 0},
      {"one byte", 1, 0},
      {"less than one image beyond the held", 2 * kImageBytes - 1, 0},
      {"exactly one beyond the held", 2 * kImageBytes, 1},
      {"an odd size between", 3 * kImageBytes + 7, 2},
      {"no limit", std::numeric_limits<std::size_t>::max(), 4},
  };
  Write("Images/held", 1);
  for (int i = 0; i < 4; ++i) Write("Images/free" + std::to_string(i), static_cast<std::uint8_t>(10 + i));
  for (const Case& c : cases) {
    auto store = Store(c.budget);
    auto held = store->LoadSprite("Images/held");
    ASSERT_NE(held, nullptr) << c.name << ": " << store->lastError();
    std::vector<std::uint64_t> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(IdOf(*store, "Images/free" + std::to_string(i)));
    // The image just loaded counts as held while its load runs; it is weighed at the next.
    store->TrimImages();
    EXPECT_EQ(store->imageBytes(), (1 + c.unheldKept) * kImageBytes) << c.name;
    EXPECT_EQ(store->LoadSprite("Images/held"), held) << c.name << ": expected the held sprite itself";
    // The newest are kept; look at them newest first so that looking drops nothing kept.
    for (int i = 3; i >= 4 - c.unheldKept; --i)
      EXPECT_EQ(IdOf(*store, "Images/free" + std::to_string(i)), ids[i]) << c.name << ": free" << i;
  }
}

// Holding any of what a file was made into keeps the file: its texture, its sprite, its atlas,
// one sprite of the atlas, or a copy of a sprite.
TEST_F(ResourceStoreBudgetTest, NothingHeldIsEvictedWhateverHoldsIt) {
  struct Holder {
    const char* name;
    std::function<std::shared_ptr<const void>(engine::ResourceStore&, const std::string&)> take;
  };
  const Holder holders[] = {
      {"texture", [](engine::ResourceStore& s, const std::string& p) { return s.LoadTexture(p); }},
      {"sprite", [](engine::ResourceStore& s, const std::string& p) { return s.LoadSprite(p); }},
      {"atlas", [](engine::ResourceStore& s, const std::string& p) { return s.LoadAtlas(p); }},
      {"one atlas sprite",
       [](engine::ResourceStore& s, const std::string& p) -> std::shared_ptr<const void> {
         auto atlas = s.LoadAtlas(p);
         return atlas ? atlas->GetSprite("corner") : nullptr;
       }},
      {"a sprite copied by value",
       [](engine::ResourceStore& s, const std::string& p) -> std::shared_ptr<const void> {
         auto sprite = s.LoadSprite(p);
         return sprite ? std::make_shared<const engine::Sprite>(*sprite) : nullptr;
       }},
  };
  for (int i = 0; i < 6; ++i) Write("Images/other" + std::to_string(i), static_cast<std::uint8_t>(i));
  auto store = Store(0);
  std::vector<std::shared_ptr<const void>> kept;
  std::vector<std::uint64_t> ids;
  for (const Holder& h : holders) {
    const std::string path = std::string("Images/") + h.name;
    Write(path, 99);
    dir_.Write(path + ".json", R"({"sprites":{"corner":[0,0,2,2],"rest":[2,2,2,2]}})");
    kept.push_back(h.take(*store, path));
    ASSERT_NE(kept.back(), nullptr) << h.name << ": " << store->lastError();
    ids.push_back(store->LoadTexture(path)->id());
  }
  for (int i = 0; i < 6; ++i) IdOf(*store, "Images/other" + std::to_string(i));
  store->TrimImages();
  EXPECT_EQ(store->imageBytes(), std::size(holders) * kImageBytes) << "expected only the held images kept";
  for (std::size_t i = 0; i < std::size(holders); ++i)
    EXPECT_EQ(IdOf(*store, std::string("Images/") + holders[i].name), ids[i]) << holders[i].name << " was evicted";

  kept.clear();
  store->TrimImages();
  EXPECT_EQ(store->imageBytes(), 0u) << "expected every image let go to be dropped at a zero budget";
}

TEST_F(ResourceStoreBudgetTest, AnImageLoadedAgainAfterEvictionIsTheSame) {
  Write("Images/Illust/frame", 123);
  dir_.Write("Images/Illust/frame.borders.json", R"({"left":1,"top":1,"right":1,"bottom":2})");
  Write("Images/Illust/other", 7);
  auto store = Store(kImageBytes);
  auto first = store->LoadSprite("Images/Illust/frame");
  ASSERT_NE(first, nullptr) << store->lastError();
  // Copies of what it was, not the sprite: a copy would hold its texture.
  const std::string name = first->name;
  const engine::SpriteBorder border = first->border;
  const engine::RectI rect = first->rect;
  const std::vector<std::uint8_t> pixels = first->texture->pixels()->pixels;
  const std::uint64_t firstId = first->texture->id();
  first.reset();
  IdOf(*store, "Images/Illust/other");

  auto again = store->LoadSprite("Images/Illust/frame");
  ASSERT_NE(again, nullptr) << store->lastError();
  EXPECT_NE(again->texture->id(), firstId) << "expected the evicted image decoded anew";
  EXPECT_EQ(again->name, name);
  EXPECT_EQ(again->border, border) << "expected the borders read again with the picture";
  EXPECT_EQ(again->rect.x, rect.x);
  EXPECT_EQ(again->rect.y, rect.y);
  EXPECT_EQ(again->rect.w, rect.w);
  EXPECT_EQ(again->rect.h, rect.h);
  EXPECT_EQ(again->texture->pixels()->pixels, pixels) << "expected the same pixels";
}

TEST_F(ResourceStoreBudgetTest, ShrinkingTheBudgetDropsAtOnceAndErrorsReadAsBefore) {
  for (const char* name : {"a", "b", "c"}) Write(std::string("Images/") + name, 5);
  auto store = Store(std::numeric_limits<std::size_t>::max());
  for (const char* name : {"a", "b", "c"}) IdOf(*store, std::string("Images/") + name);
  EXPECT_EQ(store->imageBytes(), 3 * kImageBytes);
  store->SetImageBudgetBytes(kImageBytes);
  EXPECT_EQ(store->imageBudgetBytes(), kImageBytes);
  EXPECT_EQ(store->imageBytes(), kImageBytes) << "expected the cache cut to the new budget";

  EXPECT_EQ(store->LoadSprite("Images/missing"), nullptr);
  EXPECT_NE(store->lastError().find("Images/missing"), std::string::npos) << store->lastError();
  EXPECT_EQ(store->imageBytes(), kImageBytes) << "expected a failed load to change nothing cached";
}

}  // namespace

namespace {

// An image kept for nobody is kept for the renderer's upload; its own pixels, which no renderer
// may ever take (a screen that hid before it was drawn), go, and come back from the file.
TEST_F(ResourceStoreBudgetTest, ImagesKeptForNobodyLetTheirPixelsGoAndReadThemAgain) {
  Write("Images/held", 1);
  Write("Images/free", 2);
  auto store = Store(engine::ResourceStore::kDefaultImageBudgetBytes);
  auto held = store->LoadTexture("Images/held");
  ASSERT_NE(held, nullptr) << store->lastError();
  std::weak_ptr<const engine::Texture> free = store->LoadTexture("Images/free");
  ASSERT_FALSE(free.expired()) << store->lastError();
  const std::vector<std::uint8_t> expected = free.lock()->pixels()->pixels;

  store->TrimImages();
  auto kept = store->LoadTexture("Images/free");
  ASSERT_EQ(kept, free.lock()) << "expected the unheld image kept within the budget, not decoded anew";
  EXPECT_FALSE(kept->holdsPixels()) << "expected its own pixels let go";
  auto again = kept->pixels();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->pixels, expected) << "expected the same picture read again from the file";
  EXPECT_TRUE(held->holdsPixels()) << "expected a held image to keep its pixels for the renderer to take";
  EXPECT_EQ(store->imageBytes(), 2 * kImageBytes);
}

}  // namespace
