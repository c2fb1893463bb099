#pragma once

#include "engine/core/Platform.h"

namespace engine {

// Image files through SDL2_image: decodes PNG (and whatever else SDL2_image reads) into RGBA8
// bitmaps and writes PNG files. Needs no SDL subsystem.
class SdlCodec final : public ImageCodec {
 public:
  std::optional<Bitmap> Decode(std::span<const std::uint8_t> bytes, std::string* error) override;
  // Writes "<file>.tmp" and renames it over `file`, so a failed write leaves no broken file;
  // creates missing parent folders.
  bool WritePng(const Bitmap& bitmap, const std::filesystem::path& file, std::string* error) override;
};

}  // namespace engine
