/*
 * Tests SdlAudioDecoder on WAV files built in memory, both directly through DecodeWav and through
 * a ResourceStore reading a temporary folder. The helpers at the top assemble a file as a string,
 * Claiming then falsifies its sizes, and Bytes turns it into what DecodeWav takes. The tests cover
 * sample conversion, folding to stereo, refusals with a reason, and files holding less than they
 * claim. For the last, LargestSdlRequest swaps SDL's process-wide memory functions to see how much
 * is asked for.
 */
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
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
  // The data chunk is put together by hand so that an odd or partial length stays exactly as
  // given, with the size field matching it.
  std::string samples = "data";
  Put32(samples, static_cast<std::uint32_t>(data.size()));
  return Riff(Chunk("fmt ", Format(format, channels, bits, rate)) + samples + data);
}

// The cast keeps the bit pattern of negative samples: -1000 is written as 64536.
std::string Samples16(const std::vector<std::int16_t>& v) {
  std::string s;
  for (std::int16_t x : v) Put16(s, static_cast<std::uint16_t>(x));
  return s;
}
std::string SamplesFloat(const std::vector<float>& v) {
  // Four bytes per float, copied as they lie in memory.
  std::string s(v.size() * 4, '\0');
  std::memcpy(s.data(), v.data(), s.size());
  return s;
}

// `wav`, a file of the one data chunk Wav makes, with that chunk and the file claiming `claimed`
// bytes of samples, however many follow.
std::string Claiming(std::uint32_t claimed, std::string wav) {
  // Both replacements swap four bytes for four, so the file's length stays the same and only its
  // claims change.
  std::string size;
  Put32(size, claimed);
  // The search starts at 12, past the RIFF tag, the file size and the WAVE tag; the size field
  // follows the four letters found.
  wav.replace(wav.find("data", 12) + 4, 4, size);
  std::string riff;
  // The file size counts 36 bytes besides the samples: 4 for WAVE, 24 for the format chunk and 8
  // for the data chunk's header. A claim of 404 gives 440, while 0xFFFFFFF0 would wrap round and
  // is held at 0xFFFFFFFF.
  Put32(riff, claimed > 0xFFFFFFFFu - 36 ? 0xFFFFFFFFu : claimed + 36);
  wav.replace(4, 4, riff);
  return wav;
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
  // 8-bit samples are unsigned around 0x80, so 0xff becomes (255 - 128) * 256 = 32512 and 0
  // becomes -32768. The explicit length of 3 keeps the final zero byte, which would otherwise end
  // the literal.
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
    // Has to stop the test on a mismatch, because the loop below indexes both vectors by the
    // expected size.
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
  // Frames are counted per channel set, so 400 samples in four channels are 100 frames before and
  // after folding.
  EXPECT_EQ(clip->frameCount(), 100u) << "got " << clip->frameCount() << " frames";
}

struct Damaged {
  const char* name;
  std::string file;
};

TEST(SdlAudioDecoder, RefusesDamagedFilesWithAReason) {
  const std::string good = Wav(kPcm, 1, 44100, 16, Samples16({1, 2, 3, 4}));
  // Most rows spoil one thing in an otherwise well-formed file: NotRiff changes just the first
  // four letters, and HeaderOnly stops after 20 bytes, where the format chunk's header ends and
  // its contents should begin.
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
  // The name is given without its extension, yet the error must contain the file's full name. The
  // same store then loads a good sound, so one failure must not spoil later loads.
  EXPECT_EQ(store.LoadClip("Sounds/bad"), nullptr);
  EXPECT_NE(store.lastError().find("bad.wav"), std::string::npos) << store.lastError();
  auto clip = store.LoadClip("Sounds/good");
  ASSERT_NE(clip, nullptr) << store.lastError();
  EXPECT_EQ(clip->frameCount(), 3u);
}

