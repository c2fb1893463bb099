/*
 * Decodes a whole Ogg Vorbis file held in memory into an AudioClip of 16-bit samples, with
 * stb_vorbis compiled into this unit. The bytes are checked before the call and the result after
 * it. The decoder allocates the sample buffer with malloc, so every way out after the call frees
 * it.
 */
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/web/WebCodec.h"

// stb_vorbis's implementation lives in this one file; its own warnings are not ours to fix.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wunused-parameter"
#pragma clang diagnostic ignored "-Wunused-variable"
#pragma clang diagnostic ignored "-Wunused-value"
#pragma clang diagnostic ignored "-Wshadow"
#pragma clang diagnostic ignored "-Wsign-compare"
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#pragma clang diagnostic ignored "-Wimplicit-fallthrough"
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>
#pragma clang diagnostic pop

namespace engine {

std::optional<AudioClip> WebWavDecoder::DecodeVorbis(std::string name, std::span<const std::uint8_t> bytes,
                                                     std::string* error) {
  auto fail = [&](std::string why) -> std::optional<AudioClip> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  static constexpr char kOgg[] = {'O', 'g', 'g', 'S'};
  if (bytes.size() < sizeof kOgg || std::memcmp(bytes.data(), kOgg, sizeof kOgg) != 0)
    return fail("not an Ogg file (it does not start with \"OggS\")");
  // stb_vorbis takes the length as an int; a larger size would not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return fail("file too large");
  int channels = 0, rate = 0;
  short* decoded = nullptr;
  const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &decoded);
  // free accepts null, so one branch serves both a negative count and a missing buffer.
  if (frames < 0 || !decoded) {
    std::free(decoded);
    return fail("damaged Ogg Vorbis stream");
  }
  if (channels < 1 || rate <= 0) {
    std::free(decoded);
    return fail("no channels or no sample rate");
  }
  // As the WAV reader does: more than two channels are kept as the first two.
  const int kept = channels > 2 ? 2 : channels;
  std::vector<std::int16_t> samples;
  samples.reserve(static_cast<std::size_t>(frames) * kept);
  // The samples are interleaved, so the step is the stream's channel count, not the kept one: with
  // 6 channels, frame 2 gives samples 12 and 13.
  for (std::size_t f = 0; f < static_cast<std::size_t>(frames); ++f)
    for (int c = 0; c < kept; ++c) samples.push_back(decoded[f * channels + c]);
  std::free(decoded);
  return AudioClip(std::move(name), rate, kept, std::move(samples));
}

}  // namespace engine
