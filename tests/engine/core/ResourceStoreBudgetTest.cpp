#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Platform.h"
#include "engine/core/ResourceStore.h"
#include "engine/sdl/SdlCodec.h"
#include "support/LogCapture.h"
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

namespace {

// Pictures that are only a PNG signature and header giving their size: a codec reads the size
// from the header and makes the pixels only when they are read, so a test can load hundreds of
// megabytes of them for nothing. Counts the bytes of the decodes it has begun and not let go.
class CountingCodec final : public engine::ImageCodec {
 public:
  explicit CountingCodec(bool later) : later_(later) {}

  static std::string Header(int width, int height) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    bytes += std::string("\0\0\0\x0dIHDR", 8);
    for (int side : {width, height})
      for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((side >> shift) & 0xff);
    return bytes;
  }

  bool decodesLater() const override { return later_; }
  std::optional<std::pair<int, int>> ReadSize(std::span<const std::uint8_t> bytes, std::string* error) override {
    if (bytes.size() < 24) {
      if (error) *error = "no header";
      return std::nullopt;
    }
    auto side = [&](std::size_t at) {
      return static_cast<int>(std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
                              std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3]);
    };
    return std::pair{side(16), side(20)};
  }
  std::unique_ptr<engine::PendingImage> DecodeLater(std::string bytes) override {
    const auto size = ReadSize({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, nullptr);
    return std::make_unique<Pending>(*this, size->first, size->second);
  }
  std::optional<engine::Bitmap> Decode(std::span<const std::uint8_t> bytes, std::string* error) override {
    const auto size = ReadSize(bytes, error);
    if (!size) return std::nullopt;
    ++decodes;
    return engine::Bitmap(size->first, size->second);
  }
  bool WritePng(const engine::Bitmap&, const fs::path&, std::string*) override { return false; }

  int decodes = 0;            // begun, later or at once
  std::size_t liveBytes = 0;  // of the decodes begun later and not let go
  std::size_t peakBytes = 0;

 private:
  class Pending final : public engine::PendingImage {
   public:
    Pending(CountingCodec& codec, int width, int height)
        : codec_(codec), width_(width), height_(height), bytes_(static_cast<std::size_t>(width) * height * 4) {
      ++codec_.decodes;
      codec_.liveBytes += bytes_;
      codec_.peakBytes = std::max(codec_.peakBytes, codec_.liveBytes);
    }
    ~Pending() override { codec_.liveBytes -= bytes_; }
    std::optional<engine::Bitmap> Take(std::string*) override { return engine::Bitmap(width_, height_); }

   private:
    CountingCodec& codec_;
    int width_, height_;
    std::size_t bytes_;
  };
  bool later_;
};

// 25 of these fit the 256 MB budget, and 26 do not.
constexpr int kBigSide = 1620;
constexpr std::size_t kBigBytes = std::size_t{kBigSide} * kBigSide * 4;
static_assert(25 * kBigBytes <= engine::ResourceStore::kDefaultDecodeBudgetBytes);
static_assert(26 * kBigBytes > engine::ResourceStore::kDefaultDecodeBudgetBytes);

class ResourceStoreDecodeBudgetTest : public ::testing::Test {
 protected:
  void WritePictures(const std::string& prefix, int count, int side) {
    for (int i = 0; i < count; ++i) dir_.Write(Name(prefix, i) + ".png", CountingCodec::Header(side, side));
  }
  static std::string Name(const std::string& prefix, int i) { return "Images/" + prefix + std::to_string(i); }

  testing_support::TempDir dir_;
};