// The largest block SDL is asked for while it lives; SDL's own allocator does the work.
class LargestSdlRequest {
 public:
  // The real functions are saved before the hooks go in, as the hooks call them. Only one object
  // may live at a time: a second would save Malloc as malloc_, and Malloc would then call itself
  // without end.
  LargestSdlRequest() {
    SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
    largest_ = 0;
    // The free function stays SDL's own, so blocks made before, during or after this object's life
    // can be released at any time.
    SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, free_);
  }
  ~LargestSdlRequest() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
  // A copy's destructor would take the hooks out while the first object still counted on them.
  LargestSdlRequest(const LargestSdlRequest&) = delete;
  LargestSdlRequest& operator=(const LargestSdlRequest&) = delete;
  static std::size_t largest() { return largest_; }

 private:
  static void Note(std::size_t bytes) {
    std::size_t seen = largest_;
    // Raises the maximum without a lock. When another thread got in first, the failed exchange
    // reloads seen, and the loop ends if that value is already as large.
    while (bytes > seen && !largest_.compare_exchange_weak(seen, bytes)) {}
  }
  static void* Malloc(std::size_t size) {
    Note(size);
    return malloc_(size);
  }
  static void* Calloc(std::size_t count, std::size_t size) {
    Note(count * size);
    return calloc_(count, size);
  }
  static void* Realloc(void* p, std::size_t size) {
    Note(size);
    return realloc_(p, size);
  }
  // Static because SDL calls plain functions that carry no object.
  static inline SDL_malloc_func malloc_ = nullptr;
  static inline SDL_calloc_func calloc_ = nullptr;
  static inline SDL_realloc_func realloc_ = nullptr;
  static inline SDL_free_func free_ = nullptr;
  static inline std::atomic<std::size_t> largest_ = 0;
};

// A WAV one frame short or cut short is still a sound: what it holds, which may be nothing.
TEST(SdlAudioDecoder, ASoundShorterThanItClaimsPlaysWhatItHoldsAndAsksForNoMore) {
  struct Case {
    const char* name;
    std::string file;
    int channels;
    std::size_t frames;
  };
  // A stereo effect whose data is half a frame, after a tag chunk: 138 bytes in all.
  const std::string effect = Riff(Chunk("LIST", std::string(84, 't')) + Chunk("fmt ", Format(kPcm, 2, 16)) +
                                  Chunk("data", std::string("\1\2", 2)));
  // Only whole frames count: two bytes of a four-byte stereo frame give 0 frames, and 16340 bytes
  // give 4085. The last row claims 404 bytes but holds 400, hence 100 frames.
  const Case cases[] = {
      {"the 138-byte effect", effect, 2, 0},
      {"half a 16-bit stereo frame", Wav(kPcm, 2, 44100, 16, std::string("\1\2", 2)), 2, 0},
      {"three bytes of a 16-bit stereo frame", Wav(kPcm, 2, 44100, 16, std::string("\1\2\3", 3)), 2, 0},
      {"half a float frame, converted", Wav(kFloat, 1, 44100, 32, std::string("\0\0", 2)), 1, 0},
      {"an empty data chunk", Wav(kPcm, 1, 44100, 16, ""), 1, 0},
      {"16 KB claiming 4 GB",
       Claiming(0xFFFFFFF0u, Wav(kPcm, 2, 44100, 16, Samples16(std::vector<std::int16_t>(8170, 9)))), 2, 4085},
      {"float claiming 4 GB",
       Claiming(0xFFFFFFF0u, Wav(kFloat, 1, 44100, 32, SamplesFloat(std::vector<float>(1000, .5f)))), 1, 1000},
      {"claiming one frame more",
       Claiming(4 * 101, Wav(kPcm, 2, 44100, 16, Samples16(std::vector<std::int16_t>(200, 9)))), 2, 100},
  };
  ASSERT_EQ(cases[0].file.size(), 138u);
  engine::SdlAudioDecoder decoder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    // Made anew for each case, which sets the maximum back to zero.
    LargestSdlRequest requests;
    auto clip = decoder.DecodeWav(c.name, Bytes(c.file), &why);
    // Reports and moves on, so one refusal neither hides the remaining cases nor leads to a null
    // clip being used.
    if (!clip) {
      ADD_FAILURE() << "expected a sound, got the refusal \"" << why << "\"";
      continue;
    }
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frameCount(), c.frames) << "expected " << c.frames << " frames, got " << clip->frameCount();
    EXPECT_EQ(clip->samples().size(), c.frames * static_cast<std::size_t>(c.channels));
    // Float samples convert to half their bytes, in a buffer of the file's size at most.
    EXPECT_LE(requests.largest(), std::max<std::size_t>(c.file.size(), 4096))
        << "expected SDL asked for no more than the file's " << c.file.size() << " bytes, got " << requests.largest();
  }
}

// The browser build's Ogg Vorbis copy of a sound: the desktop reads the WAV beside it, and
// refuses one alone, naming the file and saying why.
TEST(SdlAudioDecoder, TheStoreReadsTheWavBesideAnOggAndRefusesAnOggAloneByName) {
  testing_support::TempDir dir;
  dir.Write("Sounds/alone.ogg", std::string("OggS\0\2", 6));
  // Six bytes hold no sound, so the three frames expected from this name can only come from the
  // WAV.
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
