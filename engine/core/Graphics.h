#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace engine {

// CPU-side RGBA8 pixels, rows top to bottom, not premultiplied.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4

  Bitmap() = default;
  Bitmap(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
  std::uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
  const std::uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Decodes an image's pixels again, for a texture that let its own copy go; none on failure,
// which it logs, naming the file and the fault. May run on any thread.
using PixelSource = std::function<std::optional<Bitmap>()>;

// An immutable image the renderer may upload once; `id` keys the backend's cache and is never
// given to another texture in the process (copies share it, as they share the pixels).
// A texture made with a PixelSource may let its pixels go once a backend holds its own copy
// (ReleasePixels): an uploaded picture is then not kept twice. Reading them afterwards decodes
// them again for that reader only. Safe to use from several threads.
class Texture {
 public:
  explicit Texture(Bitmap bitmap, std::string name = {}, PixelSource source = {});
  // A texture whose pixels are not read yet: `source` gives them to the first reader.
  Texture(int width, int height, std::string name, PixelSource source);
  // The pixels, decoded again if they were let go; null if that fails.
  std::shared_ptr<const Bitmap> pixels() const;
  int width() const { return width_; }
  int height() const { return height_; }
  // What the pixels take wherever they are kept: here, or uploaded by a backend.
  std::size_t pixelBytes() const { return static_cast<std::size_t>(width_) * height_ * 4; }
  // Lets this texture's copy of the pixels go if they can be decoded again; true if it did.
  bool ReleasePixels() const;
  // Whether the pixels are in memory now (not let go).
  bool holdsPixels() const;
  std::uint64_t id() const { return id_; }
  const std::string& name() const { return name_; }
  // Expires once this texture and all its copies are gone, so a backend can free its upload.
  std::weak_ptr<const void> liveness() const { return alive_; }

 private:
  struct Pixels {
    std::mutex mutex;
    std::shared_ptr<const Bitmap> held;
    PixelSource source;
  };
  int width_;
  int height_;
  std::shared_ptr<Pixels> pixels_;
  std::shared_ptr<const void> alive_;
  std::string name_;
  std::uint64_t id_;
};

// Widths, in the sprite's pixels, of the margins that keep their size when the sprite is drawn
// larger or smaller (nine-slicing): corners stay as they are, edges and centre stretch.
struct SpriteBorder {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  bool operator==(const SpriteBorder&) const = default;
};

// A named region of a texture.
struct Sprite {
  std::string name;
  std::shared_ptr<const Texture> texture;
  RectI rect;
  SpriteBorder border;
};

// Sprites cut from one sheet, looked up by name.
class SpriteAtlas {
 public:
  void Add(std::shared_ptr<const Sprite> sprite) { sprites_[sprite->name] = std::move(sprite); }
  // Whether anyone outside the atlas holds one of its sprites.
  bool AnySpriteHeld() const {
    for (const auto& [name, sprite] : sprites_)
      if (sprite.use_count() > 1) return true;
    return false;
  }
  std::shared_ptr<const Sprite> GetSprite(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
  }
  int spriteCount() const { return static_cast<int>(sprites_.size()); }

 private:
  std::map<std::string, std::shared_ptr<const Sprite>> sprites_;
};

}  // namespace engine
