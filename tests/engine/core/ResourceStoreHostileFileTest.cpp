/*
 * Feeds the resource store malformed, oversized and misplaced asset files and checks that each is
 * refused with a message naming the file and the fault. The helpers build PNG and BMP bytes by
 * hand, so a header can claim a size that no pixel data backs. Most tests walk a table of cases:
 * write the file, load it through the store, then search the error for the path and a fragment of
 * the fault. The FIFO tests run their loads in a forked child with a time limit and get back just
 * a string, so store and log state changed there never reaches the parent.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ResourceStore.h"
#include "engine/core/audio/WavFileStream.h"
#include "engine/sdl/SdlAudioDecoder.h"
#include "engine/sdl/SdlCodec.h"
#include "support/LogCapture.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

// Bitwise CRC-32 in the reflected form that PNG chunks carry. Empty input gives 0, since the
// starting value is simply inverted again.
std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xffffffffu;
  // The byte must be unsigned: 0x89 as a signed char would widen to 0xffffff89 and disturb the
  // upper 24 bits of the sum.
  for (unsigned char byte : bytes) {
    crc ^= byte;
    // Subtracting the low bit from 0 gives a mask of all zeros or all ones, so the polynomial is
    // mixed in just when a 1 is shifted out: 2 becomes 1, while 1 becomes 0xedb88320.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Most significant byte first, as PNG stores its integers: 30000 is 0x7530 and gives 00 00 75 30.
// The braces build the string from four separate chars, so zero bytes are kept.
std::string BigEndian(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

// One PNG chunk: length, type, data, checksum. The length counts the data alone, while the
// checksum covers type and data but not the length. A chunk is thus 12 bytes longer than its data,
// and an empty IEND is exactly 12.
std::string Chunk(const std::string& type, const std::string& data) {
  return BigEndian(static_cast<std::uint32_t>(data.size())) + type + data + BigEndian(Crc32(type + data));
}

const std::string kSignature = "\x89PNG\r\n\x1a\n";

// A PNG whose header is sound (correct CRC) and claims `width` x `height` RGBA pixels, with
// no pixel data: whatever a decoder allocates for it, it allocates from the header alone.
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  // The explicit length 5 keeps the trailing zero bytes; built from the bare literal, the string
  // would stop after two and the header would fall short of its 13 bytes of data.
  return kSignature + Chunk("IHDR", BigEndian(width) + BigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5)) +
         Chunk("IEND", "");
}

// A sound 2 x 2 RGBA PNG.
std::string SmallPng() {
  // The length is spelled out because the data has zero bytes inside; without it the string would
  // end after 16 of the 22 bytes.
  const std::string idat("\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x08\x1b\x18\x80\xb4\xc3\x7f\x20\x00\x00\x41\x17\x08\xb9",
                         22);
  return kSignature + Chunk("IHDR", BigEndian(2) + BigEndian(2) + std::string("\x08\x06\x00\x00\x00", 5)) +
         Chunk("IDAT", idat) + Chunk("IEND", "");
}

// A BMP header claiming a 100000 x 100000 32-bit picture, 62 bytes in all.
std::string HugeBmp() {
  // BMP integers are little-endian, the reverse of what BigEndian gives.
  auto le32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  // The file header takes 14 bytes: the two letters, the file size 62, a reserved zero and the
  // offset 54 at which pixels begin.
  std::string bytes = "BM" + le32(62) + le32(0) + le32(54);
  // The info header takes 40 bytes, which brings the total to the 54 promised as the pixel offset.
  bytes += le32(40) + le32(100000) + le32(100000) + std::string("\x01\x00\x20\x00", 4) + le32(0) + le32(0) +
           le32(2835) + le32(2835) + le32(0) + le32(0);
  // Pads with 8 zero bytes, so the real length agrees with the 62 written in the header.
  return bytes + std::string(62 - bytes.size(), '\0');
}

// The highest resident size the process has reached so far, in kilobytes on Linux. It never falls,
// so the difference of two calls tells how far the peak was pushed up between them, even if the
// memory was freed again.
long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Members are built in the order declared: dir_ has to come before store_, whose constructor takes
// its path. They are destroyed in reverse, so the store goes before the codec whose address it was
// given.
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
  // A sound file of 79 bytes that several cases cut or alter: signature in bytes 0 to 7, IHDR
  // chunk in 8 to 32, IDAT chunk in 33 to 66, IEND chunk in 67 to 78. Cutting at 20 therefore
  // lands inside the header, cutting at 50 inside the pixel data, and dropping the last 12 removes
  // exactly the end chunk.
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
         // Byte 29 is the first of the header's checksum: 8 of signature, 4 of length, 4 of type
         // and 13 of data come before it. The size fields stay intact, so the checksum is the one
         // thing wrong.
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
  // Taken after the case table is built, so the strings in it do not count towards the growth
  // measured below.
  const long peakBefore = PeakResidentKb();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const HostileImage& c = cases[i];
    SCOPED_TRACE(c.what);
    // Each case gets a path of its own, so the shared store cannot answer from an earlier one.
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

// The counterpart to the refusals: the same bytes that the damaged cases start from must load when
// left whole.
TEST_F(ResourceStoreHostileFileTest, ASoundPngStillLoads) {
  dir_.Write("Images/good.png", SmallPng());
  auto sprite = store_.LoadSprite("Images/good");
  ASSERT_NE(sprite, nullptr) << store_.lastError();
  EXPECT_EQ(sprite->rect.w, 2);
  EXPECT_EQ(sprite->rect.h, 2);
}

// The file still begins with a sound PNG, so its length, one byte past the limit, is all there is
// to refuse.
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
  // The cases at the int limit would overflow a check that adds in int: x 1 plus w 2147483647 is
  // 2147483648. Just past the edge, x 15 plus w 2 is 17 on a sheet 16 wide.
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
    // The same path is rewritten for every case, so a new store ensures that no answer carries
    // over from the case before.
    engine::ResourceStore store(dir_.path());
    store.SetCodec(&codec_);
    dir_.Write("Atlas/sheet.json", std::string(R"({"sprites": )") + c.sprites + "}");
    EXPECT_EQ(store.LoadAtlas("Atlas/sheet"), nullptr) << "expected the atlas to be refused";
    const std::string& error = store.lastError();
    EXPECT_NE(error.find((dir_.path() / "Atlas/sheet.json").string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << "expected \"" << c.fault << "\" in \"" << error << "\"";
    // Holds for the cases whose value is an object with an entry "a"; where "sprites" is itself an
    // array there is no entry to name.
    if (std::string(c.sprites).starts_with(R"({"a")")) {
      EXPECT_NE(error.find("sprite \"a\""), std::string::npos) << "expected the entry named in \"" << error << "\"";
    }
  }
}

TEST_F(ResourceStoreHostileFileTest, AtlasRectanglesReachingTheEdgesLoad) {
  ASSERT_TRUE(codec_.WritePng(engine::Bitmap(16, 8), dir_.path() / "Atlas/sheet.png", nullptr));
  // Both rectangles end exactly on the edges: 15 + 1 is 16 and 7 + 1 is 8. The 15.0 also shows
  // that a float is accepted when its value is whole, unlike the 0.5 refused above.
  dir_.Write("Atlas/sheet.json", R"({"sprites": {"whole": [0, 0, 16, 8], "corner": [15.0, 7, 1, 1]}})");
  auto atlas = store_.LoadAtlas("Atlas/sheet");
  ASSERT_NE(atlas, nullptr) << store_.lastError();
  ASSERT_NE(atlas->GetSprite("corner"), nullptr);
  EXPECT_EQ(atlas->GetSprite("corner")->rect.x, 15);
  EXPECT_EQ(atlas->GetSprite("whole")->rect.w, 16);
}

TEST_F(ResourceStoreHostileFileTest, AnAtlasNestedTooDeepIsRefused) {
  ASSERT_TRUE(codec_.WritePng(engine::Bitmap(16, 8), dir_.path() / "Atlas/sheet.png", nullptr));
  // The nesting sits under "notes", beside a valid empty "sprites", so depth is the fault and not
  // a rectangle. A parser that recursed once per level would need 100000 stack frames.
  const std::size_t depth = 100000;
  dir_.Write("Atlas/sheet.json",
             R"({"sprites": {}, "notes": )" + std::string(depth, '[') + std::string(depth, ']') + "}");
  EXPECT_EQ(store_.LoadAtlas("Atlas/sheet"), nullptr);
  EXPECT_NE(store_.lastError().find("sheet.json"), std::string::npos) << store_.lastError();
  EXPECT_NE(store_.lastError().find("levels deep"), std::string::npos) << store_.lastError();
}

}  // namespace

namespace {

// Runs `body` in a child process killed after a few seconds, so that a read blocking on a FIFO
// fails the test rather than hanging it; gives what `body` answered, or why it gave nothing.
std::string InBoundedChild(const std::function<std::string()>& body) {
  int ends[2];
  if (::pipe(ends) != 0) return "<no pipe>";
  const pid_t child = ::fork();
  if (child < 0) return "<no child process>";
  // The child works on a copy of the process, so nothing but the text written to the pipe, and
  // changes to files, outlives it. The alarm is set before the body runs; its signal ends the
  // process by default, even inside a blocked read. Leaving through _exit skips exit handlers and
  // the flushing of output buffers copied from the parent.
  if (child == 0) {
    ::close(ends[0]);
    ::alarm(5);
    const std::string answer = body();
    std::size_t done = 0;
    // A pipe may take fewer bytes than offered, so the rest is offered again from where the last
    // write stopped.
    while (done < answer.size()) {
      const ssize_t n = ::write(ends[1], answer.data() + done, answer.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string answer;
  char chunk[512];
  // A read gives 0 once no write end is open, which is why the parent closed its own first; the
  // child's goes when it exits or is killed. Draining the pipe before waiting matters too: a child
  // with an answer larger than the pipe holds would block in write while the parent blocked in
  // waitpid.
  for (ssize_t n; (n = ::read(ends[0], chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    answer.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(ends[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
  // A death by signal replaces whatever part of an answer had arrived. A load that blocks until
  // the alarm reads as signal 14 on Linux, which then fails the caller's search for the expected
  // message.
  if (WIFSIGNALED(status)) return "<hung or crashed: killed by signal " + std::to_string(WTERMSIG(status)) + ">";
  return answer;
}

// One asset path with something other than a regular file put there, and the load that should run
// into it.
struct InTheWay {
  const char* what;
  const char* file;  // below the asset folder, replaced by a FIFO (or a folder)
  bool folder;
  // Loads what the file is part of; answers the store's error or the lines logged.
  std::function<std::string(engine::ResourceStore&)> load;
};

// Whatever the store reads, a FIFO or a folder in a file's place is refused at once, the message
// naming it and what it is; nothing blocks waiting for a writer.
TEST_F(ResourceStoreHostileFileTest, AFifoOrAFolderInAnAssetsPlaceIsRefusedAtOnceByName) {
  engine::SdlAudioDecoder decoder;
  store_.SetAudioDecoder(&decoder);
  // The sheet and the framed picture are real files, so in the cases for their side files the JSON
  // is the one thing in the way.
  ASSERT_TRUE(codec_.WritePng(engine::Bitmap(16, 8), dir_.path() / "Atlas/sheet.png", nullptr));
  dir_.Write("Images/framed.png", SmallPng());
  // Always gives text, so an unexpected success shows up in the failure message as "<loaded>".
  auto orNull = [](const auto& loaded, engine::ResourceStore& store) {
    return loaded ? std::string("<loaded>") : store.lastError();
  };
  const InTheWay cases[] = {
      {"a picture", "Images/pic.png", false,
       [&](engine::ResourceStore& s) { return orNull(s.LoadSprite("Images/pic"), s); }},
      {"a picture's folder", "Images/pic.png", true,
       [&](engine::ResourceStore& s) { return orNull(s.LoadTexture("Images/pic"), s); }},
      {"an atlas's rectangles", "Atlas/sheet.json", false,
       [&](engine::ResourceStore& s) { return orNull(s.LoadAtlas("Atlas/sheet"), s); }},
      {"the table", "BaseTable.json", false,
       [&](engine::ResourceStore& s) { return orNull(s.LoadText("BaseTable"), s); }},
      {"a sound", "Sounds/se.wav", false, [&](engine::ResourceStore& s) { return orNull(s.LoadClip("Sounds/se"), s); }},
      {"a sprite's borders", "Images/framed.borders.json", false,
       [&](engine::ResourceStore& s) {
         // The sprite may load in spite of unreadable borders, in which case the refusal is found
         // in the log and not in a null result.
         testing_support::LogCapture log;
         auto sprite = s.LoadSprite("Images/framed");
         return sprite ? log.Joined() : "<no sprite: " + s.lastError() + ">";
       }},
  };
  for (const InTheWay& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir_.path() / c.file;
    fs::create_directories(file.parent_path());
    if (c.folder)
      fs::create_directories(file);
    else
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    const std::string kind = c.folder ? "is a folder, not a regular file" : "is a FIFO, not a regular file";
    // The load runs on the child's copy of store_, so the parent's store caches nothing from one
    // case to the next.
    const std::string answer = InBoundedChild([&] { return c.load(store_); });
    EXPECT_NE(answer.find(file.string() + " " + kind), std::string::npos)
        << "expected \"" << file.string() << " " << kind << "\", got \"" << answer << "\"";
    // Clears the path for the next case: Images/pic.png is a FIFO first and a folder after.
    fs::remove(file);
  }
}

// Past the look at what a path names, the reads themselves refuse a FIFO without blocking: a
// picture read again after its file was swapped for one, and a long sound streamed from one.
TEST_F(ResourceStoreHostileFileTest, AFileSwappedForAFifoAfterItsLookIsRefusedByItsRead) {
  dir_.Write("Images/pic.png", SmallPng());
  const fs::path picture = dir_.path() / "Images/pic.png";
  const fs::path sound = dir_.path() / "Sounds/Bgm.wav";
  fs::create_directories(sound.parent_path());
  ASSERT_EQ(::mkfifo(sound.c_str(), 0600), 0);
  const std::string answer = InBoundedChild([&] {
    auto texture = store_.LoadTexture("Images/pic");
    if (!texture) return "<not loaded: " + store_.lastError() + ">";
    // With its pixels released, the texture has to go back to the file when pixels() is called
    // below.
    texture->ReleasePixels();
    // mkfifo fails on a path that exists, so the picture is removed first.
    fs::remove(picture);
    ::mkfifo(picture.c_str(), 0600);
    testing_support::LogCapture log;
    const bool none = texture->pixels() == nullptr;
    std::string why;
    // Opens the stream directly on the path, without going through the store, so the refusal has
    // to come from the stream's own opening.
    const bool noStream = engine::WavFileStream::Open(sound, &why) == nullptr;
    // Both outcomes travel in one string, as that is all the child can hand back; the words before
    // each message tell whether pixels or a stream came back after all.
    return std::string(none ? "no pixels; " : "pixels; ") + log.Joined() + (noStream ? "no stream: " : "stream: ") +
           why;
  });
  EXPECT_NE(
      answer.find("no pixels; cannot read image " + picture.string() + " again: it is a FIFO, not a regular file"),
      std::string::npos)
      << answer;
  EXPECT_NE(answer.find("no stream: it is a FIFO, not a regular file"), std::string::npos) << answer;
}

}  // namespace
