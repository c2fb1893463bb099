#include "engine/sdl/SdlCodec.h"

#include <png.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>

#include "engine/core/SafeFile.h"
#include "engine/sdl/PngEncoder.h"

namespace engine {

namespace {

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, IHDR length and type, its 13 bytes of data and its CRC.
constexpr std::size_t kPngHeaderBytes = 8 + 8 + 13 + 4;
// Text, colour profiles and other side chunks are never needed this large.
constexpr png_alloc_size_t kMaxSideChunkBytes = 8u << 20;
constexpr png_uint_32 kMaxSideChunks = 256;

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

// What a file that is not a PNG seems to be, to tell someone who saved the wrong format.
std::string_view LooksLike(std::span<const std::uint8_t> bytes) {
  struct Kind {
    std::string_view prefix;
    std::string_view name;
  };
  static constexpr Kind kKinds[] = {
      {"BM", "a BMP image"},    {"/* XPM */", "an XPM image"}, {"gimp xcf", "a GIMP XCF image"},
      {"<svg", "an SVG image"}, {"<?xml", "an XML document"},  {"\xff\xd8\xff", "a JPEG image"},
      {"GIF8", "a GIF image"},
  };
  for (const Kind& kind : kKinds)
    if (StartsWith(bytes, kind.prefix)) return kind.name;
  return {};
}

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Judges the signature and the header's size before libpng sees the file, so that nothing is
// allocated for an image the game would refuse anyway. Returns the fault, or "" if none.
std::string CheckPngHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return "the file is empty";
  if (bytes.size() < sizeof kPngSignature || std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0) {
    std::string fault = "not a PNG file (it does not start with the PNG signature)";
    if (std::string_view kind = LooksLike(bytes); !kind.empty()) fault += "; it looks like " + std::string(kind);
    return fault;
  }
  if (bytes.size() < kPngHeaderBytes) return "the file ends inside the PNG header (truncated)";
  const std::uint8_t* ihdr = bytes.data() + 8;
  if (BigEndian32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0)
    return "the PNG header chunk (IHDR) is missing or malformed";
  const std::uint64_t width = BigEndian32(ihdr + 8);
  const std::uint64_t height = BigEndian32(ihdr + 12);
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width == 0 || height == 0) return "the PNG header gives a " + size + " image, which holds no pixels";
  constexpr auto side = static_cast<std::uint64_t>(SdlCodec::kMaxImageSide);
  if (width > side || height > side)
    return "the image is " + size + " pixels, larger than the " + std::to_string(side) + " x " + std::to_string(side) +
           " an image may be";
  if (width * height > SdlCodec::kMaxImagePixels)
    return "the image is " + size + " pixels, more than the " + std::to_string(SdlCodec::kMaxImagePixels >> 20) +
           " Mpixel an image may hold";
  return {};
}

// libpng reports faults by longjmp; this is what it reads from and where it leaves its message.
struct PngInput {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
  char fault[160] = {};
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* input = static_cast<PngInput*>(png_get_error_ptr(png));
  std::snprintf(input->fault, sizeof input->fault, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}  // a damaged side chunk is skipped, not told

void ReadPngBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
  if (count > input->bytes.size() - input->offset) png_error(png, "the file ends early (truncated)");
  std::memcpy(out, input->bytes.data() + input->offset, count);
  input->offset += count;
}

// Decodes into `out`, which lives in the caller: a longjmp back to the setjmp here must not
// skip a destructor, so this frame holds nothing but plain values.
bool ReadPng(png_structp png, png_infop info, PngInput& input, Bitmap& out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &input, ReadPngBytes);
  // The header was judged already; these hold libpng to the same bounds in case of doubt.
  png_set_user_limits(png, SdlCodec::kMaxImageSide, SdlCodec::kMaxImageSide);
  png_set_chunk_malloc_max(png, kMaxSideChunkBytes);
  png_set_chunk_cache_max(png, kMaxSideChunks);
  png_read_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int colorType = png_get_color_type(png, info);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
  const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (hasTransparency) png_set_tRNS_to_alpha(png);
  if (png_get_bit_depth(png, info) == 16) png_set_scale_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (!(colorType & PNG_COLOR_MASK_ALPHA) && !hasTransparency) png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) png_error(png, "unexpected pixel layout");

  out = Bitmap(static_cast<int>(width), static_cast<int>(height));
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, out.At(0, static_cast<int>(y)), nullptr);
  png_read_end(png, nullptr);
  return true;
}

