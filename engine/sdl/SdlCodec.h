#pragma once

#include "engine/core/Platform.h"

namespace engine {

// Image files: decodes PNG, and only PNG, into RGBA8 bitmaps through libpng, and writes PNG
// files quickly (see PngEncoder.h). Needs no SDL subsystem; both may run on any thread.
//
// Decoding reads the header first and refuses an image wider or taller than kMaxImageSide or
// holding more than kMaxImagePixels before it allocates anything for the pixels, so a hostile
// or mistaken file costs a message, not the machine's memory.
class SdlCodec final : public ImageCodec {
 public:
  static constexpr int kMaxImageSide = 8192;
  // 128 MB of RGBA; the largest picture the game ships is near 1.3 Mpixel.
  static constexpr std::uint64_t kMaxImagePixels = std::uint64_t{32} << 20;

  std::optional<Bitmap> Decode(std::span<const std::uint8_t> bytes, std::string* error) override;
  // Writes a temporary file beside `file` and renames it over `file`, so a failed write leaves
  // no broken file; creates missing parent folders.
  bool WritePng(const Bitmap& bitmap, const std::filesystem::path& file, std::string* error) override;
};

}  // namespace engine
