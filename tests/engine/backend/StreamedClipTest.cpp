// The music is read from its file as it plays: what it plays must be what the whole decode gave,
// sample for sample, across its blocks and its loop.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ResourceStore.h"
#include "engine/core/audio/AudioMixer.h"
#include "engine/core/audio/AudioSource.h"
#include "engine/core/audio/WavFileStream.h"
#include "engine/sdl/SdlAudioDecoder.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"
#include "support/WavBytes.h"

namespace {

using testing_support::Chunk;
using testing_support::Format;
using testing_support::Put16;
using testing_support::Put32;
using testing_support::Riff;

// WAVE_FORMAT_EXTENSIBLE around `sub`.
std::string Extensible(std::uint16_t sub, int channels) {
  std::string f = Format(0xFFFE, channels, 16);
  Put16(f, 22);
  Put16(f, 16);  // valid bits
  Put32(f, channels == 2 ? 3 : 4);
  Put16(f, sub);
  f += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  return f;
}
// A sweep that never repeats a sample within a block, so a frame read from the wrong place shows.
std::string Samples(std::size_t count) {
  std::string s;
  for (std::size_t i = 0; i < count; ++i)
    Put16(s, static_cast<std::uint16_t>(static_cast<std::int16_t>((i * 7919 + i / 3) % 60001 - 30000)));
  return s;
}

constexpr std::uint16_t kPcm = 1;
// Longer than a block, and not a whole number of them.
constexpr std::size_t kFrames = engine::AudioMixer::kStreamBlockFrames * 2 + 1234;

std::vector<std::int16_t> ReadAll(const engine::WavFileStream& stream, std::size_t step) {
  std::vector<std::int16_t> all(stream.frameCount() * static_cast<std::size_t>(stream.channels()));
  for (std::size_t at = 0; at < stream.frameCount(); at += step)
    stream.Read(at, all.data() + at * static_cast<std::size_t>(stream.channels()), step);
  return all;
}

struct Streamable {
  const char* name;
  std::string file;
};

TEST(WavFileStream, ReadsTheSamplesTheDecoderGives) {
  const std::string mono = Samples(kFrames), stereo = Samples(kFrames * 2);
  const Streamable cases[] = {
      {"mono", Riff(Chunk("fmt ", Format(kPcm, 1, 16)) + Chunk("data", mono))},
      {"stereo", Riff(Chunk("fmt ", Format(kPcm, 2, 16)) + Chunk("data", stereo))},
      {"another rate", Riff(Chunk("fmt ", Format(kPcm, 1, 16, 22050)) + Chunk("data", mono))},
      {"odd chunks before the samples", Riff(Chunk("LIST", "abc") + Chunk("fmt ", Format(kPcm, 2, 16)) +
                                             Chunk("fact", "12345") + Chunk("data", stereo))},
      {"a trailing half frame", Riff(Chunk("fmt ", Format(kPcm, 2, 16)) + Chunk("data", stereo + "\x01\x02"))},
      {"extensible PCM", Riff(Chunk("fmt ", Extensible(kPcm, 2)) + Chunk("data", stereo))},
  };
  testing_support::TempDir dir;
  engine::SdlAudioDecoder decoder;
  for (const Streamable& c : cases) {
    dir.Write("a.wav", c.file);
    std::string why;
    const auto stream = engine::WavFileStream::Open(dir.path() / "a.wav", &why);
    ASSERT_NE(stream, nullptr) << c.name << ": " << why;
    const auto whole =
        decoder.DecodeWav(c.name, std::span(reinterpret_cast<const std::uint8_t*>(c.file.data()), c.file.size()), &why);
    ASSERT_TRUE(whole) << c.name << ": " << why;
    EXPECT_EQ(stream->channels(), whole->channels()) << c.name;
    EXPECT_EQ(stream->sampleRate(), whole->sampleRate()) << c.name;
    ASSERT_EQ(stream->frameCount(), whole->frameCount()) << c.name;
    // Reads of any length line up, the last one cut at the end.
    for (std::size_t step : {std::size_t{1000}, std::size_t{4096}, kFrames})
      EXPECT_EQ(ReadAll(*stream, step), whole->samples()) << c.name << ", reading " << step << " frames at a time";
    std::vector<std::int16_t> past(8);
    EXPECT_EQ(stream->Read(stream->frameCount(), past.data(), 4), 0u) << c.name << ": expected nothing past the end";
  }
}

TEST(WavFileStream, LeavesOtherFilesToTheDecoderWithAReason) {
  const Streamable cases[] = {
      {"not RIFF", "OggS" + Riff(Chunk("fmt ", Format(kPcm, 1, 16)) + Chunk("data", Samples(8))).substr(4)},
      {"empty", ""},
      {"no samples", Riff(Chunk("fmt ", Format(kPcm, 1, 16)))},
      {"an empty data chunk", Riff(Chunk("fmt ", Format(kPcm, 1, 16)) + Chunk("data", ""))},
      {"samples before their format", Riff(Chunk("data", Samples(8)) + Chunk("fmt ", Format(kPcm, 1, 16)))},
      {"float", Riff(Chunk("fmt ", Format(3, 1, 32)) + Chunk("data", Samples(8)))},
      {"8-bit", Riff(Chunk("fmt ", Format(kPcm, 1, 8)) + Chunk("data", Samples(8)))},
      {"24-bit", Riff(Chunk("fmt ", Format(kPcm, 1, 24)) + Chunk("data", Samples(9)))},
      {"three channels", Riff(Chunk("fmt ", Format(kPcm, 3, 16)) + Chunk("data", Samples(9)))},
      {"IMA ADPCM", Riff(Chunk("fmt ", Format(0x11, 1, 4)) + Chunk("data", Samples(8)))},
      {"extensible float", Riff(Chunk("fmt ", Extensible(3, 2)) + Chunk("data", Samples(8)))},
      {"a format chunk past the end", Riff(std::string("fmt \x40\x00\x00\x00", 8) + Format(kPcm, 1, 16))},
  };
  testing_support::TempDir dir;
  for (const Streamable& c : cases) {
    dir.Write("a.wav", c.file);
    std::string why;
    EXPECT_EQ(engine::WavFileStream::Open(dir.path() / "a.wav", &why), nullptr) << c.name;
    EXPECT_FALSE(why.empty()) << c.name << ": expected a reason";
  }
  std::string why;
  EXPECT_EQ(engine::WavFileStream::Open(dir.path() / "missing.wav", &why), nullptr);
  EXPECT_FALSE(why.empty());
}

TEST(WavFileStream, AFileCutShortPlaysWhatItHoldsThenSilence) {
  testing_support::TempDir dir;
  const std::string data = Samples(kFrames);
  // The data chunk claims more than the file holds.
  std::string file = Riff(Chunk("fmt ", Format(kPcm, 1, 16)) + Chunk("data", data));
  file.resize(file.size() - 200 * 2);
  dir.Write("cut.wav", file);
  auto stream = engine::WavFileStream::Open(dir.path() / "cut.wav", nullptr);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->frameCount(), kFrames - 200);

