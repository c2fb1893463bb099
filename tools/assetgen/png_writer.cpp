#include "png_writer.h"

#include "image.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

void writePng(const std::filesystem::path& path, int w, int h, const std::vector<uint8_t>& rgba) {
  if (rgba.size() != size_t(w) * size_t(h) * 4) throw std::runtime_error("png: pixel buffer size mismatch");
  std::filesystem::create_directories(path.parent_path());
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) throw std::runtime_error("png: cannot open " + path.string());

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("png: out of memory");
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("png: write failed for " + path.string());
  }
  png_init_io(png, file.get());
  // Most pictures are opaque: those are stored without the alpha channel. Adaptive filters and
  // zlib's default level make a painted picture about a quarter smaller than level 1 with one
  // filter did; the time it costs is spread over the generator's threads.
  bool opaque = true;
  for (size_t i = 3; i < rgba.size() && opaque; i += 4) opaque = rgba[i] == 255;
  png_set_compression_level(png, 6);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_set_sRGB_gAMA_and_cHRM(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(png, info);
  std::vector<uint8_t> row(opaque ? size_t(w) * 3 : 0);
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = rgba.data() + size_t(y) * size_t(w) * 4;
    if (!opaque) {
      png_write_row(png, const_cast<png_bytep>(src));
      continue;
    }
    for (int x = 0; x < w; ++x) {
      row[size_t(x) * 3] = src[x * 4];
      row[size_t(x) * 3 + 1] = src[x * 4 + 1];
      row[size_t(x) * 3 + 2] = src[x * 4 + 2];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file.get()) != 0) throw std::runtime_error("png: flush failed for " + path.string());
}

void writePng(const std::filesystem::path& path, const Image& img, bool dither) {
  writePng(path, img.width(), img.height(), toRgba8(img, dither));
}
