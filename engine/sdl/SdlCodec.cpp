#include "engine/sdl/SdlCodec.h"

#include <SDL_image.h>

#include <cstring>
#include <system_error>

#include "engine/sdl/SdlHandles.h"

namespace engine {

namespace {

// RGBA32 names the byte order R, G, B, A in memory whatever the machine's endianness.
static_assert(SDL_BYTEORDER != SDL_LIL_ENDIAN || SDL_PIXELFORMAT_RGBA32 == SDL_PIXELFORMAT_ABGR8888);

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

}  // namespace

std::optional<Bitmap> SdlCodec::Decode(std::span<const std::uint8_t> bytes, std::string* error) {
  if (bytes.empty()) {
    SetError(error, "no image data");
    return std::nullopt;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    SetError(error, "cannot read image data: " + sdl::LastError());
    return std::nullopt;
  }
  sdl::SurfacePtr loaded(IMG_Load_RW(rw, 1));
  if (!loaded) {
    SetError(error, "cannot decode image: " + sdl::LastError());
    return std::nullopt;
  }
  sdl::SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) {
    SetError(error, "cannot convert image to RGBA: " + sdl::LastError());
    return std::nullopt;
  }
  Bitmap bitmap(rgba->w, rgba->h);
  if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
  const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
  std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(bitmap.At(0, y), src + static_cast<std::size_t>(y) * rgba->pitch, rowBytes);
  if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
  return bitmap;
}

bool SdlCodec::WritePng(const Bitmap& bitmap, const std::filesystem::path& file, std::string* error) {
  if (bitmap.width <= 0 || bitmap.height <= 0 ||
      bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height * 4) {
    SetError(error, "cannot write " + file.string() + ": the bitmap is empty or malformed");
    return false;
  }
  std::error_code ec;
  if (file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
      SetError(error, "cannot create the folder of " + file.string() + ": " + ec.message());
      return false;
    }
  }
  // SDL only reads the pixels here; its API is not const-correct.
  sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(bitmap.pixels.data()),
                                                             bitmap.width, bitmap.height, 32, bitmap.width * 4,
                                                             SDL_PIXELFORMAT_RGBA32));
  if (!surface) {
    SetError(error, "cannot write " + file.string() + ": " + sdl::LastError());
    return false;
  }
  std::filesystem::path temp = file;
  temp += ".tmp";
  if (IMG_SavePNG(surface.get(), temp.string().c_str()) != 0) {
    SetError(error, "cannot write " + file.string() + ": " + sdl::LastError());
    std::filesystem::remove(temp, ec);
    return false;
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    SetError(error, "cannot write " + file.string() + ": " + ec.message());
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace engine
