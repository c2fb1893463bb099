#pragma once

#include <array>

#include "engine/core/Graphics.h"
#include "engine/core/Platform.h"

namespace engine {

// One part of a sliced sprite and where it lands.
struct SlicePiece {
  RectI src;
  RectF dst;
};

// The pieces that draw `src` (a sprite's rectangle on its texture) with `border` into `dst`, up
// to nine; returns how many it wrote to `out`. Borders keep their size unless `dst` is too small
// for them, when all four shrink by one factor, so corners keep their shape and never overlap.
// Every seam, the outer edges too, falls on a whole design pixel shared by the pieces either
// side, so at any position and size no pixel is drawn twice or missed. Pieces with no area are
// left out.
int SlicePieces(RectI src, SpriteBorder border, RectF dst, std::array<SlicePiece, 9>& out);

// Whether `sprite` has borders that leave a centre to stretch.
bool CanSlice(const Sprite& sprite);

// Draws `sprite` sliced into `dst`: one texture, one draw per piece.
void DrawSlicedSprite(Canvas& canvas, const Sprite& sprite, RectF dst, Color tint);

}  // namespace engine
