/*
 * Adds the "Blur" drawing routine to the engine's shader table; each draw takes its blur strength
 * from the material passed in.
 */
#include "frame/GameShaders.h"

#include <algorithm>

#include "engine/core/ui/BlurredSprite.h"
#include "engine/core/ui/Shaders.h"

void RegisterGameShaders() {
  // The board's background: 0 shows the picture sharp, 1 fully blurred.
  static const int fade = engine::Material::PropertyToID("_GaussianBlurFade");
  engine::RegisterShader("Blur", [](engine::Canvas& canvas, const engine::Sprite& sprite, engine::RectF rect,
                                    engine::Color tint, const engine::Material& material) {
    // A stored fade of 1.3 draws as 1, and -0.2 as 0.
    engine::DrawBlurredSprite(canvas, sprite, rect, tint, std::clamp(material.GetFloat(fade), 0.f, 1.f));
  });
}