// A scene of 25 large pictures loads them all; the 26th is refused by name, before its decode
// starts, and the scene goes on. Pictures the scene lets go make room, whether or not the store
// would have kept them, and their decodes are let go with them.
TEST_F(ResourceStoreDecodeBudgetTest, PicturesPastTheBudgetAreRefusedByNameUntilOthersAreLetGo) {
  struct Case {
    const char* name;
    std::size_t keepBudget;  // of pictures nobody holds
  };
  const Case cases[] = {{"the usual keep budget", engine::ResourceStore::kDefaultImageBudgetBytes},
                        {"keeping every picture let go", std::numeric_limits<std::size_t>::max()}};
  WritePictures("scene", 26, kBigSide);
  WritePictures("next", 25, kBigSide);
  dir_.Write("Images/small.png", CountingCodec::Header(8, 8));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingCodec codec(true);
    engine::ResourceStore store(dir_.path(), c.keepBudget);
    store.SetCodec(&codec);
    std::vector<std::shared_ptr<const engine::Sprite>> scene;
    for (int i = 0; i < 25; ++i) {
      scene.push_back(store.LoadSprite(Name("scene", i)));
      ASSERT_NE(scene.back(), nullptr) << "picture " << i << ": expected it loaded, got \"" << store.lastError()
                                       << "\"";
    }
    {
      testing_support::LogCapture log;
      EXPECT_EQ(store.LoadSprite(Name("scene", 25)), nullptr) << "expected the 26th picture refused";
      const std::string file = (dir_.path() / (Name("scene", 25) + ".png")).string();
      EXPECT_NE(store.lastError().find("cannot load image " + file), std::string::npos) << store.lastError();
      EXPECT_NE(store.lastError().find("past their 256 MB budget"), std::string::npos) << store.lastError();
      ASSERT_EQ(log.warnings().size(), 1u) << log.Joined();
      EXPECT_EQ(log.warnings()[0], store.lastError());
    }
    EXPECT_EQ(codec.decodes, 25) << "expected the refused picture's decode never begun";
    EXPECT_NE(store.LoadSprite("Images/small"), nullptr) << "expected a picture that fits still loaded";
    EXPECT_LE(store.imageBytes(), store.decodeBudgetBytes());

    // One picture let go makes room for another.
    scene.erase(scene.begin());
    ASSERT_NE(store.LoadSprite(Name("scene", 25)), nullptr) << store.lastError();

    // The scene goes: the next one's 25 pictures all load.
    scene.clear();
    for (int i = 0; i < 25; ++i) {
      scene.push_back(store.LoadSprite(Name("next", i)));
      ASSERT_NE(scene.back(), nullptr) << "next picture " << i << ": " << store.lastError();
    }
    EXPECT_LE(codec.peakBytes, engine::ResourceStore::kDefaultDecodeBudgetBytes)
        << "expected the decodes alive at once within the budget, got " << codec.peakBytes << " bytes at the peak";
    EXPECT_LE(store.imageBytes(), store.decodeBudgetBytes());
    scene.clear();
    store.SetImageBudgetBytes(0);
    EXPECT_EQ(codec.liveBytes, 0u) << "expected every decode let go with its picture";
  }
}

// Decoded at once, as on the headless backend: a picture past the budget is refused from its
// header, before a decoder allocates anything for it.
TEST_F(ResourceStoreDecodeBudgetTest, APictureDecodedAtOnceIsJudgedBeforeItsDecode) {
  WritePictures("p", 4, kSide);
  CountingCodec codec(false);
  engine::ResourceStore store(dir_.path(), 0);
  store.SetCodec(&codec);
  store.SetDecodeBudgetBytes(3 * kImageBytes);
  std::vector<std::shared_ptr<const engine::Texture>> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(store.LoadTexture(Name("p", i)));
    ASSERT_NE(held.back(), nullptr) << store.lastError();
  }
  testing_support::LogCapture log;
  EXPECT_EQ(store.LoadTexture(Name("p", 3)), nullptr);
  EXPECT_NE(store.lastError().find("p3.png: its 4 x 4 pixels (64 bytes)"), std::string::npos) << store.lastError();
  EXPECT_NE(store.lastError().find("192 bytes budget (192 bytes held)"), std::string::npos) << store.lastError();
  EXPECT_EQ(codec.decodes, 3) << "expected the refused picture never decoded";
  held.pop_back();
  EXPECT_NE(store.LoadTexture(Name("p", 3)), nullptr) << store.lastError();
  EXPECT_EQ(store.imageBytes(), 3 * kImageBytes);
}

}  // namespace
