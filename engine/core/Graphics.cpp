/*
 * Keeps an image's pixels in a block that the copies of a texture share, so letting them go
 * through one copy lets them go for all. A reader gets the held bitmap or a fresh decode that is
 * never stored back, so after a release every read decodes again.
 */
#include "engine/core/Graphics.h"

#include <atomic>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Starts at 1, which leaves 0 unused as an id.
std::atomic<std::uint64_t> nextTextureId{1};
}

Texture::Texture(Bitmap bitmap, std::string name, PixelSource source)
    : width_(bitmap.width),
      height_(bitmap.height),
      pixels_(std::make_shared<Pixels>()),
      alive_(std::make_shared<const char>()),
      name_(std::move(name)),
      id_(nextTextureId++) {
  pixels_->held = std::make_shared<const Bitmap>(std::move(bitmap));
  pixels_->source = std::move(source);
}

Texture::Texture(int width, int height, std::string name, PixelSource source)
    : width_(width),
      height_(height),
      pixels_(std::make_shared<Pixels>()),
      alive_(std::make_shared<const char>()),
      name_(std::move(name)),
      id_(nextTextureId++) {
  pixels_->source = std::move(source);
}

std::shared_ptr<const Bitmap> Texture::pixels() const {
  {
    std::lock_guard lock(pixels_->mutex);
    if (pixels_->held) return pixels_->held;
  }
  // `source` is written only by the constructors, so it is read here without the mutex.
  if (!pixels_->source) return nullptr;
  // Decoded outside the lock, and not kept: the reader wanted them once, the backend has its copy.
  std::optional<Bitmap> again = pixels_->source();
  if (!again) return nullptr;
  if (again->width != width_ || again->height != height_) {
    LogError("image " + name_ + " is " + std::to_string(again->width) + " x " + std::to_string(again->height) +
             " now, was " + std::to_string(width_) + " x " + std::to_string(height_) + " when first read");
    return nullptr;
  }
  return std::make_shared<const Bitmap>(std::move(*again));
}

bool Texture::ReleasePixels() const {
  std::lock_guard lock(pixels_->mutex);
  // Pixels without a source could not be had again, so they stay. A second call finds nothing held
  // and answers false.
  if (!pixels_->source || !pixels_->held) return false;
  // A reader that already took the bitmap keeps it alive through its own pointer.
  pixels_->held.reset();
  return true;
}

bool Texture::holdsPixels() const {
  std::lock_guard lock(pixels_->mutex);
  return pixels_->held != nullptr;
}

}  // namespace engine
