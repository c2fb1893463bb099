#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Graphics.h"
#include "engine/core/Platform.h"
#include "engine/core/ui/Material.h"

namespace engine {

// Draws `sprite` into `rect`, tinted by `tint`, as `material`'s parameters ask.
using ShaderDraw =
    std::function<void(Canvas& canvas, const Sprite& sprite, RectF rect, Color tint, const Material& material)>;

// The table an Image's material names its shader in. The engine knows no shader but "Default"
// (the sprite drawn as it is); the game registers its own at start-up. Registering a name again
// replaces its draw.
void RegisterShader(std::string name, ShaderDraw draw);
void UnregisterShader(std::string_view name);

// Whether DrawWithShader draws `material`'s sprite itself: its shader is registered and not "Default".
bool DrawsWithShader(const Material& material);

// Draws with the shader `material` names and returns true; returns false when the sprite is to
// be drawn as it is: for "Default", and for a name nobody registered (logged once per name).
bool DrawWithShader(Canvas& canvas, const Material& material, const Sprite& sprite, RectF rect, Color tint);

}  // namespace engine
