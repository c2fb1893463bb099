#include "engine/sdl/PngEncoder.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <new>

namespace engine {

namespace {

constexpr int kFastestLevel = 1;

// libpng reports faults by longjmp; this is where the bytes go and where it leaves its message.
struct PngOutput {
  std::string bytes;
  char fault[160] = {};
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* output = static_cast<PngOutput*>(png_get_error_ptr(png));
  std::snprintf(output->fault, sizeof output->fault, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void WritePngBytes(png_structp png, png_bytep data, png_size_t count) {
  auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
  // A throw must not cross libpng's C frames, nor a longjmp leave a catch block: the fault
  // goes back through png_error once the handler is done.
  bool appended = true;
  try {
    output->bytes.append(reinterpret_cast<const char*>(data), count);
  } catch (const std::bad_alloc&) {
    appended = false;
  }
  if (!appended) png_error(png, "not enough memory for the encoded picture");
}

void FlushPngBytes(png_structp) {}

bool IsOpaque(const Bitmap& bitmap) {
  for (std::size_t i = 3; i < bitmap.pixels.size(); i += 4)
    if (bitmap.pixels[i] != 0xff) return false;
  return true;
}

// A longjmp back to the setjmp here must not skip a destructor, so this frame holds nothing
// but plain values.
bool WriteRows(png_structp png, png_infop info, const Bitmap& bitmap, bool opaque, PngOutput& output) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &output, WritePngBytes, FlushPngBytes);
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.width), static_cast<png_uint_32>(bitmap.height), 8,
               opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, kFastestLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_write_info(png, info);
  // The rows stay RGBA in memory; libpng drops the fourth byte of each pixel as it writes.
  if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);
  const std::size_t stride = static_cast<std::size_t>(bitmap.width) * 4;
  for (int y = 0; y < bitmap.height; ++y)
    png_write_row(png, bitmap.pixels.data() + stride * static_cast<std::size_t>(y));
  png_write_end(png, info);
  return true;
}

}  // namespace

std::optional<std::string> EncodePng(const Bitmap& bitmap, std::string* error) {
  auto fail = [error](std::string message) -> std::optional<std::string> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  if (bitmap.width <= 0 || bitmap.height <= 0 ||
      bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height) * 4)
    return fail("the bitmap is empty or malformed");
  PngOutput output;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(png ? &png : nullptr, nullptr);
    return fail("cannot start the PNG encoder");
  }
  const bool written = WriteRows(png, info, bitmap, IsOpaque(bitmap), output);
  png_destroy_write_struct(&png, &info);
  if (!written)
    return fail(std::string("cannot encode the PNG: ") + (output.fault[0] ? output.fault : "unknown fault"));
  return std::move(output.bytes);
}

}  // namespace engine
