/*
 * Rasterises distance fields into an image. The fill functions wrap a constant colour as a paint
 * callback, and all overloads end in the bounded paintShape, which clips, samples and blends.
 */
#pragma once

#include "image.h"
#include "sdf.h"

#include <algorithm>
#include <cmath>

// Half-open pixel box. The huge default end is cut down to the image size when painting.
struct Bounds {
  int x0 = 0, y0 = 0, x1 = 1 << 20, y1 = 1 << 20;
};

// Rounding outwards also takes in the partly covered rim: centre 10 with r 3.2 gives 6 to 14, so
// pixels 6 to 13 are visited.
inline Bounds boundsAround(V2 c, float r) {
  return {int(std::floor(c.x - r)), int(std::floor(c.y - r)), int(std::ceil(c.x + r)), int(std::ceil(c.y + r))};
}

// Paints a distance field into an image with anti-aliased edges. The field takes pixel-centre
// coordinates and returns pixel distances; paint(p) gives the colour.
template <class Dist, class Paint>
void paintShape(Image& img, Bounds b, Dist&& dist, Paint&& paint) {
  int x0 = std::max(b.x0, 0), y0 = std::max(b.y0, 0);
  int x1 = std::min(b.x1, img.width()), y1 = std::min(b.y1, img.height());
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      V2 p{float(x) + 0.5f, float(y) + 0.5f};
      float a = coverage(dist(p));
      if (a > 0) img.blend(x, y, paint(p), a);
    }
  }
}

template <class Dist, class Paint>
void paintShape(Image& img, Dist&& dist, Paint&& paint) {
  paintShape(img, Bounds{}, dist, paint);
}

template <class Dist>
void fillShape(Image& img, Bounds b, Color c, Dist&& dist) {
  paintShape(img, b, dist, [c](V2) { return c; });
}

template <class Dist>
void fillShape(Image& img, Color c, Dist&& dist) {
  paintShape(img, Bounds{}, dist, [c](V2) { return c; });
}
