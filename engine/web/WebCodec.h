#pragma once

#include "engine/core/Platform.h"

namespace engine {

// PNG and JPEG reading, and PNG writing, inside WebAssembly with stb_image and stb_image_write
// (Debian's libstb-dev). The browser's own decoders only answer asynchronously, and ImageCodec::Decode
// answers at once: a board's pictures are read in the frame that shows them.
class WebCodec final : public ImageCodec {
 public:
  // Pictures larger than this on a side are refused before their pixels are allocated.
  static constexpr int kMaxSide = 8192;

  std::optional<Bitmap> Decode(std::span<const std::uint8_t> bytes, std::string* error) override;
  std::optional<Bitmap> DecodeJpeg(std::span<const std::uint8_t> bytes, std::string* error) override;
  bool WritePng(const Bitmap& bitmap, const std::filesystem::path& file, std::string* error) override;
  // The PNG file's bytes; empty when encoding failed.
  static std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap);
};

// Reads PCM WAV files (8- or 16-bit, mono or stereo, or more channels kept as the first two),
// and the Ogg Vorbis copies the page packs of them (WebVorbis.cpp, with stb_vorbis).
class WebWavDecoder final : public AudioDecoder {
 public:
  std::optional<AudioClip> DecodeWav(std::string name, std::span<const std::uint8_t> bytes,
                                     std::string* error) override;
  std::optional<AudioClip> DecodeVorbis(std::string name, std::span<const std::uint8_t> bytes,
                                        std::string* error) override;
};

}  // namespace engine
