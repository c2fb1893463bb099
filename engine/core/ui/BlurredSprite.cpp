#include "engine/core/ui/BlurredSprite.h"

#include <memory>
#include <unordered_map>

#include "engine/core/Blur.h"

namespace engine {

namespace {
BlurChain& ChainFor(const std::shared_ptr<const Texture>& texture) {
  static std::unordered_map<std::uint64_t, std::unique_ptr<BlurChain>> cache;
  auto it = cache.find(texture->id());
  if (it != cache.end()) return *it->second;
  // A chain shares its source as level 0: once the chain is the only owner left, nobody
  // can draw that texture again.
  std::erase_if(cache, [](const auto& entry) { return entry.second->levelTexture(0).use_count() <= 1; });
  auto& chain = cache[texture->id()];
  chain = std::make_unique<BlurChain>(texture);
  return *chain;
}
}  // namespace

void DrawBlurredSprite(Canvas& canvas, const Sprite& sprite, RectF rect, Color tint, float fade) {
  if (!sprite.texture) return;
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
