/*
 * Tests SdlCodec, which turns PNG bytes into RGBA bitmaps and writes bitmaps out as PNG files.
 * Decoding is checked against hand-written files of several pixel formats, then against damaged
 * ones, both at once through Decode and later through ReadSize, DecodeLater and Take. The write
 * tests mostly go through a temporary folder and decode the result again, or look at the error and
 * at what is left on disk. A last test lets a ResourceStore choose between a PNG and a JPEG of the
 * same name.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BackendTestSupport.h"
#include "engine/core/ResourceStore.h"
#include "engine/sdl/SdlCodec.h"
#include "support/FileText.h"
#include "support/TempDir.h"

namespace {

using backend_test::PixelNear;
using backend_test::Rgba;
using backend_test::TempDir;

using testing_support::ReadBytes;

// Small PNG files written byte by byte, independent of the codec under test.
const std::vector<std::uint8_t> kRgba2x2 = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d,
    0x24, 0x00, 0x00, 0x00, 0x16, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
    0x1f, 0x08, 0x1b, 0x18, 0x80, 0xb4, 0xc3, 0x7f, 0x20, 0x00, 0x00, 0x41, 0x17, 0x08, 0xb9, 0x3a,
    0x1a, 0x36, 0x2d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// A PNG and the RGBA pixels it must decode to, whatever pixel format the file itself uses.
struct DecodeCase {
  const char* name;
  std::vector<std::uint8_t> png;
  int width;
  int height;
  std::vector<Rgba> pixels;  // rows top to bottom
};

class SdlCodecDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(SdlCodecDecodeTest, GivesRgbaBytesInOrder) {
  const DecodeCase& c = GetParam();
  engine::SdlCodec codec;
  std::string error;
  auto bitmap = codec.Decode(c.png, &error);
  // Stops here on failure, since the lines below use the bitmap; likewise the size checks must
  // hold before the pixels are walked.
  ASSERT_TRUE(bitmap) << c.name << ": expected a bitmap, got error \"" << error << "\"";
  ASSERT_EQ(bitmap->width, c.width) << c.name;
  ASSERT_EQ(bitmap->height, c.height) << c.name;
  ASSERT_EQ(bitmap->pixels.size(), static_cast<size_t>(c.width * c.height * 4)) << c.name;
  // Turns the running index into column and row: in a 2 by 2 picture, i = 3 is x = 1, y = 1.
  for (int i = 0; i < c.width * c.height; ++i)
    EXPECT_TRUE(PixelNear(*bitmap, i % c.width, i / c.width, c.pixels[i])) << c.name;
}

// Every format ends up as four 8-bit channels. Files without alpha get 255, grey is repeated into
// red, green and blue, a palette index becomes its colour, and 16-bit channels shrink to 8. Colour
// is not multiplied by alpha: the green pixel with alpha 128 keeps 255, and pixels with alpha 0
// keep their colour too.
INSTANTIATE_TEST_SUITE_P(
    Formats, SdlCodecDecodeTest,
    ::testing::Values(
        DecodeCase{
            "rgba 8 bit", kRgba2x2, 2, 2, {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 64}, {255, 255, 255, 255}}},
        DecodeCase{"rgb 8 bit",
                   std::vector<std::uint8_t>{0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                                             0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01,
                                             0x08, 0x02, 0x00, 0x00, 0x00, 0x7b, 0x40, 0xe8, 0xdd, 0x00, 0x00, 0x00,
                                             0x0f, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xe0, 0x12, 0x91, 0x3b,
                                             0x91, 0x62, 0x04, 0x00, 0x04, 0x71, 0x01, 0x9b, 0x77, 0x31, 0x51, 0x82,
                                             0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
                   2,
                   1,
                   {{10, 20, 30, 255}, {200, 100, 50, 255}}},
        DecodeCase{"grey 8 bit",
                   std::vector<std::uint8_t>{0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                                             0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01,
                                             0x08, 0x00, 0x00, 0x00, 0x00, 0xd1, 0x49, 0x20, 0x56, 0x00, 0x00, 0x00,
                                             0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x38, 0x01, 0x00,
                                             0x00, 0xcb, 0x00, 0xc9, 0x69, 0xc8, 0xc3, 0x6c, 0x00, 0x00, 0x00, 0x00,
                                             0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
                   2,
                   1,
                   {{0, 0, 0, 255}, {200, 200, 200, 255}}},
        DecodeCase{"grey and alpha",
                   std::vector<std::uint8_t>{0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                                             0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01,
                                             0x08, 0x04, 0x00, 0x00, 0x00, 0x5e, 0x2b, 0xb7, 0x01, 0x00, 0x00, 0x00,
                                             0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x30, 0xfa, 0x9f, 0xc2,
                                             0x00, 0x00, 0x04, 0x92, 0x01, 0x96, 0xb5, 0x68, 0xc1, 0x8d, 0x00, 0x00,
                                             0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
                   2,
                   1,
                   {{50, 50, 50, 255}, {100, 100, 100, 0}}},
        DecodeCase{
            "palette with transparency",
            std::vector<std::uint8_t>{
                0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
                0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x03, 0x00, 0x00, 0x00, 0xc3, 0xfc, 0x8f, 0xb8, 0x00,
                0x00, 0x00, 0x06, 0x50, 0x4c, 0x54, 0x45, 0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0xd2, 0x87, 0xef, 0x71,
                0x00, 0x00, 0x00, 0x02, 0x74, 0x52, 0x4e, 0x53, 0xff, 0x00, 0xe5, 0xb7, 0x30, 0x4a, 0x00, 0x00, 0x00,
                0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x60, 0x04, 0x00, 0x00, 0x04, 0x00, 0x02, 0xbf,
                0x7a, 0x3f, 0x4a, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
            2,
            1,
            {{255, 0, 0, 255}, {0, 255, 0, 0}}},
        DecodeCase{"rgb 16 bit",
                   std::vector<std::uint8_t>{0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                                             0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                                             0x10, 0x02, 0x00, 0x00, 0x00, 0xc0, 0xe7, 0x8f, 0x9d, 0x00, 0x00, 0x00,
                                             0x0f, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xff, 0xbf, 0xa1,
                                             0x81, 0x81, 0x01, 0x00, 0x0e, 0x7c, 0x02, 0xff, 0x87, 0x02, 0x46, 0x44,
                                             0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
                   1,
                   1,
                   {{255, 128, 0, 255}}}),
    [](const auto& test_info) { return std::to_string(test_info.index); });

struct CorruptCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
};

// Two test bodies share this fixture, so each damaged input runs once through Decode and once
// through the threaded path.
class SdlCodecCorruptTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(SdlCodecCorruptTest, GivesAnErrorNotABitmap) {
  const CorruptCase& c = GetParam();
  engine::SdlCodec codec;
  std::string error;
  auto bitmap = codec.Decode(c.bytes, &error);
  // The message reads the bitmap's size, which is fine as gtest evaluates it only when the
  // expectation fails, that is, when there is a bitmap.
  EXPECT_FALSE(bitmap) << c.name << ": expected no bitmap, got " << bitmap->width << "x" << bitmap->height;
  EXPECT_FALSE(error.empty()) << c.name << ": expected an error message, got none";
}

// Decoded on the codec's threads, a damaged file is refused as Decode refuses it: at its header
// by ReadSize, in its pixels by the pending decode.
TEST_P(SdlCodecCorruptTest, DecodedLaterGivesAnErrorNotABitmap) {
  const CorruptCase& c = GetParam();
  // Given a thread count, the codec offers DecodeLater; one made without it answers false to
  // decodesLater and null to DecodeLater, as SdlCodecLaterTest checks.
  engine::SdlCodec codec(2);
  ASSERT_TRUE(codec.decodesLater());
  std::string error;
  // Which inputs fail here and which only in Take is left open. Either is accepted, as long as a
  // message comes with the refusal.
  if (!codec.ReadSize(c.bytes, &error)) {
    EXPECT_FALSE(error.empty()) << c.name;
    return;
  }
  // DecodeLater takes the file as a string, hence the copy out of the vector.
  auto pending = codec.DecodeLater(std::string(c.bytes.begin(), c.bytes.end()));
  ASSERT_NE(pending, nullptr);
  // A pending decode has no other way to report trouble: DecodeLater still returns an object for a
  // damaged file, and the refusal comes out of Take.
  auto bitmap = pending->Take(&error);
  EXPECT_FALSE(bitmap) << c.name << ": expected no bitmap";
  EXPECT_FALSE(error.empty()) << c.name << ": expected an error message, got none";
}

// Gives the first n bytes of the good file; n must not exceed its size.
std::vector<std::uint8_t> Truncated(size_t n) { return {kRgba2x2.begin(), kRgba2x2.begin() + n}; }
// Inverts all eight bits of one byte, so the value is sure to change. The index must lie inside
// the file.
std::vector<std::uint8_t> WithByteFlipped(size_t at) {
  auto bytes = kRgba2x2;
  bytes[at] ^= 0xff;
  return bytes;
}

// All but the first two inputs are made from kRgba2x2, so the place of the damage is known: a cut
// at 20 falls within the header's fields, one at 50 within the pixel data.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SdlCodecCorruptTest,
    ::testing::Values(CorruptCase{"empty", {}},
                      CorruptCase{"not an image", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
                      CorruptCase{"signature only", Truncated(8)}, CorruptCase{"cut inside the header", Truncated(20)},
                      CorruptCase{"cut inside the pixel data", Truncated(50)},
                      CorruptCase{"zero width in the header",
                                  [] {
                                    auto b = kRgba2x2;
                                    // The width is stored in four bytes with the lowest one last,
                                    // at index 19. The picture is 2 wide, so clearing that byte
                                    // makes the width 0.
                                    b[19] = 0;
                                    return b;
                                  }()},
                      CorruptCase{"damaged compressed data", WithByteFlipped(43)}),
    [](const auto& test_info) { return std::to_string(test_info.index); });

// Pictures decoded on the codec's threads are the ones Decode gives, whatever the order they are
// taken in: those still queued when asked for are decoded by the one asking.
TEST(SdlCodecLaterTest, GivesWhatDecodeGivesInAnyOrder) {
  engine::SdlCodec now;
  // One thread against the 24 pictures queued below makes it likely that some are still waiting
  // when they are asked for.
  engine::SdlCodec later(1);
  EXPECT_FALSE(now.decodesLater());
  // Without threads the answer is null before the bytes matter, so a string that is no picture
  // will do.
  EXPECT_EQ(now.DecodeLater("x"), nullptr);
  engine::Bitmap picture(64, 48);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      std::uint8_t* p = picture.At(x, y);
      // At most 63 * 4 = 252 and 47 * 5 = 235, so neither wraps in a byte. Red gives the column
      // and green the row, which makes each pixel's colour unique, and a shifted or swapped row
      // shows up.
      p[0] = static_cast<std::uint8_t>(x * 4);
      p[1] = static_cast<std::uint8_t>(y * 5);
      p[2] = static_cast<std::uint8_t>(x ^ y);
      p[3] = 255;
    }
  TempDir dir;
  std::string why;
  const auto file = dir.path() / "picture.png";
  // The picture goes through a real file to get PNG bytes; the codec without threads writes it and
  // the threaded one reads it.
  ASSERT_TRUE(now.WritePng(picture, file, &why)) << why;
  const std::vector<std::uint8_t> bytes = ReadBytes(file);
  const auto size = later.ReadSize(bytes, &why);
  ASSERT_TRUE(size) << why;
  EXPECT_EQ(*size, std::make_pair(64, 48));

  // Declared after the codec, so these are destroyed before it.
  std::vector<std::unique_ptr<engine::PendingImage>> pending;
  for (int i = 0; i < 24; ++i) pending.push_back(later.DecodeLater(std::string(bytes.begin(), bytes.end())));
  // Takes the newest first, the reverse of the order they were queued in, so the first Take asks
  // for the picture at the back of the queue.
  for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
    auto bitmap = (*it)->Take(&why);
    ASSERT_TRUE(bitmap) << why;
    // Compared byte for byte, which PNG allows because its compression loses nothing.
    EXPECT_EQ(bitmap->pixels, picture.pixels);
  }
  // Dropped untaken, or left queued when the codec goes: neither may hang nor leak.
  for (int i = 0; i < 8; ++i) later.DecodeLater(std::string(bytes.begin(), bytes.end()));
}

TEST(SdlCodecWriteTest, RoundTripKeepsEveryPixelAndAlpha) {
  TempDir dir;
  engine::Bitmap original(3, 2);
  // The colours are chosen for their alpha: {12, 34, 56, 0} would come back black, and {1, 2, 3,
  // 4} would lose precision, if colour were multiplied by alpha on the way.
  const Rgba colours[6] = {{255, 0, 0, 255}, {0, 255, 0, 255},     {0, 0, 255, 255},
                           {12, 34, 56, 0},  {200, 150, 100, 128}, {1, 2, 3, 4}};
  // Pixel i sits at column i % 3 and row i / 3, so i = 4 is x = 1, y = 1 with the colour {200,
  // 150, 100, 128}.
  for (int i = 0; i < 6; ++i)
    for (int k = 0; k < 4; ++k) original.At(i % 3, i / 3)[k] = static_cast<std::uint8_t>(colours[i][k]);
  // Neither folder exists yet, so WritePng has to create both.
  auto file = dir.path() / "nested" / "folders" / "shot.png";

  engine::SdlCodec codec;
  std::string error;
  ASSERT_TRUE(codec.WritePng(original, file, &error)) << "expected the write to succeed, got \"" << error << "\"";
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp")) << "expected no temporary file left behind";
  auto decoded = codec.Decode(ReadBytes(file), &error);
  ASSERT_TRUE(decoded) << "expected the written file to decode, got \"" << error << "\"";
  ASSERT_EQ(decoded->width, 3);
  ASSERT_EQ(decoded->height, 2);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(PixelNear(*decoded, i % 3, i / 3, colours[i]));
}

TEST(SdlCodecWriteTest, ReplacesAnExistingFile) {
  TempDir dir;
  auto file = dir.path() / "shot.png";
  // The old file is plain text, so a later decode can succeed only if its contents were replaced.
  backend_test::WriteFile(file, "old contents");
  engine::SdlCodec codec;
  std::string error;
  ASSERT_TRUE(codec.WritePng(backend_test::SolidBitmap(4, 4, {9, 8, 7, 255}), file, &error)) << error;
  auto decoded = codec.Decode(ReadBytes(file), &error);
  ASSERT_TRUE(decoded) << "expected the new file to decode, got \"" << error << "\"";
  // Looks at the last pixel of the 4 by 4 picture, which a picture cut short would get wrong.
  EXPECT_TRUE(PixelNear(*decoded, 3, 3, {9, 8, 7, 255}));
}

TEST(SdlCodecWriteTest, UnwritablePlaceGivesAnErrorNamingTheFile) {
  TempDir dir;
  // A regular file stands where the path needs a folder, so the folder cannot be made, whatever
  // rights the test runs with.
  backend_test::WriteFile(dir.path() / "blocker", "a file where a folder should be");
  auto file = dir.path() / "blocker" / "shot.png";
  engine::SdlCodec codec;
  std::string error;
  EXPECT_FALSE(codec.WritePng(backend_test::SolidBitmap(2, 2, {0, 0, 0, 255}), file, &error));
  EXPECT_NE(error.find(file.string()), std::string::npos)
      << "expected the error to name " << file << ", got \"" << error << "\"";
}

TEST(SdlCodecWriteTest, ALinkAtTheNameOrItsOldTemporaryNameIsNeverWrittenThrough) {
  TempDir dir;
  // This file is the target of both links below; its text is read once at the end and so vouches
  // for both writes.
  backend_test::WriteFile(dir.path() / "outside.txt", "not ours");
  engine::SdlCodec codec;
  std::string error;
  // The name itself a link: refused, the link and its target left as they are.
  std::filesystem::create_symlink(dir.path() / "outside.txt", dir.path() / "shot.png");
  EXPECT_FALSE(codec.WritePng(backend_test::SolidBitmap(2, 2, {0, 0, 0, 255}), dir.path() / "shot.png", &error));
  EXPECT_NE(error.find("shot.png"), std::string::npos) << error;
  // is_symlink looks at the link itself and does not follow it, so this fails if the link was
  // replaced by a regular file.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "shot.png"));
  // A link planted where a predictable temporary file would go is not followed either.
  std::filesystem::create_symlink(dir.path() / "outside.txt", dir.path() / "other.png.tmp");
  // Unlike the first write this one must succeed: a link at the .tmp name is no reason to refuse,
  // but its target has to stay untouched.
  EXPECT_TRUE(codec.WritePng(backend_test::SolidBitmap(2, 2, {0, 0, 0, 255}), dir.path() / "other.png", &error))
      << error;
  std::ifstream in(dir.path() / "outside.txt");
  // The extra parentheses round the first argument keep this from being read as the declaration of
  // a function.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "not ours");
}

TEST(SdlCodecWriteTest, EmptyBitmapGivesAnErrorNamingTheFile) {
  TempDir dir;
  auto file = dir.path() / "empty.png";
  engine::SdlCodec codec;
  std::string error;
  // A default bitmap has no pixels to write, and the refusal must come before a file is created at
  // the name.
  EXPECT_FALSE(codec.WritePng(engine::Bitmap{}, file, &error));
  EXPECT_NE(error.find(file.string()), std::string::npos)
      << "expected the error to name " << file << ", got \"" << error << "\"";
  EXPECT_FALSE(std::filesystem::exists(file)) << "expected no file written";
}

// The desktop reads its PNGs; a JPEG there (the browser build's copy, put in the wrong folder)
// is refused with its file named and what it is, and a PNG beside it is the one read.
TEST(SdlCodecStoreTest, TheStoreReadsThePngBesideAJpegAndRefusesAJpegAloneByName) {
  // The namespace is spelled out because plain TempDir means backend_test's here, and this test
  // uses the Write member that takes a relative name and the contents.
  testing_support::TempDir dir;
  // The length is given because the bytes contain zeros, the first of which would otherwise end
  // the string.
  dir.Write("Images/alone.jpg", std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11));
  dir.Write("Images/both.jpg", std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11));
  dir.Write("Images/both.png", std::string(kRgba2x2.begin(), kRgba2x2.end()));
  engine::SdlCodec codec;
  engine::ResourceStore store(dir.path());
  // The store gets the codec by address; the codec is declared first and so outlives the store.
  store.SetCodec(&codec);
  auto texture = store.LoadTexture("Images/both");
  ASSERT_NE(texture, nullptr) << store.lastError();
  // The JPEG beside it is a mere 11 bytes with no picture in it, so a width of 2 shows that the
  // PNG was read.
  EXPECT_EQ(texture->width(), 2);
  EXPECT_EQ(store.LoadTexture("Images/alone"), nullptr);
  // The error has to name the file with its extension, although the caller gave none, and then say
  // what kind of file it is.
  EXPECT_NE(store.lastError().find("alone.jpg"), std::string::npos) << store.lastError();
  EXPECT_NE(store.lastError().find("JPEG"), std::string::npos) << store.lastError();
}

}  // namespace
