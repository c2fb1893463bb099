#pragma once

#include "engine/core/Graphics.h"
#include "engine/core/Platform.h"

namespace engine {

// Draws `sprite` blurred by `fade` (0 sharp, 1 fully blurred), blending two of its texture's
// blur levels (see Blur.h). A picture from the asset folder takes its levels from the files
// written beside it (BlurLevelPath), through the resource store: they are budgeted like any
// image, held while drawn (Canvas::KeepAlive) and dropped by the store once nothing shows them.
// A level without its file is computed, with a warning naming the file; a picture made in
// memory has its levels computed once and kept while it lives. A draw that finds the levels it
// shows at hand loads one sharper level besides, so that the sharper levels are ready before the
// blur eases down to them and no draw loads more than one.
void DrawBlurredSprite(Canvas& canvas, const Sprite& sprite, RectF rect, Color tint, float fade);

}  // namespace engine
