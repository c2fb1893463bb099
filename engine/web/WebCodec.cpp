/*
 * Turns PNG and JPEG bytes into RGBA bitmaps, bitmaps into PNG bytes or files, and PCM WAV bytes
 * into 16-bit clips. The picture readers check the signature first, then share one path through
 * stb_image, which reads the size before it decodes the pixels. Writing a file goes through the
 * in-memory encoder, whose empty result means failure. Failed reads return nullopt, and the reason
 * is stored when the caller passed a place for it.
 */
#include "engine/web/WebCodec.h"

#include <cstring>
#include <fstream>

// stb's implementations live in this one file; its own warnings are not ours to fix.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#pragma clang diagnostic ignored "-Wshadow"
#pragma clang diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// Has to stand before the include to take effect. It is the same number as WebCodec::kMaxSide, so
// the two change together.
#define STBI_MAX_DIMENSIONS 8192
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma clang diagnostic pop

namespace engine {

namespace {
// What stb_image makes of a file that has already shown the signature of `kind`.
std::optional<Bitmap> DecodeWithStb(std::span<const std::uint8_t> bytes, const char* kind, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<Bitmap> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // stb takes the length as an int; a larger size would turn negative in the casts below.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return fail("file too large");
  int w = 0, h = 0, channels = 0;
  // Reads the header without decoding pixels, so a bad size costs no large allocation. At the
  // limit, 8192 x 8192 x 4 bytes come to 256 MiB.
  if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels))
    return fail(std::string("damaged ") + kind + " (" + stbi_failure_reason() + ")");
  if (w <= 0 || h <= 0 || w > WebCodec::kMaxSide || h > WebCodec::kMaxSide)
    return fail(std::string(kind) + " of " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than " +
                std::to_string(WebCodec::kMaxSide) + " on a side");
  // The final 4 asks for four bytes a pixel whatever the file holds; `channels` receives the
  // file's own count and must not be used to size the copy. The copy takes its length from the
  // bitmap, which has to be w * h * 4 bytes.
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  // A good header does not promise good pixels: a PNG cut off halfway gets this far.
  if (!pixels) return fail(std::string("damaged ") + kind + " (" + stbi_failure_reason() + ")");
  Bitmap bitmap(w, h);
  std::memcpy(bitmap.pixels.data(), pixels, bitmap.pixels.size());
  stbi_image_free(pixels);
  return bitmap;
}

// The length is compared first, so a short or empty file is never read past its end.
bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> signature) {
  return bytes.size() >= signature.size() && std::memcmp(bytes.data(), signature.data(), signature.size()) == 0;
}
}  // namespace

// Each format only from its own signature: stb_image would read either from a file of the other.
std::optional<Bitmap> WebCodec::Decode(std::span<const std::uint8_t> bytes, std::string* error) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!StartsWith(bytes, kPng)) {
    if (error) *error = "not a PNG file";
    return std::nullopt;
  }
  return DecodeWithStb(bytes, "PNG", error);
}

std::optional<Bitmap> WebCodec::DecodeJpeg(std::span<const std::uint8_t> bytes, std::string* error) {
  static constexpr std::uint8_t kJpeg[] = {0xff, 0xd8, 0xff};
  if (!StartsWith(bytes, kJpeg)) {
    if (error) *error = "not a JPEG file";
    return std::nullopt;
  }
  return DecodeWithStb(bytes, "JPEG", error);
}

