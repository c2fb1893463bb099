/*
 * Cuts a rounded outline into plain rectangles. Each row, one unit high, is measured at its middle
 * for how far the outer and inner edges bend in, and neighbouring rows with equal spans are
 * merged.
 */
#include "engine/core/Outline.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// How far a rounded rectangle's edge lies inside its bounding box on the row whose middle is
// `y` from the top, `height` being the box's height.
float CornerInset(float y, float height, float radius) {
  if (radius <= 0) return 0;
  const float fromEdge = std::min(y, height - y);
  if (fromEdge >= radius) return 0;
  // With radius 10, a row whose middle is 0.5 from the edge has dy 9.5 and an inset of 10 -
  // sqrt(9.75), about 6.9.
  const float dy = radius - fromEdge;
  return radius - std::sqrt(std::max(0.f, radius * radius - dy * dy));
}

struct Row {
  float y, h;
  // At most two spans: the whole row, or its left and right parts.
  float left0, right0, left1, right1;
  int spans;
  bool SameSpans(const Row& o) const {
    return spans == o.spans && left0 == o.left0 && right0 == o.right0 && left1 == o.left1 && right1 == o.right1;
  }
};
}  // namespace

std::vector<RectF> RoundedOutlineBands(RectF rect, float thickness, float radius) {
  std::vector<RectF> bands;
  if (rect.w <= 0 || rect.h <= 0 || thickness <= 0) return bands;
  // Half the shorter side is the most either value can use; a thickness that reaches it leaves no
  // hole, and every row stays whole.
  radius = std::clamp(radius, 0.f, std::min(rect.w, rect.h) / 2);
  thickness = std::min(thickness, std::min(rect.w, rect.h) / 2);
  const float innerRadius = std::max(0.f, radius - thickness);
  const float innerW = rect.w - 2 * thickness, innerH = rect.h - 2 * thickness;
  // A height of 10.5 gives 11 rows, the last 0.5 high.
  const int rows = static_cast<int>(std::ceil(rect.h));
  std::vector<Row> merged;
  for (int i = 0; i < rows; ++i) {
    const float top = static_cast<float>(i), h = std::min(1.f, rect.h - top);
    const float mid = top + h / 2;
    const float outer = CornerInset(mid, rect.h, radius);
    Row row{rect.y + top, h, rect.x + outer, rect.x + rect.w - outer, 0, 0, 1};
    const float innerY = mid - thickness;
    // Only rows that cross the hole are split. With height 10 and thickness 2, those are the six
    // with middles from 2.5 to 7.5.
    if (innerW > 0 && innerY > 0 && innerY < innerH) {
      const float inner = thickness + CornerInset(innerY, innerH, innerRadius);
      row.right0 = rect.x + inner;
      row.left1 = rect.x + rect.w - inner;
      row.right1 = rect.x + rect.w - outer;
      row.spans = 2;
    }
    // Exact comparison is enough: straight rows have the same insets and so equal spans, and a
    // missed match only adds a band.
    if (!merged.empty() && merged.back().SameSpans(row) && merged.back().y + merged.back().h == row.y)
      merged.back().h += row.h;
    else
      merged.push_back(row);
  }
  for (const Row& r : merged) {
    if (r.right0 > r.left0) bands.push_back({r.left0, r.y, r.right0 - r.left0, r.h});
    if (r.spans == 2 && r.right1 > r.left1) bands.push_back({r.left1, r.y, r.right1 - r.left1, r.h});
  }
  return bands;
}

}  // namespace engine
