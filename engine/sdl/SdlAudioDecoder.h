#pragma once

#include "engine/core/Platform.h"

namespace engine {

// Sound files: WAV through SDL_LoadWAV_RW (PCM of any sample size, float, IMA and MS ADPCM,
// A-law, mu-law), converted with SDL_AudioCVT to 16-bit samples in one or two channels at the
// file's rate. Needs no SDL subsystem. A chunk claiming more than the file holds is cut to what it
// holds, as a file cut short plays what it has; samples shorter than one frame are a sound of no length.
class SdlAudioDecoder final : public AudioDecoder {
 public:
  // Longer than any sound the game ships by far; a file claiming more is refused before its
  // samples are converted.
  static constexpr std::size_t kMaxDecodedBytes = std::size_t{256} << 20;

  std::optional<AudioClip> DecodeWav(std::string name, std::span<const std::uint8_t> bytes,
                                     std::string* error) override;
};

}  // namespace engine
