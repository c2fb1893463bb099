#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ResourceStore.h"
#include "engine/sdl/SdlAudioDecoder.h"
#include "support/TempDir.h"
#include "support/WavBytes.h"

namespace {

using testing_support::Chunk;
using testing_support::Format;
using testing_support::Put16;
using testing_support::Put32;
using testing_support::Riff;

// A WAV file of one format chunk and one data chunk, the data left unpadded.
std::string Wav(std::uint16_t format, int channels, int rate, int bits, const std::string& data) {
  std::string samples = "data";
  Put32(samples, static_cast<std::uint32_t>(data.size()));
  return Riff(Chunk("fmt ", Format(format, channels, bits, rate)) + samples + data);
}

std::string Samples16(const std::vector<std::int16_t>& v) {
  std::string s;
  for (std::int16_t x : v) Put16(s, static_cast<std::uint16_t>(x));
  return s;
}
std::string SamplesFloat(const std::vector<float>& v) {
  std::string s(v.size() * 4, '\0');
  std::memcpy(s.data(), v.data(), s.size());
  return s;
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;

struct Readable {
  const char* name;
  std::string file;
  int rate;
  int channels;
  std::vector<std::int16_t> samples;
};

TEST(SdlAudioDecoder, ReadsEachSampleFormatInto16BitAtTheFilesRate) {
  const Readable cases[] = {
      {"Pcm16Stereo",
       Wav(kPcm, 2, 44100, 16, Samples16({1000, -1000, 32767, -32768})),
       44100,
       2,
       {1000, -1000, 32767, -32768}},
      {"Pcm8Mono", Wav(kPcm, 1, 22050, 8, std::string("\x80\xff\x00", 3)), 22050, 1, {0, 32512, -32768}},
      {"FloatMono", Wav(kFloat, 1, 48000, 32, SamplesFloat({0.f, 0.5f, -1.f})), 48000, 1, {0, 16383, -32767}},
  };
  engine::SdlAudioDecoder decoder;
  for (const Readable& c : cases) {
    std::string why;
    auto clip = decoder.DecodeWav(c.name, Bytes(c.file), &why);
    ASSERT_TRUE(clip) << c.name << ": " << why;
    EXPECT_EQ(clip->name(), c.name);
    EXPECT_EQ(clip->sampleRate(), c.rate) << c.name;
    EXPECT_EQ(clip->channels(), c.channels) << c.name;
    ASSERT_EQ(clip->samples().size(), c.samples.size()) << c.name;
    for (std::size_t i = 0; i < c.samples.size(); ++i)
      EXPECT_NEAR(clip->samples()[i], c.samples[i], 2) << c.name << " sample " << i;
  }
}

TEST(SdlAudioDecoder, FoldsMoreThanTwoChannelsIntoStereo) {
  std::vector<std::int16_t> quad(4 * 100, 8000);
  engine::SdlAudioDecoder decoder;
  std::string why;
  auto clip = decoder.DecodeWav("quad", Bytes(Wav(kPcm, 4, 44100, 16, Samples16(quad))), &why);
  ASSERT_TRUE(clip) << why;
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frameCount(), 100u) << "got " << clip->frameCount() << " frames";
}

struct Damaged {
  const char* name;
  std::string file;
};

TEST(SdlAudioDecoder, RefusesDamagedFilesWithAReason) {
  const std::string good = Wav(kPcm, 1, 44100, 16, Samples16({1, 2, 3, 4}));
  const Damaged cases[] = {
      {"Empty", ""},
      {"NotRiff", "OggS" + good.substr(4)},
      {"NoFormatChunk", std::string("RIFF\x04\x00\x00\x00WAVEjunk", 16)},
      {"HeaderOnly", good.substr(0, 20)},
      {"UnknownEncoding", Wav(0x55, 1, 44100, 16, Samples16({1, 2}))},
      {"NoChannels", Wav(kPcm, 0, 44100, 16, Samples16({1, 2}))},
  };
  engine::SdlAudioDecoder decoder;
  for (const Damaged& c : cases) {
    std::string why;
    EXPECT_FALSE(decoder.DecodeWav(c.name, Bytes(c.file), &why)) << c.name << ": expected a refusal";
    EXPECT_FALSE(why.empty()) << c.name << ": expected a reason";
  }
}

TEST(SdlAudioDecoder, ABrokenSoundInTheStoreIsReportedByFileName) {
  testing_support::TempDir dir;
  dir.Write("Sounds/bad.wav", std::string("RIFF\x04\x00\x00\x00WAVEjunk", 16));
  dir.Write("Sounds/good.wav", Wav(kPcm, 1, 44100, 16, Samples16({1, 2, 3})));
  engine::SdlAudioDecoder decoder;
  engine::ResourceStore store(dir.path());
  store.SetAudioDecoder(&decoder);
  EXPECT_EQ(store.LoadClip("Sounds/bad"), nullptr);
  EXPECT_NE(store.lastError().find("bad.wav"), std::string::npos) << store.lastError();
  auto clip = store.LoadClip("Sounds/good");
  ASSERT_NE(clip, nullptr) << store.lastError();
  EXPECT_EQ(clip->frameCount(), 3u);
}

// The browser build's Ogg Vorbis copy of a sound: the desktop reads the WAV beside it, and
// refuses one alone, naming the file and saying why.
TEST(SdlAudioDecoder, TheStoreReadsTheWavBesideAnOggAndRefusesAnOggAloneByName) {
  testing_support::TempDir dir;
  dir.Write("Sounds/alone.ogg", std::string("OggS\0\2", 6));
  dir.Write("Sounds/both.ogg", std::string("OggS\0\2", 6));
  dir.Write("Sounds/both.wav", Wav(kPcm, 1, 44100, 16, Samples16({1, 2, 3})));
  engine::SdlAudioDecoder decoder;
  engine::ResourceStore store(dir.path());
  store.SetAudioDecoder(&decoder);
  auto clip = store.LoadClip("Sounds/both");
  ASSERT_NE(clip, nullptr) << store.lastError();
  EXPECT_EQ(clip->frameCount(), 3u);
  EXPECT_EQ(store.LoadClip("Sounds/alone"), nullptr);
  EXPECT_NE(store.lastError().find("alone.ogg"), std::string::npos) << store.lastError();
  EXPECT_NE(store.lastError().find("Ogg Vorbis"), std::string::npos) << store.lastError();
}

}  // namespace
