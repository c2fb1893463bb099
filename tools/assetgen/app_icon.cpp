#include "app_icon.h"

#include "game/ui/Palette.h"
#include "png_writer.h"
#include "sprite.h"

#include <cmath>
#include <string>

namespace fs = std::filesystem;

namespace {

// The card back's and the faces' colours (see cards.cpp).
const Color kIndigo = hex(0x3a2a8a), kIndigoDeep = hex(0x1a1446), kLattice = hex(0x6a58c8);
const Color kGold = hex(0xe8c266), kGoldDark = hex(0xa8802e);
const Color kBody = hex(0xfbf7ee), kInk = hex(0x2a2433);
const Color kHeart = hex(0xe0466a);

// Drawn this large and then reduced, so every size gets the same shapes with clean edges.
constexpr int kCanvas = 1024;

struct Card {
  V2 centre;
  float angle;  // radians, clockwise on screen
  V2 half{0.235f * kCanvas, 0.32f * kCanvas};
  float corner = 0.06f * kCanvas;

  V2 local(V2 p) const { return rotate(p - centre, -angle); }
  float sd(V2 p) const { return sdRoundBox(local(p), half, corner); }
};

// A heart with its point down, about `size` across, around the origin.
float sdHeart(V2 p, float size) {
  const float s = size / 1.7f;
  p.y += 0.07f * s;
  const float lobeOffset = s / (2 * std::sqrt(2.0f));
  const float square = sdBox(rotate(p, kPi / 4), {s * 0.5f, s * 0.5f});
  const float lobes = std::min(sdCircle(p - V2{-lobeOffset, -lobeOffset}, s * 0.5f),
                               sdCircle(p - V2{lobeOffset, -lobeOffset}, s * 0.5f));
  return std::min(square, lobes);
}

// How much an icon of a size can show: fine lines turn to grey when small, and on the smallest
// even the back's frame and star would only muddy its indigo.
enum class Detail { Tiny, Bold, Fine };

Detail detailFor(int size) { return size >= 48 ? Detail::Fine : size >= 32 ? Detail::Bold : Detail::Tiny; }

Image drawIcon(Detail detail) {
  const bool fine = detail == Detail::Fine;
  Image img(kCanvas, kCanvas);
  const float edge = (fine ? 0.010f : 0.018f) * kCanvas;
  const Card back{{0.40f * kCanvas, 0.45f * kCanvas}, -0.21f};
  const Card front{{0.60f * kCanvas, 0.55f * kCanvas}, 0.17f};

  // The back: the deck's indigo with its gold frame and star.
  fillShape(img, kInk, [&](V2 p) { return back.sd(p) - edge; });
  paintShape(
      img, [&](V2 p) { return back.sd(p); },
      [&](V2 p) {
        V2 q = back.local(p);
        float r = length({q.x / back.half.x, q.y / back.half.y});
        Color base = mix(kIndigo, kIndigoDeep, smoothstep(0, 1.3f, r));
        if (!fine) return base;
        float u = std::fabs(q.x) + std::fabs(q.y) * 0.75f, v = std::fabs(q.x) - std::fabs(q.y) * 0.75f;
        const float step = 0.045f * kCanvas;
        float lu = std::fabs(std::fmod(u + 100 * step, step) - step / 2);
        float lv = std::fabs(std::fmod(v + 100 * step, step) - step / 2);
        float line = std::max(1 - smoothstep(1.0f, 3.5f, lu), 1 - smoothstep(1.0f, 3.5f, lv));
        return mix(base, kLattice, line * 0.35f);
      });
  const float ring = (fine ? 0.008f : 0.016f) * kCanvas;
  if (detail != Detail::Tiny) {
    fillShape(img, kGold, [&](V2 p) {
      V2 q = back.local(p);
      V2 inner{back.half.x - 0.035f * kCanvas, back.half.y - 0.035f * kCanvas};
      return std::fabs(sdRoundBox(q, inner, back.corner * 0.6f)) - ring;
    });
    const auto star = starPolygon(8, 0.085f * kCanvas, 0.038f * kCanvas, kPi / 8);
    // In the corner of the back that the face leaves uncovered.
    const V2 starAt{-0.1f * kCanvas, -0.15f * kCanvas};
    paintShape(
        img, [&](V2 p) { return sdPolygon(back.local(p) - starAt, star); },
        [&](V2 p) {
          V2 q = back.local(p) - starAt;
          return mix(kGoldDark, kGold, clamp01(0.6f - (q.x + q.y) / (0.2f * kCanvas)));
        });
  }

  // A soft shadow of the face falls on the back and beyond.
  const V2 shadowShift{0.012f * kCanvas, 0.022f * kCanvas};
  const float blur = 0.03f * kCanvas;
  for (int y = 0; y < kCanvas; ++y)
    for (int x = 0; x < kCanvas; ++x) {
      float d = front.sd(V2{x + 0.5f, y + 0.5f} - shadowShift);
      float a = 0.35f * (1 - smoothstep(-blur, blur, d));
      img.blend(x, y, Color{0.05f, 0.03f, 0.12f}, a);
    }

  // The face: cream, a thin frame in the heart's colour, and the heart itself.
  fillShape(img, kInk, [&](V2 p) { return front.sd(p) - edge; });
  paintShape(
      img, [&](V2 p) { return front.sd(p); },
      [&](V2 p) {
        V2 q = front.local(p);
        Color c = mix(kBody, kBody * 0.93f, clamp01(q.y / (2 * front.half.y) + 0.5f));
        float r = length(q) / (0.26f * kCanvas);
        return mix(c, mix(kBody, kHeart, 0.16f), clamp01(1 - r) * 0.8f);
      });
  if (fine)
    fillShape(img, mix(kHeart, kBody, 0.45f), [&](V2 p) {
      V2 inner{front.half.x - 0.028f * kCanvas, front.half.y - 0.028f * kCanvas};
      return std::fabs(sdRoundBox(front.local(p), inner, front.corner * 0.6f)) - 0.004f * kCanvas;
    });
  const float heartSize = 0.30f * kCanvas;
  fillShape(img, kInk, [&](V2 p) { return sdHeart(front.local(p), heartSize) - (fine ? 0.012f : 0.02f) * kCanvas; });
  paintShape(
      img, [&](V2 p) { return sdHeart(front.local(p), heartSize); },
      [&](V2 p) {
        // The faces' soft light from the top left.
        V2 q = front.local(p) * (1 / heartSize);
        float lift = clamp01(0.5f - 0.9f * (q.x + q.y));
        return mix(kHeart * 0.9f, screen(kHeart, kHeart * 0.4f), lift);
      });
  if (fine)
    fillShape(img, hex(0xffffff), [&](V2 p) {
      V2 q = front.local(p);
      return sdEllipse(rotate(q - V2{-0.07f * kCanvas, -0.06f * kCanvas}, 0.7f), {0.03f * kCanvas, 0.018f * kCanvas});
    });
  return img;
}

// How far from the canvas's centre the drawing reaches: the farthest corner of a pixel it
// touches at all, shadow included.
float artRadius(const Image& art) {
  const float centre = 0.5f * float(art.width());
  float farthest = 0;
  for (int y = 0; y < art.height(); ++y)
    for (int x = 0; x < art.width(); ++x)
      if (art.at(x, y).a > 0) {
        const float dx = std::max(std::fabs(float(x) - centre), std::fabs(float(x + 1) - centre));
        const float dy = std::max(std::fabs(float(y) - centre), std::fabs(float(y + 1) - centre));
        farthest = std::max(farthest, std::sqrt(dx * dx + dy * dy));
      }
  return farthest;
}

// The drawing reduced to lie within `radius` (a fraction of the side) of the centre, on the
// screens' night blue filling the whole square, so the launcher's mask and the splash around it
// show one colour.
Image onNight(const Image& art, int size, float radius) {
  const Color night{gameui::kNight.r, gameui::kNight.g, gameui::kNight.b};
  // A pixel at the drawing's rim is partly covered; one pixel less keeps its centre inside.
  int scaled = int(std::floor((radius * float(size) - 1) * float(art.width()) / artRadius(art)));
  scaled -= (size - scaled) % 2;
  Image icon(size, size);
  icon.fill(night);
  // A faint light behind the cards lifts the card back's indigo off the night; it fades out by
  // the rim of `radius`, so a launcher's mask only ever cuts the flat night.
  const Color light = mix(night, kLattice, 0.45f);
  const float centre = 0.5f * float(size), reach = radius * float(size) - 1;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float r = length(V2{float(x) + 0.5f - centre, float(y) + 0.5f - centre}) / reach;
      icon.blend(x, y, light, 1 - smoothstep(0.0f, 1.0f, r));
    }
  icon.draw(resizeArea(art, scaled, scaled), (size - scaled) / 2, (size - scaled) / 2);
  return icon;
}

}  // namespace

