/*
 * Turns a symbol index into a list of parts, each a fill kind paired with a signed distance
 * function that is negative inside the shape. The caller paints the parts in list order, so a
 * later part covers an earlier one and the order within each list matters. Distances stay in the
 * symbol's own units and the caller scales them to pixels. Polygons built ahead of a lambda are
 * captured by value, because the lambda is stored in the returned part and runs after symbolParts
 * has ended.
 */
#include "card_symbols.h"

#include <cmath>

namespace {

using Fill = SymbolPart::Fill;

// Samples a closed heart curve, starting at the notch. The raw curve runs from about -12 to 17
// vertically, so taking off 2.5 centres it and dividing by 17 keeps it within `scale`: at 0.95 the
// lower point lands at (17 - 2.5) / 17 * 0.95, about 0.81. `flip` negates y after the centring,
// which puts the point at the top and reverses the direction in which the outline is walked.
std::vector<V2> heartOutline(float scale, bool flip) {
  std::vector<V2> v;
  // i stops before 96, where the curve would come back to its first point and double it.
  for (int i = 0; i < 96; ++i) {
    float t = 2 * kPi * float(i) / 96;
    float x = 16 * std::pow(std::sin(t), 3.0f);
    float y = -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t));
    v.push_back({x / 17 * scale, (flip ? -(y - 2.5f) : y - 2.5f) / 17 * scale});
  }
  return v;
}

// `w` and `h` are half the width and half the height. The radius is that of the circle through
// both tips and the top of the arc, so w = 0.92 and h = 0.45 give about 1.165. `h` must be above
// zero and no larger than `w`, or the arcs no longer meet at the tips.
std::vector<V2> lens(float w, float h, int n) {
  // Two circular arcs meeting in points at the left and right: a leaf or an eye.
  float r = (w * w + h * h) / (2 * h);
  std::vector<V2> v;
  for (int i = 0; i <= n; ++i) {
    float x = -w + 2 * w * float(i) / float(n);
    v.push_back({x, -(std::sqrt(r * r - x * x) - (r - h))});
  }
  // The way back leaves out both tips, which the first pass has already added; n = 40 gives 41 +
  // 39 = 80 points.
  for (int i = n - 1; i > 0; --i) {
    float x = -w + 2 * w * float(i) / float(n);
    v.push_back({x, std::sqrt(r * r - x * x) - (r - h)});
  }
  return v;
}

SymbolPart part(Fill f, std::function<float(V2)> sd, bool outline = true) { return {f, std::move(sd), outline}; }

}  // namespace

