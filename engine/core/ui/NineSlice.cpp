#include "engine/core/ui/NineSlice.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The four cuts across one axis: the destination's edges, already on whole pixels, and the inner
// sides of its borders, which are whole pixels wide, so an unscaled corner is drawn pixel for pixel.
std::array<float, 4> Cuts(float first, float last, float lead, float trail) {
  const float inner = std::min(first + lead, last);
  const float outer = std::max(last - trail, inner);
  return {first, inner, outer, last};
}

// How much the borders shrink so that both of an axis fit in `size`.
float FitFactor(float size, int lead, int trail) {
  const int both = lead + trail;
  return both > 0 && size < static_cast<float>(both) ? size / static_cast<float>(both) : 1.f;
}

// A border's width once shrunk, in whole pixels; rounded down, so that two still fit.
float Shrunk(int border, float scale) {
  return scale < 1 ? std::floor(static_cast<float>(border) * scale + 1e-3f) : static_cast<float>(border);
}
}  // namespace

int SlicePieces(RectI src, SpriteBorder border, RectF dst, std::array<SlicePiece, 9>& out) {
  if (!std::isfinite(dst.x) || !std::isfinite(dst.y) || !std::isfinite(dst.w) || !std::isfinite(dst.h)) return 0;
  const float left = std::round(dst.x), right = std::round(dst.x + dst.w);
  const float top = std::round(dst.y), bottom = std::round(dst.y + dst.h);
  const float scale =
      std::min(FitFactor(right - left, border.left, border.right), FitFactor(bottom - top, border.top, border.bottom));
  const auto xs = Cuts(left, right, Shrunk(border.left, scale), Shrunk(border.right, scale));
  const auto ys = Cuts(top, bottom, Shrunk(border.top, scale), Shrunk(border.bottom, scale));
  const int sx[4] = {src.x, src.x + border.left, src.x + src.w - border.right, src.x + src.w};
  const int sy[4] = {src.y, src.y + border.top, src.y + src.h - border.bottom, src.y + src.h};
  int count = 0;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const RectI part{sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]};
      const RectF at{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
      if (part.w <= 0 || part.h <= 0 || at.w <= 0 || at.h <= 0) continue;
      out[count++] = {part, at};
    }
  }
  return count;
}

bool CanSlice(const Sprite& sprite) {
  const SpriteBorder& b = sprite.border;
  return !b.empty() && b.left >= 0 && b.top >= 0 && b.right >= 0 && b.bottom >= 0 && b.left + b.right < sprite.rect.w &&
         b.top + b.bottom < sprite.rect.h;
}

void DrawSlicedSprite(Canvas& canvas, const Sprite& sprite, RectF dst, Color tint) {
  if (!sprite.texture) return;
  std::array<SlicePiece, 9> pieces;
  const int count = SlicePieces(sprite.rect, sprite.border, dst, pieces);
  for (int i = 0; i < count; ++i) canvas.DrawTexture(*sprite.texture, pieces[i].src, pieces[i].dst, tint);
}

}  // namespace engine
