/*
 * Describes each icon as a name plus a distance function that maps a point to its signed distance
 * from the shape. Points are relative to the icon's centre with y pointing down, and generateUi
 * samples them over a 96 px square, so shapes must stay within 48 of the origin. Shapes are joined
 * with min and cut with opSubtract, while taking fabs of a distance and subtracting a half width
 * turns an outline into a stroke. The functions run once per pixel and hold no changing state.
 */
#include "ui_icons.h"

#include <cmath>

namespace {

constexpr float kStroke = 6.5f;  // half the width of a line

// Union of round-ended strokes, which also rounds the joints. With fewer than two points the
// result stays at 1e9, so nothing is drawn.
float polyline(V2 p, std::initializer_list<V2> pts, float r) {
  float d = 1e9f;
  const V2* prev = nullptr;
  for (const V2& q : pts) {
    if (prev) d = std::min(d, sdCapsule(p, *prev, q, r));
    prev = &q;
  }
  return d;
}

// A ring segment from angle a0 to a1 (radians, 0 = up, clockwise).
float arc(V2 p, float r, float halfWidth, float a0, float a1) {
  // Swapping the arguments and negating y puts 0 at the top and counts clockwise, in the range -pi
  // to pi.
  float a = std::atan2(p.x, -p.y);
  // Lets an arc run past pi: for a0 = 0.9, a point at -0.5 becomes about 5.78 and can fall before
  // an a1 of 5.93.
  if (a < a0) a += 2 * kPi;
  if (a >= a0 && a <= a1) return std::fabs(length(p) - r) - halfWidth;
  V2 e0{std::sin(a0) * r, -std::cos(a0) * r}, e1{std::sin(a1) * r, -std::cos(a1) * r};
  // Beyond the ends, the distance to the nearer end point gives the arc round caps.
  return std::min(length(p - e0), length(p - e1)) - halfWidth;
}

// dir must have unit length. The point lies 0.35 * size beyond tip and the base a full size behind
// it, so a line ending at tip is covered by the head. The final 1.5 rounds the corners.
float arrowHead(V2 p, V2 tip, V2 dir, float size) {
  V2 n{-dir.y, dir.x};
  std::vector<V2> tri{tip + dir * (size * 0.35f), tip - dir * size + n * size, tip - dir * size - n * size};
  return sdPolygon(p, tri) - 1.5f;
}

}  // namespace

