#include "engine/sdl/SdlAudioDecoder.h"

#include <SDL.h>

#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace {

struct WavFree {
  void operator()(Uint8* buffer) const { SDL_FreeWAV(buffer); }
};

}  // namespace

std::optional<AudioClip> SdlAudioDecoder::DecodeWav(std::string name, std::span<const std::uint8_t> bytes,
                                                    std::string* error) {
  auto fail = [&](std::string why) -> std::optional<AudioClip> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return fail("file too large");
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
