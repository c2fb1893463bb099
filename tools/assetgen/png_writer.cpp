#include "png_writer.h"

#include "image.h"

#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// From 10 up, libdeflate searches for the shortest encoding rather than the first good match:
// the pictures come out a tenth smaller than with zlib's default level and a twentieth smaller
// than with its best, which took longer. 12 saves little more and takes half as long again.
constexpr int kDeflateLevel = 10;

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

uint32_t readBe32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void appendBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// The PNG libpng wrote, its rows filtered but stored uncompressed, with the image data
// deflated again by libdeflate into one IDAT chunk in place of libpng's.
std::vector<uint8_t> recompressed(const std::vector<uint8_t>& png, size_t rawSize) {
  constexpr size_t kSignature = 8;
  std::vector<uint8_t> stream;
  std::vector<uint8_t> out(png.begin(), png.begin() + kSignature);
  size_t idatAt = 0;
  for (size_t at = kSignature; at + 12 <= png.size();) {
    const size_t length = readBe32(&png[at]);
    const size_t end = at + 12 + length;
    if (end > png.size()) throw std::runtime_error("png: libpng wrote a truncated chunk");
    if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) {
      if (idatAt == 0) idatAt = out.size();
      stream.insert(stream.end(), png.begin() + long(at + 8), png.begin() + long(at + 8 + length));
    } else {
      out.insert(out.end(), png.begin() + long(at), png.begin() + long(end));
    }
    at = end;
  }
  std::vector<uint8_t> raw(rawSize);
  uLongf rawLength = rawSize;
  if (uncompress(raw.data(), &rawLength, stream.data(), stream.size()) != Z_OK || rawLength != rawSize)
    throw std::runtime_error("png: cannot read back the rows libpng wrote");
  std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(libdeflate_alloc_compressor(kDeflateLevel));
  if (!compressor) throw std::runtime_error("png: out of memory");
  std::vector<uint8_t> chunk(8 + libdeflate_zlib_compress_bound(compressor.get(), raw.size()));
  const size_t packed =
      libdeflate_zlib_compress(compressor.get(), raw.data(), raw.size(), chunk.data() + 8, chunk.size() - 8);
  if (packed == 0) throw std::runtime_error("png: compression failed");
  chunk.resize(8 + packed);
  chunk[0] = uint8_t(packed >> 24), chunk[1] = uint8_t(packed >> 16), chunk[2] = uint8_t(packed >> 8);
  chunk[3] = uint8_t(packed);
  std::memcpy(&chunk[4], "IDAT", 4);
  appendBe32(chunk, uint32_t(crc32(crc32(0, nullptr, 0), chunk.data() + 4, uInt(chunk.size() - 4))));
  out.insert(out.begin() + long(idatAt), chunk.begin(), chunk.end());
  return out;
}

}  // namespace

void writePng(const std::filesystem::path& path, int w, int h, const std::vector<uint8_t>& rgba) {
  if (rgba.size() != size_t(w) * size_t(h) * 4) throw std::runtime_error("png: pixel buffer size mismatch");
  // Most pictures are opaque: those are stored without the alpha channel.
  bool opaque = true;
  for (size_t i = 3; i < rgba.size() && opaque; i += 4) opaque = rgba[i] == 255;
  const size_t channels = opaque ? 3 : 4;
  // Made before the setjmp below, so that a longjmp back to it skips no constructor.
  std::vector<uint8_t> png;
  std::vector<uint8_t> row(opaque ? size_t(w) * 3 : 0);
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = writer ? png_create_info_struct(writer) : nullptr;
  if (!writer || !info) {
    png_destroy_write_struct(&writer, &info);
    throw std::runtime_error("png: out of memory");
  }
  if (setjmp(png_jmpbuf(writer))) {
    png_destroy_write_struct(&writer, &info);
    throw std::runtime_error("png: write failed for " + path.string());
  }
  png_set_write_fn(writer, &png, appendBytes, flushNothing);
  // libpng picks each row's filter; its own deflate only stores, as the rows are compressed
  // again below.
  png_set_compression_level(writer, 0);
  png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(writer, info, png_uint_32(w), png_uint_32(h), 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_set_sRGB_gAMA_and_cHRM(writer, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(writer, info);
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = rgba.data() + size_t(y) * size_t(w) * 4;
    if (!opaque) {
      png_write_row(writer, const_cast<png_bytep>(src));
      continue;
    }
    for (int x = 0; x < w; ++x) {
      row[size_t(x) * 3] = src[x * 4];
      row[size_t(x) * 3 + 1] = src[x * 4 + 1];
      row[size_t(x) * 3 + 2] = src[x * 4 + 2];
    }
    png_write_row(writer, row.data());
  }
  png_write_end(writer, nullptr);
  png_destroy_write_struct(&writer, &info);

  // Each row is its filter byte and its pixels.
  const std::vector<uint8_t> bytes = recompressed(png, size_t(h) * (1 + size_t(w) * channels));
  std::filesystem::create_directories(path.parent_path());
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) throw std::runtime_error("png: cannot open " + path.string());
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || std::fflush(file.get()) != 0)
    throw std::runtime_error("png: write failed for " + path.string());
}

void writePng(const std::filesystem::path& path, const Image& img, bool dither) {
  writePng(path, img.width(), img.height(), toRgba8(img, dither));
}
