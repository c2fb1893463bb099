#include "engine/core/AudioClip.h"

#include <cstring>

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {}

namespace {
std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

std::optional<AudioClip> AudioClip::FromWav(std::string name, std::span<const std::uint8_t> bytes, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<AudioClip> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return fail("not a RIFF/WAVE file");
  int channels = 0, rate = 0, bits = 0;
  bool haveFormat = false;
  std::size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + pos;
    std::uint32_t size = U32(chunk + 4);
    std::size_t body = pos + 8;
    if (size > bytes.size() - body) return fail("chunk runs past the end of the file");
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) return fail("format chunk too short");
      if (U16(bytes.data() + body) != 1) return fail("only uncompressed PCM is supported");
      channels = U16(bytes.data() + body + 2);
      rate = static_cast<int>(U32(bytes.data() + body + 4));
      bits = U16(bytes.data() + body + 14);
      if (channels < 1 || channels > 2 || rate <= 0 || (bits != 8 && bits != 16))
        return fail("unsupported channel count, rate or sample size (mono/stereo, 8 or 16 bit)");
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return fail("data chunk before format chunk");
      std::vector<std::int16_t> samples;
      const std::uint8_t* d = bytes.data() + body;
      if (bits == 16) {
        samples.resize(size / 2);
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(U16(d + 2 * i));
      } else {
        samples.resize(size);
        for (std::size_t i = 0; i < size; ++i) samples[i] = static_cast<std::int16_t>((d[i] - 128) << 8);
      }
      return AudioClip(std::move(name), rate, channels, std::move(samples));
    }
    pos = body + size + (size & 1);
  }
  return fail("no data chunk");
}

}  // namespace engine
