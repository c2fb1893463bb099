#include "engine/core/Graphics.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint64_t> nextTextureId{1};
}

Texture::Texture(Bitmap bitmap, std::string name)
    : bitmap_(std::move(bitmap)),
      alive_(std::make_shared<const char>()),
      name_(std::move(name)),
      id_(nextTextureId++) {}

}  // namespace engine
