#pragma once

#include "engine/core/Graphics.h"
#include "engine/core/Platform.h"

namespace engine {

// Draws `sprite` blurred by `fade` (0 sharp, 1 fully blurred). The blur levels of a texture
// are made once, on its first blurred draw, and kept while the texture lives.
void DrawBlurredSprite(Canvas& canvas, const Sprite& sprite, RectF rect, Color tint, float fade);

}  // namespace engine