  // Cut again after it was opened: the frames gone read as missing, told once.
  std::filesystem::resize_file(dir.path() / "cut.wav", file.size() - 1000 * 2);
  testing_support::LogCapture log;
  std::vector<std::int16_t> out(1000, 7);
  const std::size_t last = kFrames - 200 - 1000;
  EXPECT_EQ(stream->Read(last - 500, out.data(), 1000), 500u);
  EXPECT_EQ(stream->Read(last, out.data(), 1000), 0u);
  EXPECT_EQ(log.warnings().size(), 1u) << log.Joined();
  EXPECT_NE(log.Joined().find("cut.wav"), std::string::npos) << log.Joined();
}

// Long sounds that claim more than their files hold, or hold less than one frame: the store
// gives what the file holds, streamed where it can be, and never a crash.
TEST(WavFileStream, TheStoreGivesALongSoundWhatItsFileHolds) {
  const std::size_t longFrames = engine::ResourceStore::kStreamedClipBytes / 4 + 100;
  const std::string stereo = Samples(longFrames * 2);
  // A data chunk claiming 4 GB, the file and its RIFF size claiming as much.
  std::string claimsFourGb = Riff(Chunk("fmt ", Format(kPcm, 2, 16)) + Chunk("data", stereo));
  claimsFourGb.replace(4, 4, std::string("\xff\xff\xff\xff", 4));
  claimsFourGb.replace(claimsFourGb.find("data", 12) + 4, 4, std::string("\xf0\xff\xff\xff", 4));
  const std::string tag(engine::ResourceStore::kStreamedClipBytes, 't');
  struct Case {
    const char* name;
    std::string file;
    bool streamed;
    std::size_t frames;
  };
  const Case cases[] = {
      {"claiming 4 GB", claimsFourGb, true, longFrames},
      {"half a frame after a long tag",
       Riff(Chunk("LIST", tag) + Chunk("fmt ", Format(kPcm, 2, 16)) + Chunk("data", "ab")), false, 0},
      {"a float sample cut short after a long tag",
       Riff(Chunk("LIST", tag) + Chunk("fmt ", Format(3, 1, 32)) + Chunk("data", "abc")), false, 0},
  };
  testing_support::TempDir dir;
  engine::SdlAudioDecoder decoder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("Sounds/Long.wav", c.file);
    engine::ResourceStore store(dir.path());
    store.SetAudioDecoder(&decoder);
    auto clip = store.LoadClip("Sounds/Long");
    ASSERT_NE(clip, nullptr) << "expected a sound, got \"" << store.lastError() << "\"";
    EXPECT_EQ(clip->stream() != nullptr, c.streamed);
    EXPECT_EQ(clip->frameCount(), c.frames) << "expected " << c.frames << " frames, got " << clip->frameCount();
  }
}