// Valid indices are 0 to kSymbolCount - 1; any other gives an empty list, for which the caller
// draws nothing.
std::vector<SymbolPart> symbolParts(int index) {
  switch (index) {
    case 0:  // circle
      return {part(Fill::Main, [](V2 p) { return sdCircle(p, 0.8f); })};
    case 1: {  // triangle
      auto tri = regularPolygon(3, 0.98f);
      // Subtracting an offset from p moves the shape by that offset, and y points down, so this
      // lowers the triangle by 0.14.
      return {part(Fill::Main, [tri](V2 p) { return sdPolygon(p - V2{0, 0.14f}, tri) + 0.0f; })};
    }
    case 2:  // square
      return {part(Fill::Main, [](V2 p) { return sdRoundBox(p, {0.72f, 0.72f}, 0.1f); })};
    case 3: {  // diamond
      std::vector<V2> d{{0, -0.95f}, {0.66f, 0}, {0, 0.95f}, {-0.66f, 0}};
      return {part(Fill::Main, [d](V2 p) { return sdPolygon(p, d); })};
    }
    case 4: {  // five-point star
      auto st = starPolygon(5, 0.98f, 0.42f);
      return {part(Fill::Main, [st](V2 p) { return sdPolygon(p - V2{0, 0.06f}, st); })};
    }
    case 5: {  // six-point star
      auto st = starPolygon(6, 0.95f, 0.52f);
      return {part(Fill::Main, [st](V2 p) { return sdPolygon(p, st); })};
    }
    case 6: {  // heart
      auto h = heartOutline(0.95f, false);
      return {part(Fill::Main, [h](V2 p) { return sdPolygon(p - V2{0, -0.05f}, h); })};
    }
    case 7:  // crescent
      return {part(Fill::Main, [](V2 p) {
        // The cutting circle reaches past the big one at the upper right (0.47 + 0.68 > 0.85), so
        // the bite opens the edge and leaves two horns instead of a hole.
        return opSubtract(sdCircle(p, 0.85f), sdCircle(p - V2{0.42f, -0.22f}, 0.68f));
      })};
    case 8:  // plus
      return {part(Fill::Main, [](V2 p) {
        return opUnion(sdRoundBox(p, {0.82f, 0.27f}, 0.06f), sdRoundBox(p, {0.27f, 0.82f}, 0.06f));
      })};
    case 9: {  // hexagon
      auto hx = regularPolygon(6, 0.88f, kPi / 6);
      return {part(Fill::Main, [hx](V2 p) { return sdPolygon(p, hx); })};
    }
    case 10: {  // pentagon
      auto pg = regularPolygon(5, 0.9f);
      return {part(Fill::Main, [pg](V2 p) { return sdPolygon(p - V2{0, 0.06f}, pg); })};
    }
    case 11:  // ring
      // The absolute value turns the circle's edge into a line, and taking off 0.2 thickens it
      // both ways: the band runs from radius 0.46 to 0.86.
      return {part(Fill::Main, [](V2 p) { return std::fabs(sdCircle(p, 0.66f)) - 0.2f; })};
    case 12: {  // arrow
      std::vector<V2> a{{-0.85f, -0.2f}, {0.1f, -0.2f}, {0.1f, -0.55f}, {0.9f, 0},
                        {0.1f, 0.55f},   {0.1f, 0.2f},  {-0.85f, 0.2f}};
      return {part(Fill::Main, [a](V2 p) { return sdPolygon(p, a); })};
    }
    case 13: {  // lightning bolt
      std::vector<V2> b{{0.12f, -0.98f}, {-0.5f, 0.12f},  {-0.06f, 0.12f}, {-0.22f, 0.98f},
                        {0.52f, -0.18f}, {0.08f, -0.18f}, {0.3f, -0.98f}};
      return {part(Fill::Main, [b](V2 p) { return sdPolygon(p, b); })};
    }
    case 14: {  // drop
      return {part(Fill::Main, [](V2 p) {
        // The triangle's lower corners lie almost on the circle, which is 0.523 wide to each side
        // at y = 0.05, so the sides run into the round part and the smooth union softens the join.
        std::vector<V2> tip{{0, -0.98f}, {-0.52f, 0.05f}, {0.52f, 0.05f}};
        return opSmoothUnion(sdCircle(p - V2{0, 0.3f}, 0.58f), sdPolygon(p, tip), 0.12f);
      })};
    }
    case 15: {  // leaf
      auto l = lens(0.92f, 0.45f, 40);
      // Rotating the sample point lays the lens along the diagonal from bottom left to top right,
      // the line that the vein and the stalk follow. Change the angle and their end points must
      // change too.
      return {part(Fill::Main, [l](V2 p) { return sdPolygon(rotate(p, kPi / 4), l); }),
              part(
                  Fill::Dark,
                  [](V2 p) {
                    // Dark parts use the same ink as outlines, so an outline here would only
                    // thicken the vein.
                    return sdCapsule(p, {-0.55f, 0.55f}, {0.5f, -0.5f}, 0.045f);
                  },
                  false),
              part(Fill::Dark, [](V2 p) {
                return sdCapsule(p, {-0.62f, 0.62f}, {-0.9f, 0.9f}, 0.07f);
              })};
    }
    case 16:  // clover
      return {part(Fill::Main, [](V2 p) {
        float d = sdCircle(p - V2{0, -0.45f}, 0.36f);
        d = opUnion(d, sdCircle(p - V2{-0.42f, 0.08f}, 0.36f));
        d = opUnion(d, sdCircle(p - V2{0.42f, 0.08f}, 0.36f));
        // The three lobes miss the middle: from (0, -0.05) the nearest lobe centre is 0.4 away,
        // more than the 0.36 radius. This small circle closes the gap.
        d = opUnion(d, sdCircle(p - V2{0, -0.05f}, 0.2f));
        std::vector<V2> stem{{-0.08f, 0.0f}, {0.08f, 0.0f}, {0.22f, 0.9f}, {-0.22f, 0.9f}};
        return opUnion(d, sdPolygon(p, stem));
      })};
    case 17:  // bell
      return {part(Fill::Main,
                   [](V2 p) {
                     return sdCircle(p - V2{0, -0.84f}, 0.12f);
                   }),
              part(Fill::Accent,
                   [](V2 p) {
                     return sdCircle(p - V2{0, 0.72f}, 0.17f);
                   }),
              part(Fill::Main, [](V2 p) {
                // The body comes last so that it hides the lower edge of the knob and the top of
                // the clapper. Taking 0.04 off the distance grows the polygon and rounds its
                // corners.
                std::vector<V2> b{{-0.18f, -0.74f}, {0.18f, -0.74f}, {0.5f, -0.45f}, {0.56f, 0.2f},
                                  {0.85f, 0.55f},   {-0.85f, 0.55f}, {-0.56f, 0.2f}, {-0.5f, -0.45f}};
                return sdPolygon(p, b) - 0.04f;
              })};
    case 18:  // crown
      return {part(Fill::Main,
                   [](V2 p) {
                     std::vector<V2> c{{-0.85f, 0.55f}, {-0.9f, -0.45f}, {-0.45f, 0.02f}, {0, -0.62f},
                                       {0.45f, 0.02f},  {0.9f, -0.45f},  {0.85f, 0.55f}};
                     float d = sdPolygon(p, c) - 0.03f;
                     d = opUnion(d, sdCircle(p - V2{-0.9f, -0.55f}, 0.12f));
                     d = opUnion(d, sdCircle(p - V2{0, -0.74f}, 0.13f));
                     return opUnion(d, sdCircle(p - V2{0.9f, -0.55f}, 0.12f));
                   }),
              part(Fill::Accent, [](V2 p) {
                // Painted after the crown, the band covers its bottom edge, which lies at about
                // 0.58 while the band spans 0.48 to 0.76.
                return sdRoundBox(p - V2{0, 0.62f}, {0.9f, 0.14f}, 0.05f);
              })};
    case 19:  // key
      return {part(Fill::Main, [](V2 p) {
        float d = std::fabs(sdCircle(p - V2{-0.5f, 0}, 0.36f)) - 0.13f;
        // The shaft starts at x = -0.25, inside the ring's band but just clear of its hole, which
        // ends at -0.5 + 0.23 = -0.27.
        d = opUnion(d, sdRoundBox(p - V2{0.3f, 0}, {0.55f, 0.11f}, 0.03f));
        d = opUnion(d, sdRoundBox(p - V2{0.62f, 0.22f}, {0.08f, 0.2f}, 0.02f));
        return opUnion(d, sdRoundBox(p - V2{0.36f, 0.18f}, {0.07f, 0.16f}, 0.02f));
      })};
    case 20:  // flower
      return {part(Fill::Main,
                   [](V2 p) {
                     // A distance larger than any real one, so the first petal replaces it in the
                     // union.
                     float d = 1e9f;
                     for (int i = 0; i < 6; ++i) {
                       float a = float(i) * kPi / 3;
                       d = opUnion(d, sdCircle(p - V2{std::sin(a) * 0.5f, -std::cos(a) * 0.5f}, 0.34f));
                     }
                     return d;
                   }),
              part(Fill::Accent, [](V2 p) { return sdCircle(p, 0.3f); })};
    case 21:  // sun with rays
      return {part(Fill::Main, [](V2 p) {
        float d = sdCircle(p, 0.44f);
        for (int i = 0; i < 8; ++i) {
          float a = float(i) * kPi / 4;
          // Turning the point back by the ray's angle lets one upright triangle serve for all
          // eight rays. They start at about 0.58, clear of the disc's 0.44.
          V2 q = rotate(p, -a);
          std::vector<V2> ray{{-0.13f, -0.6f}, {0, -0.97f}, {0.13f, -0.6f}};
          d = opUnion(d, sdPolygon(q, ray) - 0.02f);
        }
        return d;
      })};
    case 22:  // cloud
      return {part(Fill::Main, [](V2 p) {
        float d = sdCircle(p - V2{-0.1f, -0.15f}, 0.42f);
        d = opUnion(d, sdCircle(p - V2{0.38f, 0.05f}, 0.32f));
        d = opUnion(d, sdCircle(p - V2{-0.52f, 0.12f}, 0.28f));
        // The box reaches down to y = 0.45, lower than any of the circles, and so gives the cloud
        // its flat base.
        return opUnion(d, sdRoundBox(p - V2{-0.05f, 0.25f}, {0.72f, 0.2f}, 0.18f));
      })};
    case 23:  // musical note
      return {part(Fill::Main, [](V2 p) {
        float d = sdEllipse(rotate(p - V2{-0.25f, 0.58f}, 0.45f), {0.32f, 0.22f});
        d = opUnion(d, sdBox(p - V2{0.03f, -0.12f}, {0.065f, 0.72f}));
        std::vector<V2> flag{{0.03f, -0.84f}, {0.1f, -0.84f},  {0.55f, -0.45f},
                             {0.45f, -0.1f},  {0.42f, -0.35f}, {0.03f, -0.5f}};
        return opUnion(d, sdPolygon(p, flag));
      })};
    case 24:  // anchor
      return {part(Fill::Main, [](V2 p) {
        float d = std::fabs(sdCircle(p - V2{0, -0.7f}, 0.17f)) - 0.07f;
        d = opUnion(d, sdRoundBox(p - V2{0, 0.05f}, {0.08f, 0.68f}, 0.03f));
        d = opUnion(d, sdRoundBox(p - V2{0, -0.32f}, {0.4f, 0.08f}, 0.04f));
        V2 q = p - V2{0, 0.05f};
        float arc = std::fabs(sdCircle(q, 0.66f)) - 0.08f;
        // The second term is negative only where q.y > 0.1, so the intersection keeps just the
        // lower part of the ring as the anchor's arms.
        d = opUnion(d, opIntersect(arc, -q.y + 0.1f));
        std::vector<V2> fl{{-0.8f, 0.05f}, {-0.52f, 0.18f}, {-0.72f, 0.32f}};
        std::vector<V2> fr{{0.8f, 0.05f}, {0.72f, 0.32f}, {0.52f, 0.18f}};
        d = opUnion(d, sdPolygon(p, fl) - 0.03f);
        return opUnion(d, sdPolygon(p, fr) - 0.03f);
      })};
    case 25: {  // fish
      auto body = lens(0.62f, 0.42f, 40);
      return {part(Fill::Main,
                   [body](V2 p) {
                     std::vector<V2> tail{{0.42f, 0}, {0.95f, -0.42f}, {0.95f, 0.42f}};
                     // The shifted body ends at x = 0.44 and the tail begins at 0.42, so the two
                     // overlap and share one outline.
                     return opUnion(sdPolygon(p - V2{-0.18f, 0}, body), sdPolygon(p, tail) - 0.03f);
                   }),
              part(
                  Fill::Dark,
                  [](V2 p) {
                    return sdCircle(p - V2{-0.45f, -0.08f}, 0.08f);
                  },
                  false)};
    }
    case 26:  // tree
      return {part(Fill::Accent,
                   [](V2 p) {
                     return sdBox(p - V2{0, 0.7f}, {0.13f, 0.25f});
                   }),
              part(Fill::Main, [](V2 p) {
                // Each tier's apex lies above the base of the tier before it, which keeps the
                // three joined. They are painted over the trunk to hide its top.
                std::vector<V2> a{{0, -0.98f}, {0.45f, -0.35f}, {-0.45f, -0.35f}};
                std::vector<V2> b{{0, -0.6f}, {0.62f, 0.1f}, {-0.62f, 0.1f}};
                std::vector<V2> c{{0, -0.2f}, {0.8f, 0.5f}, {-0.8f, 0.5f}};
                return opUnion(opUnion(sdPolygon(p, a), sdPolygon(p, b)), sdPolygon(p, c)) - 0.03f;
              })};
    case 27:  // house
      return {part(Fill::Main,
                   [](V2 p) {
                     std::vector<V2> h{{-0.62f, 0.8f}, {-0.62f, -0.1f}, {-0.85f, -0.1f}, {0, -0.88f},
                                       {0.85f, -0.1f}, {0.62f, -0.1f},  {0.62f, 0.8f}};
                     // The chimney's foot at y = -0.35 is below the roof line across its whole
                     // width, so no gap shows.
                     return opUnion(sdPolygon(p, h), sdBox(p - V2{0.42f, -0.55f}, {0.09f, 0.2f}));
                   }),
              part(
                  Fill::Dark,
                  [](V2 p) {
                    return sdRoundBox(p - V2{0, 0.5f}, {0.17f, 0.3f}, 0.04f);
                  },
                  false),
              part(Fill::Light, [](V2 p) {
                return sdBox(p - V2{0, -0.18f}, {0.14f, 0.14f});
              })};
    case 28: {  // eye
      auto almond = lens(0.95f, 0.52f, 48);
      // The order builds the eye up: white, iris, pupil, then a glint that straddles the pupil's
      // rim.
      return {part(Fill::Light, [almond](V2 p) { return sdPolygon(p, almond); }),
              part(Fill::Main, [](V2 p) { return sdCircle(p, 0.38f); }),
              part(
                  Fill::Dark, [](V2 p) { return sdCircle(p, 0.16f); }, false),
              part(
                  Fill::Light,
                  [](V2 p) {
                    return sdCircle(p - V2{-0.13f, -0.13f}, 0.07f);
                  },
                  false)};
    }
    case 29: {  // spade
      auto h = heartOutline(0.85f, true);
      return {part(Fill::Main, [h](V2 p) {
        std::vector<V2> stem{{-0.05f, 0.2f}, {0.05f, 0.2f}, {0.3f, 0.92f}, {-0.3f, 0.92f}};
        // The flipped heart's notch ends up at the bottom, near y = 0.255; the stem starts above
        // it at 0.2 and fills it.
        return opUnion(sdPolygon(p - V2{0, -0.12f}, h), sdPolygon(p, stem) - 0.02f);
      })};
    }
    default: return {};
  }
}
