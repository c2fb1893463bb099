#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ResourceStore.h"
#include "engine/sdl/SdlCodec.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string BigEndian(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

std::string Chunk(const std::string& type, const std::string& data) {
  return BigEndian(static_cast<std::uint32_t>(data.size())) + type + data + BigEndian(Crc32(type + data));
}

const std::string kSignature = "\x89PNG\r\n\x1a\n";

// A PNG whose header is sound (correct CRC) and claims `width` x `height` RGBA pixels, with
// no pixel data: whatever a decoder allocates for it, it allocates from the header alone.
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  return kSignature + Chunk("IHDR", BigEndian(width) + BigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5)) +
         Chunk("IEND", "");
}

// A sound 2 x 2 RGBA PNG.
std::string SmallPng() {
  const std::string idat("\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x08\x1b\x18\x80\xb4\xc3\x7f\x20\x00\x00\x41\x17\x08\xb9",
                         22);
  return kSignature + Chunk("IHDR", BigEndian(2) + BigEndian(2) + std::string("\x08\x06\x00\x00\x00", 5)) +
         Chunk("IDAT", idat) + Chunk("IEND", "");
}

// A BMP header claiming a 100000 x 100000 32-bit picture, 62 bytes in all.
std::string HugeBmp() {
  auto le32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  std::string bytes = "BM" + le32(62) + le32(0) + le32(54);
  bytes += le32(40) + le32(100000) + le32(100000) + std::string("\x01\x00\x20\x00", 4) + le32(0) + le32(0) +
           le32(2835) + le32(2835) + le32(0) + le32(0);
  return bytes + std::string(62 - bytes.size(), '\0');
}

long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class ResourceStoreHostileFileTest : public ::testing::Test {
 protected:
  ResourceStoreHostileFileTest() : store_(dir_.path()) { store_.SetCodec(&codec_); }

  testing_support::TempDir dir_;
  engine::SdlCodec codec_;
  engine::ResourceStore store_;
};

struct HostileImage {
  const char* what;
  std::string bytes;
  const char* fault;  // a part of the message that says what is wrong
};

TEST_F(ResourceStoreHostileFileTest, ImagesThatAreNotSoundPngsAreMissingAndNamed) {
  const std::string png = SmallPng();
  const std::vector<HostileImage> cases = {
      {"empty file", "", "the file is empty"},
      {"XPM image", "/* XPM */\nstatic char *x[] = {\n\"99999 99999 1 1\",\n\"  c None\",\n};\n", "XPM"},
      {"BMP image claiming 100000 x 100000", HugeBmp(), "BMP"},
      {"GIMP XCF image", std::string("gimp xcf file\0", 14) + BigEndian(30000) + BigEndian(30000), "XCF"},
      {"SVG image", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"99999\" height=\"99999\"/>", "SVG"},
      {"text", "hello", "not a PNG file"},
      {"signature only", kSignature, "truncated"},
      {"cut inside the header", png.substr(0, 20), "truncated"},
      {"cut inside the pixel data", png.substr(0, 50), "damaged PNG"},
      {"missing its end", png.substr(0, png.size() - 12), "damaged PNG"},
      {"damaged header checksum",
       [&] {
         std::string b = png;
         b[29] ^= 0x01;
         return b;
       }(),
       "damaged PNG"},
      {"first chunk not a header", kSignature + Chunk("IEND", "") + Chunk("IEND", "") + Chunk("IEND", ""), "IHDR"},
      {"zero by zero", PngHeaderOnly(0, 0), "holds no pixels"},
      {"zero wide", PngHeaderOnly(0, 16), "holds no pixels"},
      {"30000 x 30000", PngHeaderOnly(30000, 30000), "30000 x 30000 pixels, larger than the 8192 x 8192"},
      {"one row too wide", PngHeaderOnly(8193, 1), "larger than"},
      {"width beyond 31 bits", PngHeaderOnly(0xffffffffu, 1), "larger than"},
      {"each side allowed, too many pixels", PngHeaderOnly(8192, 8192), "Mpixel"},
      {"within the limits but without pixels", PngHeaderOnly(8192, 1), "damaged PNG"},
  };
  const long peakBefore = PeakResidentKb();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const HostileImage& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string name = "Images/bad_" + std::to_string(i);
    dir_.Write(name + ".png", c.bytes);
    EXPECT_EQ(store_.LoadSprite(name), nullptr) << "expected the image to read as missing";
    const std::string& error = store_.lastError();
    EXPECT_NE(error.find((dir_.path() / (name + ".png")).string()), std::string::npos)
        << "expected the message to name the file, got \"" << error << "\"";
    EXPECT_NE(error.find(c.fault), std::string::npos) << "expected \"" << c.fault << "\" in \"" << error << "\"";
  }
  // The largest of these claims 100000 x 100000 pixels; decoding any of them would cost gigabytes.
  EXPECT_LT(PeakResidentKb() - peakBefore, 64 * 1024) << "expected the refusals to allocate next to nothing";
}

TEST_F(ResourceStoreHostileFileTest, ASoundPngStillLoads) {
  dir_.Write("Images/good.png", SmallPng());
  auto sprite = store_.LoadSprite("Images/good");
  ASSERT_NE(sprite, nullptr) << store_.lastError();
  EXPECT_EQ(sprite->rect.w, 2);
  EXPECT_EQ(sprite->rect.h, 2);
}

