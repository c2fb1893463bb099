#include "engine/sdl/SdlAudioDecoder.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace engine {

namespace {

struct WavFree {
  void operator()(Uint8* buffer) const { SDL_FreeWAV(buffer); }
};

std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16 |
         static_cast<std::uint32_t>(p[3]) << 24;
}
void PutLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The file with every chunk that claims more bytes than follow it cut to those that do, or
// nothing when none does. SDL allocates a chunk at its declared size before reading it, so a
// small file claiming a 4 GB data chunk would ask for 4 GB; cut, it plays what it holds.
std::optional<std::vector<std::uint8_t>> ClampChunks(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> cut;
  auto clamp = [&](std::size_t field, std::uint64_t held) {
    if (!cut) cut.emplace(bytes.begin(), bytes.end());
    PutLe32(cut->data() + field, static_cast<std::uint32_t>(held));
  };
  if (Le32(bytes.data() + 4) > bytes.size() - 8) clamp(4, bytes.size() - 8);
  for (std::uint64_t at = 12; at + 8 <= bytes.size();) {
    const std::uint64_t size = Le32(bytes.data() + at + 4), body = at + 8;
    if (size > bytes.size() - body) {
      clamp(static_cast<std::size_t>(at + 4), bytes.size() - body);
      break;
    }
    at = body + size + (size & 1);
  }
  return cut;
}

}  // namespace

std::optional<AudioClip> SdlAudioDecoder::DecodeWav(std::string name, std::span<const std::uint8_t> bytes,
                                                    std::string* error) {
  auto fail = [&](std::string why) -> std::optional<AudioClip> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return fail("file too large");
  const std::optional<std::vector<std::uint8_t>> cut = ClampChunks(bytes);
  if (cut) bytes = *cut;
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!stream) return fail(SDL_GetError());
  SDL_AudioSpec wav{};
  Uint8* raw = nullptr;
  Uint32 length = 0;
  // Closes the stream whatever the outcome (freesrc = 1).
  if (!SDL_LoadWAV_RW(stream, 1, &wav, &raw, &length))
    return fail(std::string("not a readable WAV file (") + SDL_GetError() + ")");
  std::unique_ptr<Uint8, WavFree> pcm(raw);
  if (wav.channels < 1 || wav.freq <= 0) return fail("no channels or no sample rate");
  const Uint8 channels = wav.channels > 2 ? 2 : wav.channels;
  // Too short to hold one frame: a sound of no length, as the mixer plays it, and nothing to copy
  // (SDL may give no buffer at all).
  const std::size_t frameBytes = static_cast<std::size_t>(wav.channels) * (SDL_AUDIO_BITSIZE(wav.format) / 8);
  if (!pcm || length < frameBytes) return AudioClip(std::move(name), wav.freq, channels, {});

  SDL_AudioCVT cvt;
  const int built = SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, channels, wav.freq);
  if (built < 0) return fail(std::string("cannot convert its samples (") + SDL_GetError() + ")");
  std::vector<std::int16_t> samples;
  if (built == 0) {
    samples.resize(length / sizeof(std::int16_t));
    std::memcpy(samples.data(), pcm.get(), samples.size() * sizeof(std::int16_t));
  } else {
    const std::size_t room = static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult);
    if (room > kMaxDecodedBytes)
      return fail("too long: more than " + std::to_string(kMaxDecodedBytes >> 20) + " MB decoded");
    std::vector<Uint8> work(room);
    std::memcpy(work.data(), pcm.get(), length);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) != 0) return fail(std::string("cannot convert its samples (") + SDL_GetError() + ")");
    samples.resize(static_cast<std::size_t>(cvt.len_cvt) / sizeof(std::int16_t));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(std::int16_t));
  }
  // A trailing half frame is no sound.
  samples.resize(samples.size() - samples.size() % channels);
  return AudioClip(std::move(name), wav.freq, channels, std::move(samples));
}

}  // namespace engine