// The bitmap's rows must be packed, four bytes a pixel with no padding, since the stride handed to
// stb is width * 4.
std::vector<std::uint8_t> WebCodec::EncodePng(const Bitmap& bitmap) {
  std::vector<std::uint8_t> out;
  // stb takes a plain function pointer, so the lambda captures nothing and finds the vector
  // through `context`. It may be called several times, hence the append.
  auto append = [](void* context, void* data, int size) {
    auto& bytes = *static_cast<std::vector<std::uint8_t>*>(context);
    bytes.insert(bytes.end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
  };
  if (bitmap.width <= 0 || bitmap.height <= 0 ||
      !stbi_write_png_to_func(append, &out, bitmap.width, bitmap.height, 4, bitmap.pixels.data(), bitmap.width * 4))
    out.clear();
  return out;
}

bool WebCodec::WritePng(const Bitmap& bitmap, const std::filesystem::path& file, std::string* error) {
  const std::vector<std::uint8_t> png = EncodePng(bitmap);
  if (png.empty()) {
    if (error) *error = "the picture could not be encoded";
    return false;
  }
  // Opened after the encoding succeeded: truncating earlier would lose an existing file to a
  // picture that cannot be encoded.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // A failed open or write leaves the stream in a failed state, so this one test covers both.
  // Without the flush, an error in the buffered bytes would surface in the destructor, unseen.
  if (!out.flush()) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

namespace {
// Built byte by byte, so `p` needs no alignment: 44 AC 00 00 gives 0xAC44, 44100. The casts keep a
// top byte of 128 or more from shifting into an int's sign.
std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16 |
         static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
}  // namespace

// Walks the chunks to collect the format and the samples' span, then converts once the walk is
// over, so the two chunks may come in either order. Unknown chunks are skipped. Without a data
// chunk the clip has no frames, which is not an error.
std::optional<AudioClip> WebWavDecoder::DecodeWav(std::string name, std::span<const std::uint8_t> bytes,
                                                  std::string* error) {
  auto fail = [&](std::string why) -> std::optional<AudioClip> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return fail("not a readable WAV file (no RIFF/WAVE header)");
  int channels = 0, rate = 0, bits = 0;
  std::span<const std::uint8_t> data;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint32_t size = Le32(&bytes[at + 4]);
    // The loop's condition keeps this subtraction from going below zero. Adding `size` to `at`
    // instead could wrap where size_t has 32 bits.
    if (size > bytes.size() - at - 8) return fail("not a readable WAV file (a chunk runs past the end)");
    const std::uint8_t* body = &bytes[at + 8];
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
      if (size < 16) return fail("not a readable WAV file (short format chunk)");
      if (Le16(body) != 1) return fail("not PCM: only uncompressed WAV files are read");
      channels = Le16(body + 2);
      rate = static_cast<int>(Le32(body + 4));
      bits = Le16(body + 14);
    } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
      data = bytes.subspan(at + 8, size);
    }
    // Chunks are padded to even lengths: one of 5 bytes moves `at` by 8 + 5 + 1 = 14. If the last
    // pad byte is absent, `at` lands past the end and the loop stops.
    at += 8 + size + (size & 1);
  }
  // Also catches a file with no format chunk, whose values are still zero, and a rate too large
  // for an int, which came out negative.
  if (channels < 1 || rate <= 0) return fail("no channels or no sample rate");
  // With at least one channel and 8 or 16 bits, the frame size below cannot be zero, so the
  // division holds.
  if (bits != 8 && bits != 16) return fail("samples of " + std::to_string(bits) + " bits: only 8 or 16 are read");
  const int kept = channels > 2 ? 2 : channels;
  const std::size_t frameBytes = static_cast<std::size_t>(channels) * (bits / 8);
  // Rounds down, dropping a partial last frame: 10 bytes of 4-byte frames give 2.
  const std::size_t frames = data.size() / frameBytes;
  std::vector<std::int16_t> samples;
  samples.reserve(frames * kept);
  for (std::size_t f = 0; f < frames; ++f)
    for (int c = 0; c < kept; ++c) {
      // Steps by the whole frame, so the channels not kept are passed over: with six 16-bit
      // channels, frames lie 12 bytes apart and offsets 0 and 2 are read.
      const std::uint8_t* s = data.data() + f * frameBytes + static_cast<std::size_t>(c) * (bits / 8);
      // 8-bit samples are unsigned around 128, 16-bit ones signed: 0 becomes -32768, 128 becomes 0
      // and 255 becomes 32512.
      samples.push_back(bits == 8 ? static_cast<std::int16_t>((s[0] - 128) << 8) : static_cast<std::int16_t>(Le16(s)));
    }
  return AudioClip(std::move(name), rate, kept, std::move(samples));
}

}  // namespace engine
