#include "engine/core/ui/BlurredSprite.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Blur.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceStore.h"

namespace engine {

namespace {

constexpr int kLevels = kDefaultBlurLevels;

bool IsOpaque(const Bitmap& bitmap) {
  if (bitmap.pixels.empty()) return false;
  std::uint8_t all = 255;
  for (std::size_t i = 3; i < bitmap.pixels.size(); i += 4) all &= bitmap.pixels[i];
  return all == 255;
}

// One level of a picture's blur: found again (from the store, or computed) once it is gone.
struct Level {
  std::weak_ptr<const Texture> texture;
  std::uint64_t opaqueFor = 0;  // the id of the texture `opaque` was found for
  bool opaque = false;
};

struct PictureBlur {
  std::weak_ptr<const Texture> source;
  std::array<Level, kLevels + 1> levels;  // 0 is the source itself
  // Levels no store keeps: those of a picture made in memory, or computed in place of a level
  // file that does not fit its picture.
  std::vector<std::shared_ptr<const Texture>> owned;
  // Level files already warned about, so that a missing one is reported once per picture loaded.
  std::set<int> warned;
};

// By source texture id: a picture the store dropped and decoded again is a new entry, which finds
// its levels in the store again by path.
std::unordered_map<std::uint64_t, PictureBlur>& Blurs() {
  static std::unordered_map<std::uint64_t, PictureBlur> blurs;
  return blurs;
}

PictureBlur& BlurOf(const std::shared_ptr<const Texture>& source) {
  auto& blurs = Blurs();
  auto it = blurs.find(source->id());
  if (it != blurs.end()) return it->second;
  // Pictures nobody draws any more can never be drawn again under their id.
  std::erase_if(blurs, [](const auto& entry) { return entry.second.source.expired(); });
  PictureBlur& blur = blurs[source->id()];
  blur.source = source;
  blur.levels[0].texture = source;
  return blur;
}

ResourceStore* StoreFor(const Texture& source) {
  Engine* engine = source.name().empty() ? nullptr : Engine::CurrentOrNull();
  return engine ? &engine->resources() : nullptr;
}

// The level's file, when the store has it and it fits the picture.
std::shared_ptr<const Texture> LoadLevelFile(PictureBlur& blur, ResourceStore& store, const Texture& source,
                                             int level) {
  const std::string path = BlurLevelPath(source.name(), level);
  std::shared_ptr<const Texture> loaded = store.LoadTexture(path);
  const BlurSize size = BlurLevelSize(source.width(), source.height(), level);
  if (loaded && loaded->width() == size.width && loaded->height() == size.height) return loaded;
  // Only a picture of the asset folder is expected to have level files.
  std::string fault = loaded ? "is " + std::to_string(loaded->width()) + " x " + std::to_string(loaded->height()) +
                                   ", not the " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                                   " of level " + std::to_string(level) + " of its picture"
                             : "cannot be loaded (" + store.lastError() + ")";
  const bool picture = store.ResolveImage(source.name()).has_value();
  if (picture && blur.warned.insert(level).second)
    LogWarning("blur level " + (store.root() / (path + ".png")).string() + " " + fault + "; computing the blur of " +
               source.name() + " instead");
  return nullptr;
}

// Textures of one picture's levels that a draw holds while it runs, by level.
using HeldLevels = std::array<std::shared_ptr<const Texture>, kLevels + 1>;

// Computes every missing level of `source`, once for all of them, and keeps them where they can
// be found again: in the store for a picture it has, else in `blur`; `held` holds them all, since
// adding one to the store may let it drop another.
void ComputeLevels(PictureBlur& blur, const std::shared_ptr<const Texture>& source, ResourceStore* store,
                   HeldLevels& held) {
  // Decoded again if the picture let its pixels go once the renderer had them.
  const std::shared_ptr<const Bitmap> pixels = source->pixels();
  if (!pixels) return;
  std::vector<Bitmap> computed = ComputeBlurLevels(*pixels, kLevels);
  for (int k = 1; k <= kLevels; ++k) {
    Level& level = blur.levels[static_cast<std::size_t>(k)];
    if (!level.texture.expired()) continue;
    Bitmap& bitmap = computed[static_cast<std::size_t>(k - 1)];
    const std::string path = BlurLevelPath(source->name(), k);
    std::shared_ptr<const Texture> texture;
    if (store) {
      // A copy: the store may already hold a level file that does not fit, and keep it.
      texture = store->AddTexture(path, bitmap);
      if (texture->width() != bitmap.width || texture->height() != bitmap.height) texture.reset();
    }
    if (!texture) {
      texture = std::make_shared<const Texture>(std::move(bitmap), path);
      blur.owned.push_back(texture);
    }
    level.texture = texture;
    held[static_cast<std::size_t>(k)] = std::move(texture);
  }
}

// Level `index` of `source`, into `held`.
const Texture* Acquire(PictureBlur& blur, const std::shared_ptr<const Texture>& source, int index, HeldLevels& held) {
  auto& slot = held[static_cast<std::size_t>(index)];
  if (slot) return slot.get();
  Level& level = blur.levels[static_cast<std::size_t>(index)];
  if (index == 0) return (slot = source).get();
  if ((slot = level.texture.lock())) return slot.get();
  ResourceStore* store = StoreFor(*source);
  if (store && (slot = LoadLevelFile(blur, *store, *source, index))) {
    level.texture = slot;
    return slot.get();
  }
  ComputeLevels(blur, source, store, held);
  return slot.get();
}

bool OpaqueLevel(Level& level, const Texture& texture) {
  if (level.opaqueFor != texture.id()) {
    const std::shared_ptr<const Bitmap> pixels = texture.pixels();
    level.opaque = pixels && IsOpaque(*pixels);
    level.opaqueFor = texture.id();
  }
  return level.opaque;
}

}  // namespace

void DrawBlurredSprite(Canvas& canvas, const Sprite& sprite, RectF rect, Color tint, float fade) {
  if (!sprite.texture) return;
  const std::shared_ptr<const Texture>& source = sprite.texture;
  PictureBlur& blur = BlurOf(source);
  const BlurBlend blend = BlurBlendFor(fade, kLevels);
  // Held to the end and then kept by the canvas: loading one level may let the store drop another
  // that nothing holds, and a recording canvas replays the draws later.
  HeldLevels held;
  auto atHand = [&](int k) { return k == 0 || !blur.levels[static_cast<std::size_t>(k)].texture.expired(); };
  // A draw that has to find a level it shows does no more: the first frame of a stage stays cheap.
  const bool nothingToLoad = atHand(blend.lower) && (blend.upperAlpha <= 0 || atHand(blend.upper));
  if (const Texture* lower = Acquire(blur, source, blend.lower, held)) {
    const RectI src = BlurLevelRect(blend.lower, sprite.rect, *lower);
    // The lower level covers the rectangle whole; nothing under an opaque one can show.
    if (OpaqueLevel(blur.levels[static_cast<std::size_t>(blend.lower)], *lower))
      canvas.DrawOpaqueTexture(*lower, src, rect, tint);
    else
      canvas.DrawTexture(*lower, src, rect, tint);
  }
  if (blend.upper != blend.lower && blend.upperAlpha > 0) {
    if (const Texture* upper = Acquire(blur, source, blend.upper, held)) {
      Color over = tint;
      over.a *= blend.upperAlpha;
      canvas.DrawTexture(*upper, BlurLevelRect(blend.upper, sprite.rect, *upper), rect, over);
    }
  }
  // One sharper level not at hand yet, so that none has to be loaded on the frame it first shows.
  for (int k = blend.lower - 1; nothingToLoad && k >= 1; --k) {
    if (atHand(k)) continue;
    Acquire(blur, source, k, held);
    break;
  }
  // Every level at hand stays while the picture is on screen; the store drops them after.
  for (int k = 1; k <= kLevels; ++k) {
    auto& slot = held[static_cast<std::size_t>(k)];
    if (!slot) slot = blur.levels[static_cast<std::size_t>(k)].texture.lock();
    if (slot) canvas.KeepAlive(std::move(slot));
  }
}

}  // namespace engine