std::vector<Icon> icons() {
  std::vector<Icon> list;
  // The bars span x from -22 to -6 and from 6 to 22, leaving a 12 px gap.
  list.push_back({"icon_pause", [](V2 p) {
                    return std::min(sdRoundBox(p - V2{-14, 0}, {8, 30}, 3), sdRoundBox(p - V2{14, 0}, {8, 30}, 3));
                  }});
  list.push_back(
      {"icon_close", [](V2 p) {
         return std::min(sdCapsule(p, {-24, -24}, {24, 24}, kStroke), sdCapsule(p, {-24, 24}, {24, -24}, kStroke));
       }});
  list.push_back({"icon_play", [](V2 p) {
                    std::vector<V2> t{{-15, -26}, {27, 0}, {-15, 26}};
                    // Subtracting 5 grows the triangle by that much and rounds its corners, so the
                    // left edge lies at -20 rather than -15.
                    return sdPolygon(p, t) - 5;
                  }});
  list.push_back({"icon_lock", [](V2 p) {
                    float body = sdRoundBox(p - V2{0, 14}, {28, 22}, 6);
                    V2 q = p - V2{0, -8};
                    // The shackle is a half ring above q.y = 0, which is the body's top edge.
                    // Below it, two straight legs as wide as the ring carry it 8 px into the body,
                    // so no seam shows.
                    float shackle = q.y < 0
                                        ? std::fabs(length(q) - 17) - 5.5f
                                        : std::min(sdBox(q - V2{-17, 4}, {5.5f, 4}), sdBox(q - V2{17, 4}, {5.5f, 4}));
                    float hole = std::min(sdCircle(p - V2{0, 10}, 5.5f), sdBox(p - V2{0, 19}, {2.5f, 8}));
                    // The keyhole is cut after the union, so no other part can fill it again.
                    return opSubtract(std::min(body, shackle), hole);
                  }});
  list.push_back({"icon_check", [](V2 p) { return polyline(p, {{-27, 2}, {-9, 21}, {28, -20}}, kStroke + 0.5f); }});
  list.push_back({"icon_arrow_left", [](V2 p) {
                    return std::min(sdCapsule(p, {-24, 0}, {26, 0}, kStroke),
                                    polyline(p, {{-2, -23}, {-25, 0}, {-2, 23}}, kStroke));
                  }});
  list.push_back(
      {"icon_arrow_right", [](V2 p) {
         return std::min(sdCapsule(p, {24, 0}, {-26, 0}, kStroke), polyline(p, {{2, -23}, {25, 0}, {2, 23}}, kStroke));
       }});
  list.push_back({"icon_gallery", [](V2 p) {
                    float frame = std::fabs(sdRoundBox(p, {36, 30}, 7)) - 4.5f;
                    std::vector<V2> hills{{-30, 24}, {-10, 0}, {2, 12}, {14, 2}, {30, 20}, {30, 24}};
                    // Clipping against a rounded box inside the frame keeps the hills' lower
                    // corners from poking out of its curve.
                    float inner = opIntersect(sdPolygon(p, hills), sdRoundBox(p, {31, 25}, 3));
                    return std::min(std::min(frame, inner), sdCircle(p - V2{13, -12}, 6.5f));
                  }});
  list.push_back({"icon_settings", [](V2 p) {
                    float d = sdCircle(p, 27);
                    for (int i = 0; i < 8; ++i) {
                      // Turning the point backwards turns the tooth forwards: at i = 2 the point
                      // (31, 0) maps to (0, -31), so that tooth sits on the right.
                      V2 q = rotate(p, -float(i) * kPi / 4);
                      // Teeth reach from radius 22 to 40 and so overlap the disc of radius 27,
                      // leaving no gap at their roots.
                      d = std::min(d, sdRoundBox(q - V2{0, -31}, {7.5f, 9}, 2.5f));
                    }
                    return opSubtract(d, sdCircle(p, 11));
                  }});
  list.push_back({"icon_shop", [](V2 p) {
                    std::vector<V2> bag{{-30, -12}, {30, -12}, {34, 36}, {-34, 36}};
                    float body = sdPolygon(p, bag) - 3;
                    V2 q = p - V2{0, -12};
                    // Only the upper half of the ring is kept; 1e9 drops out of the min below. The
                    // cut is hidden because rounding lifts the bag's top edge to -15.
                    float handle = q.y < 0 ? std::fabs(length(q) - 15) - 4.5f : 1e9f;
                    float holes = std::min(sdCircle(p - V2{-15, -2}, 3.5f), sdCircle(p - V2{15, -2}, 3.5f));
                    return opSubtract(std::min(body, handle), holes);
                  }});
  list.push_back({"icon_retry", [](V2 p) {
                    // Clockwise ring with the arrow head at its end, pointing into the gap.
                    const float end = -0.35f;
                    float ring = arc(p, 25, kStroke - 0.5f, 0.9f, 2 * kPi + end);
                    V2 at{std::sin(end) * 25, -std::cos(end) * 25};
                    // Tangent of the ring in the clockwise direction, the derivative of the
                    // position above with respect to the angle.
                    V2 dir{std::cos(end), std::sin(end)};
                    // The tip is 9 px past the ring's end and the base 12 px behind the tip, so
                    // the head overlaps the ring by 3 px.
                    return std::min(ring, arrowHead(p, at + dir * 9, dir, 12));
                  }});
  list.push_back({"icon_home", [](V2 p) {
                    std::vector<V2> body{{-26, -6}, {0, -30}, {26, -6}, {26, 32}, {-26, 32}};
                    float house = sdPolygon(p, body) - 2;
                    float roof = polyline(p, {{-38, 0}, {0, -36}, {38, 0}}, 5.5f);
                    float door = sdRoundBox(p - V2{0, 20}, {8, 13}, 2);
                    // The door is cut from house and roof together, so it stays open whatever
                    // overlaps it.
                    return opSubtract(std::min(house, roof), door);
                  }});
  list.push_back({"icon_download", [](V2 p) {
                    float shaft = sdCapsule(p, {0, -32}, {0, 10}, kStroke);
                    float head = polyline(p, {{-18, -6}, {0, 12}, {18, -6}}, kStroke);
                    float tray = polyline(p, {{-32, 16}, {-32, 32}, {32, 32}, {32, 16}}, kStroke - 1);
                    return std::min(std::min(shaft, head), tray);
                  }});
  list.push_back({"icon_zoom", [](V2 p) {
                    float lens = std::fabs(sdCircle(p - V2{-8, -8}, 21)) - 5.5f;
                    // The handle starts about 24 px from the lens centre. Its 7.5 px cap reaches
                    // in to 16.5, just short of the opening at 15.5, so the glass stays clear.
                    return std::min(lens, sdCapsule(p, {9, 9}, {30, 30}, 7.5f));
                  }});
  list.push_back({"icon_star", [](V2 p) {
                    // Built on the first call and kept, since this function runs for every pixel.
                    static const std::vector<V2> star = starPolygon(5, 38, 16);
                    // The upper point reaches 38 up but the lower ones only about 31 down, so
                    // shifting by 3 centres the star by height.
                    return sdPolygon(p - V2{0, 3}, star) - 2.5f;
                  }});
  list.push_back({"icon_music", [](V2 p) {
                    float heads = std::min(sdEllipse(rotate(p - V2{-19, 24}, 0.4f), {11, 8}),
                                           sdEllipse(rotate(p - V2{21, 16}, 0.4f), {11, 8}));
                    float stems = std::min(sdBox(p - V2{-9.5f, -4}, {3, 27}), sdBox(p - V2{30.5f, -12}, {3, 27}));
                    // The beam's ends match the outer edges of the stems, x = -12.5 and 33.5; move
                    // them together.
                    std::vector<V2> beam{{-12.5f, -31}, {33.5f, -41}, {33.5f, -29}, {-12.5f, -19}};
                    return std::min(std::min(heads, stems), sdPolygon(p, beam));
                  }});
  list.push_back({"icon_sound", [](V2 p) {
                    std::vector<V2> spk{{-34, -10}, {-20, -10}, {-2, -26}, {-2, 26}, {-20, 10}, {-34, 10}};
                    float body = sdPolygon(p, spk) - 2;
                    // Both arcs are symmetric about pi / 2, which is to the right, and share the
                    // centre (-2, 0) on the speaker's front edge.
                    float w1 = arc(p - V2{-2, 0}, 14, 4, 0.75f, kPi - 0.75f);
                    float w2 = arc(p - V2{-2, 0}, 28, 4, 0.7f, kPi - 0.7f);
                    return std::min(body, std::min(w1, w2));
                  }});
  list.push_back({"icon_clock", [](V2 p) {
                    float ring = std::fabs(sdCircle(p, 34)) - 5.5f;
                    float hands = std::min(sdCapsule(p, {0, 0}, {0, -21}, 4.5f), sdCapsule(p, {0, 0}, {15, 8}, 4.5f));
                    return std::min(ring, hands);
                  }});
  list.push_back({"icon_eye", [](V2 p) {
                    // Radius of a circle through the corners (-40, 0) and (40, 0) that rises 24
                    // above them: 2176 / 48 is about 45.3.
                    float r = (40.0f * 40 + 24.0f * 24) / (2 * 24);
                    // The max intersects two such circles, offset up and down by r - 24, leaving a
                    // lens 80 wide and 48 high.
                    float almond = std::max(length(p - V2{0, r - 24}), length(p - V2{0, -(r - 24)})) - r;
                    float outline = std::fabs(almond) - 4.5f;
                    float pupil = opSubtract(sdCircle(p, 14), sdCircle(p - V2{-5, -5}, 4.5f));
                    return std::min(outline, pupil);
                  }});
  list.push_back({"icon_shuffle", [](V2 p) {
                    float a = polyline(p, {{-34, 20}, {-16, 20}, {12, -20}, {24, -20}}, 5.5f);
                    float b = polyline(p, {{-34, -20}, {-16, -20}, {12, 20}, {24, 20}}, 5.5f);
                    // Each head's base lies at x = 23, just before its line ends at 24, so the two
                    // join without a gap.
                    float heads = std::min(arrowHead(p, {34, -20}, {1, 0}, 11), arrowHead(p, {34, 20}, {1, 0}, 11));
                    return std::min(std::min(a, b), heads);
                  }});
  return list;
}
