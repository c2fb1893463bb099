/*
 * Exercises a store whose codec finishes pictures after the load has returned. The fixture writes
 * one PNG with the immediate codec, then hands the store the threaded one, so a load has to answer
 * from the header and the pixels come at the read. The tests follow that split: a bad header fails
 * the load itself, while damaged pixels surface at pixels() as null and one logged warning.
 */
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/ResourceStore.h"
#include "engine/sdl/SdlCodec.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// A store over a codec that decodes on threads of its own, beside one that decodes at once.
class ResourceStoreLaterDecodeTest : public ::testing::Test {
 protected:
  ResourceStoreLaterDecodeTest() {
    for (int y = 0; y < picture_.height; ++y)
      for (int x = 0; x < picture_.width; ++x) {
        std::uint8_t* p = picture_.At(x, y);
        // The cast wraps: at x = 39 the product 351 is stored as 95. Along with the row value this
        // gives neighbouring pixels different colours, so a shifted or swapped decode would not
        // compare equal.
        p[0] = static_cast<std::uint8_t>(x * 9);
        p[1] = static_cast<std::uint8_t>(y * 7);
        p[2] = 90;
        p[3] = 255;
      }
    std::string why;
    EXPECT_TRUE(now_.WritePng(picture_, dir_.path() / "Images/picture.png", &why)) << why;
    store_.SetCodec(&later_);
  }
  // The picture's file with its compressed pixels damaged and its header whole.
  void DamagePixels() {
    const std::filesystem::path file = dir_.path() / "Images/picture.png";
    std::string bytes = ReadAll(file);
    // A PNG's signature and IHDR chunk fill its first 33 bytes, so the size stays readable, and
    // the closing 12-byte IEND chunk lies within the 20 bytes spared at the end. XOR with a
    // nonzero value changes every byte it touches.
    for (std::size_t i = 45; i < bytes.size() - 20; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
    dir_.Write("Images/picture.png", bytes);
  }
  static std::string ReadAll(const std::filesystem::path& file) {
    std::string bytes(std::filesystem::file_size(file), '\0');
    std::FILE* f = std::fopen(file.c_str(), "rb");
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    return bytes;
  }

  // The order matters: store_ is built from dir_'s path and is given a pointer to later_, so both
  // are declared before it and destroyed after it.
  testing_support::TempDir dir_;
  engine::Bitmap picture_{40, 30};
  engine::SdlCodec now_;
  engine::SdlCodec later_{2};
  engine::ResourceStore store_{dir_.path()};
};

TEST_F(ResourceStoreLaterDecodeTest, TheTextureKnowsItsSizeAtOnceAndItsPixelsWhenRead) {
  auto texture = store_.LoadTexture("Images/picture");
  ASSERT_NE(texture, nullptr) << store_.lastError();
  EXPECT_EQ(texture->width(), 40);
  EXPECT_EQ(texture->height(), 30);
  EXPECT_EQ(store_.imageBytes(), texture->pixelBytes()) << "counted against the budget from the start";
  EXPECT_EQ(store_.LoadTexture("Images/picture"), texture) << "the same picture while it is held";
  for (int read = 0; read < 2; ++read) {
    auto pixels = texture->pixels();
    ASSERT_NE(pixels, nullptr) << "read " << read;
    EXPECT_EQ(pixels->pixels, picture_.pixels) << "read " << read << ": the first from the decode begun at load, "
                                               << "the next from the file again";
  }
}

TEST_F(ResourceStoreLaterDecodeTest, AFileThatIsNoPictureFailsAtLoadAsWithoutThreads) {
  dir_.Write("Images/picture.png", "GIF89a not a png at all");
  EXPECT_EQ(store_.LoadTexture("Images/picture"), nullptr);
  // Kept as a copy, to be compared with the message of a second store that reads the same file
  // through the immediate codec.
  const std::string later = store_.lastError();
  engine::ResourceStore direct(dir_.path());
  direct.SetCodec(&now_);
  EXPECT_EQ(direct.LoadTexture("Images/picture"), nullptr);
  EXPECT_EQ(later, direct.lastError());
  EXPECT_NE(later.find("picture.png"), std::string::npos) << later;
}

TEST_F(ResourceStoreLaterDecodeTest, DamagedPixelsAreToldOnceNamingTheFileAndDrawNothing) {
  DamagePixels();
  // Capturing starts before the load, because the decode may begin there.
  testing_support::LogCapture log;
  auto texture = store_.LoadTexture("Images/picture");
  ASSERT_NE(texture, nullptr) << "the header is whole, so the fault shows only in the pixels";
  EXPECT_EQ(texture->pixels(), nullptr);
  EXPECT_EQ(texture->pixels(), nullptr) << "and stays: a frame that tries again gets nothing";
  ASSERT_EQ(log.warnings().size(), 1u) << log.Joined();
  EXPECT_NE(log.warnings()[0].find("picture.png"), std::string::npos) << log.warnings()[0];
}

}  // namespace