const std::vector<int>& appIconSizes() {
  static const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 256, 512};
  return sizes;
}

void generateAppIcon(const fs::path& out) {
  const Image drawn[] = {drawIcon(Detail::Tiny), drawIcon(Detail::Bold), drawIcon(Detail::Fine)};
  for (int size : appIconSizes()) {
    const Image& icon = drawn[int(detailFor(size))];
    writePng(out / "Icons" / ("veyrin-" + std::to_string(size) + ".png"), resizeArea(icon, size, size), false);
  }
}

void generateWebIcons(const fs::path& out) {
  fs::create_directories(out);
  const Image bold = drawIcon(Detail::Bold), fine = drawIcon(Detail::Fine);
  // The browser's tab takes the small one, the manifest the others.
  writePng(out / "veyrin-32.png", resizeArea(bold, 32, 32), false);
  for (int size : {192, 512}) {
    writePng(out / ("veyrin-" + std::to_string(size) + ".png"), resizeArea(fine, size, size), false);
    // The launcher may cut it to any shape that holds the circle of 40 % of the side.
    writePng(out / ("veyrin-maskable-" + std::to_string(size) + ".png"), onNight(fine, size, kMaskableSafeRadius),
             false);
  }
  // The home screen rounds its corners and shows the rest, and fills what is clear with black.
  writePng(out / "veyrin-apple-touch-180.png", onNight(fine, 180, 0.45f), false);
}