TEST_F(ResourceStoreHostileFileTest, AFileTooLargeForAnAssetIsNotRead) {
  dir_.Write("Images/vast.png", SmallPng());
  const fs::path file = dir_.path() / "Images/vast.png";
  fs::resize_file(file, engine::ResourceStore::kMaxAssetBytes + 1);  // sparse: costs no disk
  EXPECT_EQ(store_.LoadTexture("Images/vast"), nullptr);
  EXPECT_NE(store_.lastError().find(file.string()), std::string::npos) << store_.lastError();
  EXPECT_NE(store_.lastError().find("more than the 268435456"), std::string::npos) << store_.lastError();
}

struct AtlasCase {
  const char* what;
  const char* sprites;  // the "sprites" member of a sheet 16 wide and 8 high
  const char* fault;
};

TEST_F(ResourceStoreHostileFileTest, BadAtlasRectanglesAreReportedWithFileAndSprite) {
  ASSERT_TRUE(codec_.WritePng(engine::Bitmap(16, 8), dir_.path() / "Atlas/sheet.png", nullptr));
  const AtlasCase cases[] = {
      {"x at the int limit", R"({"a": [2147483647, 0, 2, 2]})", "lies outside the 16 x 8 sheet"},
      {"y at the int limit", R"({"a": [0, 2147483647, 2, 2]})", "lies outside"},
      {"w at the int limit", R"({"a": [1, 0, 2147483647, 2]})", "lies outside"},
      {"x beyond int", R"({"a": [2147483648, 0, 2, 2]})", "x is 2147483648, too large"},
      {"y below int", R"({"a": [0, -2147483649, 2, 2]})", "y is -2147483649, out of range"},
      {"float beyond int", R"({"a": [1e10, 0, 2, 2]})", "x is 10000000000.0, out of range"},
      {"huge negative float", R"({"a": [0, 0, -1e300, 2]})", "w is"},
      {"fraction", R"({"a": [0.5, 0, 2, 2]})", "x is 0.5, not a whole number"},
      {"text", R"({"a": [0, "0", 2, 2]})", "y is not a number"},
      {"null", R"({"a": [0, 0, null, 2]})", "w is not a number"},
      {"negative x", R"({"a": [-1, 0, 2, 2]})", "lies outside"},
      {"zero width", R"({"a": [0, 0, 0, 2]})", "has no area"},
      {"negative height", R"({"a": [0, 0, 2, -2]})", "has no area"},
      {"one past the right edge", R"({"a": [15, 0, 2, 2]})", "[15, 0, 2, 2] lies outside"},
      {"one past the bottom edge", R"({"a": [0, 7, 2, 2]})", "lies outside"},
      {"three numbers", R"({"a": [0, 0, 2]})", "needs [x, y, w, h]"},
      {"an object", R"({"a": {"x": 0}})", "needs [x, y, w, h]"},
      {"sprites not an object", R"([[0, 0, 2, 2]])", "must be an object"},
  };
  for (const AtlasCase& c : cases) {
    SCOPED_TRACE(c.what);
    engine::ResourceStore store(dir_.path());
    store.SetCodec(&codec_);
    dir_.Write("Atlas/sheet.json", std::string(R"({"sprites": )") + c.sprites + "}");
    EXPECT_EQ(store.LoadAtlas("Atlas/sheet"), nullptr) << "expected the atlas to be refused";
    const std::string& error = store.lastError();
    EXPECT_NE(error.find((dir_.path() / "Atlas/sheet.json").string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << "expected \"" << c.fault << "\" in \"" << error << "\"";
    if (std::string(c.sprites).starts_with(R"({"a")")) {
      EXPECT_NE(error.find("sprite \"a\""), std::string::npos) << "expected the entry named in \"" << error << "\"";
    }
  }
}

TEST_F(ResourceStoreHostileFileTest, AtlasRectanglesReachingTheEdgesLoad) {
  ASSERT_TRUE(codec_.WritePng(engine::Bitmap(16, 8), dir_.path() / "Atlas/sheet.png", nullptr));
  dir_.Write("Atlas/sheet.json", R"({"sprites": {"whole": [0, 0, 16, 8], "corner": [15.0, 7, 1, 1]}})");
  auto atlas = store_.LoadAtlas("Atlas/sheet");
  ASSERT_NE(atlas, nullptr) << store_.lastError();
  ASSERT_NE(atlas->GetSprite("corner"), nullptr);
  EXPECT_EQ(atlas->GetSprite("corner")->rect.x, 15);
  EXPECT_EQ(atlas->GetSprite("whole")->rect.w, 16);
}

TEST_F(ResourceStoreHostileFileTest, AnAtlasNestedTooDeepIsRefused) {
  ASSERT_TRUE(codec_.WritePng(engine::Bitmap(16, 8), dir_.path() / "Atlas/sheet.png", nullptr));
  const std::size_t depth = 100000;
  dir_.Write("Atlas/sheet.json",
             R"({"sprites": {}, "notes": )" + std::string(depth, '[') + std::string(depth, ']') + "}");
  EXPECT_EQ(store_.LoadAtlas("Atlas/sheet"), nullptr);
  EXPECT_NE(store_.lastError().find("sheet.json"), std::string::npos) << store_.lastError();
  EXPECT_NE(store_.lastError().find("levels deep"), std::string::npos) << store_.lastError();
}

}  // namespace
