#include "engine/core/ui/BlurredSprite.h"

#include <memory>
#include <unordered_map>

#include "engine/core/Blur.h"

namespace engine {

namespace {
struct CachedChain {
  std::weak_ptr<const Texture> source;
  std::unique_ptr<BlurChain> chain;
};

BlurChain& ChainFor(const std::shared_ptr<const Texture>& texture) {
  static std::unordered_map<std::uint64_t, CachedChain> cache;
  auto it = cache.find(texture->id());
  if (it != cache.end() && !it->second.source.expired()) return *it->second.chain;
  std::erase_if(cache, [](const auto& entry) { return entry.second.source.expired(); });
  auto& entry = cache[texture->id()];
  entry.source = texture;
  entry.chain = std::make_unique<BlurChain>(texture);
  return *entry.chain;
}
}  // namespace

void DrawBlurredSprite(Canvas& canvas, const Sprite& sprite, RectF rect, Color tint, float fade) {
  BlurChain& chain = ChainFor(sprite.texture);
  BlurBlend blend = chain.Blend(fade);
  canvas.DrawTexture(chain.level(blend.lower), chain.LevelRect(blend.lower, sprite.rect), rect, tint);
  if (blend.upper != blend.lower && blend.upperAlpha > 0) {
    Color over = tint;
    over.a *= blend.upperAlpha;
    canvas.DrawTexture(chain.level(blend.upper), chain.LevelRect(blend.upper, sprite.rect), rect, over);
  }
}

}  // namespace engine
