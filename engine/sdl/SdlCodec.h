#pragma once

#include <memory>

#include "engine/core/Platform.h"
#include "engine/sdl/WorkerPool.h"

namespace engine {

// Image files: decodes PNG, and only PNG, into RGBA8 bitmaps through libpng, and writes PNG
// files quickly (see PngEncoder.h). Needs no SDL subsystem; both may run on any thread.
//
// Decoding reads the header first and refuses an image wider or taller than kMaxImageSide or
// holding more than kMaxImagePixels before it allocates anything for the pixels, so a hostile
// or mistaken file costs a message, not the machine's memory.
//
// Made with decode threads, it also decodes later (see ImageCodec::DecodeLater) on those threads;
// a picture asked for before a thread took it up is decoded by the one asking, not waited for.
class SdlCodec final : public ImageCodec {
 public:
  static constexpr int kMaxImageSide = 8192;
  // 128 MB of RGBA; the largest picture the game ships is near 1.3 Mpixel.
  static constexpr std::uint64_t kMaxImagePixels = std::uint64_t{32} << 20;

  // No threads: every decode happens in the call that asks for it.
  SdlCodec();
  explicit SdlCodec(int decodeThreads);
  ~SdlCodec() override;

  std::optional<Bitmap> Decode(std::span<const std::uint8_t> bytes, std::string* error) override;
  bool decodesLater() const override { return workers_ != nullptr; }
  std::optional<std::pair<int, int>> ReadSize(std::span<const std::uint8_t> bytes, std::string* error) override;
  std::unique_ptr<PendingImage> DecodeLater(std::string bytes) override;
  // Writes a temporary file beside `file` and renames it over `file`, so a failed write leaves
  // no broken file; creates missing parent folders.
  bool WritePng(const Bitmap& bitmap, const std::filesystem::path& file, std::string* error) override;

 private:
  // Last, so the threads are joined before anything they use goes.
  std::unique_ptr<WorkerPool> workers_;
};

}  // namespace engine