class StreamedClipTest : public testing_support::EngineTest {
 protected:
  // The mixer's output for `clip` looping from its start, `chunks` mixes of `frames` each;
  // `skip` frames are skipped before every third mix, as after a long frame.
  std::vector<std::int16_t> Play(std::shared_ptr<const engine::AudioClip> clip, float pitch, int chunks, int frames,
                                 int skip) {
    auto& source = scene().CreateObject("speaker").AddComponent<engine::AudioSource>();
    source.clip = std::move(clip);
    source.loop = true;
    source.pitch = pitch;
    source.Play();
    std::vector<std::int16_t> heard, out(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < chunks; ++i) {
      if (skip > 0 && i % 3 == 2)
        engine_->mixer().MixAfterSkip(out.data(), frames, skip);
      else
        engine_->mixer().Mix(out.data(), frames);
      heard.insert(heard.end(), out.begin(), out.end());
    }
    source.Stop();
    return heard;
  }

  testing_support::TempDir dir_;
  engine::SdlAudioDecoder decoder_;
};

// What the mixer makes of the music streamed equals what it made of it decoded whole, over
// several loops, at the normal pitch and others, through skips: no click, no gap, no drift.
TEST_F(StreamedClipTest, LoopsSampleForSampleAsTheWholeDecodedClip) {
  struct Case {
    const char* name;
    int channels;
    float pitch;
    int frames;  // per mix, about a frame's worth
    int skip;
  };
  const Case cases[] = {
      {"mono, a frame's worth at a time", 1, 1.f, 735, 0},
      {"stereo", 2, 1.f, 735, 0},
      {"mono, faster", 1, 1.37f, 512, 0},
      {"stereo, slower", 2, 0.61f, 1024, 0},
      {"mono, after long frames", 1, 1.f, 735, 3000},
  };
  for (const Case& c : cases) {
    const std::string file =
        Riff(Chunk("fmt ", Format(kPcm, c.channels, 16)) + Chunk("data", Samples(kFrames * c.channels)));
    dir_.Write("Sounds/Music.wav", file);
    auto whole = std::make_shared<const engine::AudioClip>(*decoder_.DecodeWav(
        "Music", std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()), nullptr));
    auto stream = engine::WavFileStream::Open(dir_.path() / "Sounds/Music.wav", nullptr);
    ASSERT_NE(stream, nullptr) << c.name;
    auto streamed = std::make_shared<const engine::AudioClip>("Music", stream->sampleRate(), stream->channels(),
                                                              stream->frameCount(), stream);
    // Past the third loop: every block edge and loop boundary is crossed more than once.
    const int chunks = static_cast<int>(3.5 * kFrames / (c.frames * c.pitch)) + 1;
    const auto expected = Play(whole, c.pitch, chunks, c.frames, c.skip);
    const auto heard = Play(streamed, c.pitch, chunks, c.frames, c.skip);
    ASSERT_EQ(heard.size(), expected.size()) << c.name;
    std::size_t firstDifference = 0;
    while (firstDifference < heard.size() && heard[firstDifference] == expected[firstDifference]) ++firstDifference;
    EXPECT_EQ(firstDifference, heard.size()) << c.name << ": first differs at output sample " << firstDifference;
  }
}