// One picture decoded later: queued, being decoded (by a worker or by the one who asked), or done.
struct LaterDecode {
  enum class Stage { Queued, Decoding, Done };
  std::mutex mutex;
  std::condition_variable done;
  Stage stage = Stage::Queued;
  std::string bytes;
  std::optional<Bitmap> bitmap;
  std::string error;

  // Decodes here if no one has started; false if someone has.
  bool DecodeIfQueued(SdlCodec& codec) {
    {
      std::lock_guard lock(mutex);
      if (stage != Stage::Queued) return false;
      stage = Stage::Decoding;
    }
    std::string why;
    std::optional<Bitmap> result =
        codec.Decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &why);
    {
      std::lock_guard lock(mutex);
      bitmap = std::move(result);
      error = std::move(why);
      std::string().swap(bytes);
      stage = Stage::Done;
    }
    done.notify_all();
    return true;
  }
};

class PendingPng final : public PendingImage {
 public:
  PendingPng(std::shared_ptr<LaterDecode> decode, SdlCodec& codec) : decode_(std::move(decode)), codec_(codec) {}
  std::optional<Bitmap> Take(std::string* error) override {
    decode_->DecodeIfQueued(codec_);
    std::unique_lock lock(decode_->mutex);
    decode_->done.wait(lock, [&] { return decode_->stage == LaterDecode::Stage::Done; });
    if (!decode_->bitmap) SetError(error, decode_->error);
    return std::move(decode_->bitmap);
  }

 private:
  std::shared_ptr<LaterDecode> decode_;
  SdlCodec& codec_;
};

}  // namespace

SdlCodec::SdlCodec() = default;

SdlCodec::SdlCodec(int decodeThreads) {
  if (decodeThreads > 0) workers_ = std::make_unique<WorkerPool>(decodeThreads);
}

SdlCodec::~SdlCodec() = default;

std::optional<std::pair<int, int>> SdlCodec::ReadSize(std::span<const std::uint8_t> bytes, std::string* error) {
  if (std::string fault = CheckPngHeader(bytes); !fault.empty()) {
    SetError(error, std::move(fault));
    return std::nullopt;
  }
  return std::pair{static_cast<int>(BigEndian32(bytes.data() + 16)), static_cast<int>(BigEndian32(bytes.data() + 20))};
}

std::unique_ptr<PendingImage> SdlCodec::DecodeLater(std::string bytes) {
  if (!workers_) return nullptr;
  auto decode = std::make_shared<LaterDecode>();
  decode->bytes = std::move(bytes);
  // A job the pool drops unrun, at its end, leaves the picture queued: Take decodes it then.
  workers_->Post([decode, this] { decode->DecodeIfQueued(*this); });
  return std::make_unique<PendingPng>(std::move(decode), *this);
}

std::optional<Bitmap> SdlCodec::Decode(std::span<const std::uint8_t> bytes, std::string* error) {
  if (std::string fault = CheckPngHeader(bytes); !fault.empty()) {
    SetError(error, std::move(fault));
    return std::nullopt;
  }
  PngInput input{bytes};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(png ? &png : nullptr, nullptr, nullptr);
    SetError(error, "cannot start the PNG decoder");
    return std::nullopt;
  }
  Bitmap bitmap;
  bool read = false;
  try {
    read = ReadPng(png, info, input, bitmap);
  } catch (const std::bad_alloc&) {
    std::snprintf(input.fault, sizeof input.fault, "not enough memory for the pixels");
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!read) {
    SetError(error, std::string("damaged PNG file: ") + (input.fault[0] ? input.fault : "unknown fault"));
    return std::nullopt;
  }
  return bitmap;
}

bool SdlCodec::WritePng(const Bitmap& bitmap, const std::filesystem::path& file, std::string* error) {
  // Encoded in memory, then written by the one file writer that never follows a planted link
  // nor leaves a half-written file under the name.
  std::string why;
  const std::optional<std::string> bytes = EncodePng(bitmap, &why);
  if (!bytes) {
    SetError(error, "cannot write " + file.string() + ": " + why);
    return false;
  }
  if (auto failure = WriteFileAtomicallyNoFollow(file, *bytes)) {
    SetError(error, "cannot write " + file.string() + ": " + failure->message);
    return false;
  }
  return true;
}

}  // namespace engine