TEST_F(StreamedClipTest, TheStoreStreamsOnlyLongSounds) {
  const std::size_t longFrames = engine::ResourceStore::kStreamedClipBytes / 2 + 100;
  dir_.Write("Sounds/Bgm.wav", Riff(Chunk("fmt ", Format(kPcm, 1, 16)) + Chunk("data", Samples(longFrames))));
  dir_.Write("Sounds/click.wav", Riff(Chunk("fmt ", Format(kPcm, 1, 16)) + Chunk("data", Samples(2000))));
  // A long sound the stream does not read is still heard, decoded whole.
  std::string floats;
  for (std::size_t i = 0; i < longFrames; ++i) Put32(floats, 0x3e800000);  // 0.25f
  dir_.Write("Sounds/float.wav", Riff(Chunk("fmt ", Format(3, 1, 32)) + Chunk("data", floats)));
  engine::ResourceStore store(dir_.path());
  store.SetAudioDecoder(&decoder_);

  auto music = store.LoadClip("Sounds/Bgm");
  ASSERT_NE(music, nullptr) << store.lastError();
  EXPECT_NE(music->stream(), nullptr) << "expected the long sound read from its file";
  EXPECT_TRUE(music->samples().empty()) << "expected none of its samples held";
  EXPECT_EQ(music->frameCount(), longFrames);
  EXPECT_EQ(music->name(), "Bgm");
  EXPECT_EQ(store.LoadClip("Sounds/Bgm"), music) << "expected the clip cached";

  auto click = store.LoadClip("Sounds/click");
  ASSERT_NE(click, nullptr) << store.lastError();
  EXPECT_EQ(click->stream(), nullptr) << "expected a short effect held whole";
  EXPECT_EQ(click->frameCount(), 2000u);

  auto decoded = store.LoadClip("Sounds/float");
  ASSERT_NE(decoded, nullptr) << store.lastError();
  EXPECT_EQ(decoded->stream(), nullptr);
  ASSERT_EQ(decoded->frameCount(), longFrames);
  EXPECT_NEAR(decoded->samples()[0], 8192, 2);

  // Without a decoder no sound is read, streamed or not, as before.
  engine::ResourceStore bare(dir_.path());
  EXPECT_EQ(bare.LoadClip("Sounds/Bgm"), nullptr);
}

}  // namespace
