#include "cards.h"

#include "card_symbols.h"
#include "png_writer.h"
#include "sprite.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

// Sizes are in pixels. The rectangles in the JSON follow from these values, but the corner
// symbols' insets and the marks on the back are fixed numbers that suit 180 by 240.
constexpr int kCardW = 180, kCardH = 240;
constexpr int kColumns = 6, kPadding = 2;
constexpr float kCorner = 16;

const Color kInk = hex(0x2a2433);
const Color kBody = hex(0xfbf7ee);

// Spread hues by the golden angle and alternate the depth, so neighbours in the deck differ.
Color faceColor(int i) {
  float h = std::fmod(float(i) * 0.618034f, 1.0f);
  float v = (i % 3 == 0) ? 0.62f : (i % 3 == 1 ? 0.8f : 0.92f);
  float s = (i % 2 == 0) ? 0.78f : 0.62f;
  return hsv(h, s, v);
}

Color partColor(SymbolPart::Fill f, Color main) {
  switch (f) {
    case SymbolPart::Fill::Main: return main;
    case SymbolPart::Fill::Light: return hex(0xffffff);
    case SymbolPart::Fill::Dark: return kInk;
    case SymbolPart::Fill::Accent: return mix(main, hex(0xffd54a), 0.6f) * 0.95f;
  }
  return main;
}

// Draws a symbol centred at c with the given radius; turned by 180 degrees if `flipped`.
void drawSymbol(Image& img, const std::vector<SymbolPart>& parts, V2 c, float radius, float outline, Color main,
                bool flipped) {
  auto local = [&](V2 p) {
    V2 q = (p - c) * (1 / radius);
    return flipped ? V2{-q.x, -q.y} : q;
  };
  const Bounds area = boundsAround(c, radius * 1.1f + outline + 2);
  for (const SymbolPart& part : parts) {
    if (part.outline) fillShape(img, area, kInk, [&](V2 p) { return part.sd(local(p)) * radius - outline; });
    Color col = partColor(part.fill, main);
    paintShape(
        img, area, [&](V2 p) { return part.sd(local(p)) * radius; },
        [&](V2 p) {
          // A soft highlight at the top left gives the flat fill a little volume.
          V2 q = local(p);
          float lift = clamp01(0.5f - 0.35f * (q.x + q.y));
          return part.fill == SymbolPart::Fill::Dark ? col : mix(col * 0.9f, screen(col, col * 0.35f), lift);
        });
  }
}

Image cardFace(int index) {
  Image img(kCardW, kCardH);
  const Color main = faceColor(index);
  const V2 centre{kCardW * 0.5f, kCardH * 0.5f};
  auto body = [&](V2 p) { return sdRoundBox(p - centre, {kCardW * 0.5f, kCardH * 0.5f}, kCorner); };
  paintShape(img, body, [&](V2 p) {
    float v = p.y / kCardH;
    Color c = mix(kBody, kBody * 0.95f, v);
    // A faint wash of the face colour behind the symbol.
    float r = length(p - centre) / 90;
    return mix(c, mix(kBody, main, 0.18f), clamp01(1 - r) * 0.8f);
  });
  // A thin inner frame in the face colour.
  fillShape(img, mix(main, kBody, 0.35f), [&](V2 p) {
    return std::fabs(sdRoundBox(p - centre, {kCardW * 0.5f - 7, kCardH * 0.5f - 7}, kCorner - 6)) - 1.2f;
  });
  auto parts = symbolParts(index);
  drawSymbol(img, parts, centre, 60, 5, main, false);
  drawSymbol(img, parts, {25, 29}, 14, 2.2f, main, false);
  drawSymbol(img, parts, {kCardW - 25.0f, kCardH - 29.0f}, 14, 2.2f, main, true);
  return img;
}

// The colours and figure of one card back. Every back shares the layout (a lattice field, a
// gold frame, a rosette in two rings, diamonds at the edges), so all of them read as the same
// game's cards; the palette and the rosette's figure tell them apart.
struct BackStyle {
  const char* file;
  uint32_t centre, edge, lattice, disc, petalLow, petalHigh, gold, goldDark;
  int points;  // of the central star
  int petals;  // around it
  float petalLength;
};

// The first is the back every player starts with; then one for each chapter finished, in
// the chapters' order and colours; the last is earned with 100 stars (game/data/CardBacks.h).
constexpr BackStyle kBackStyles[] = {
    {"card_back", 0x3a2a8a, 0x1a1446, 0x6a58c8, 0x2a1e6a, 0x8a70e0, 0xc8b0ff, 0xe8c266, 0xa8802e, 8, 8, 13},
    {"card_back_02", 0x1f6f8b, 0x0c2f45, 0x4fb3c8, 0x114159, 0x5cc2d6, 0xc6f1f5, 0xf2d38a, 0xb08a3c, 6, 12, 10},
    {"card_back_03", 0x4d6b4a, 0x1f2e24, 0x86a67a, 0x263a2c, 0x9cbf86, 0xe2f0d0, 0xeadbb0, 0x9c8a5a, 5, 10, 12},
    {"card_back_04", 0x1e2a5c, 0x080c22, 0x4860a8, 0x111a40, 0x6f86d6, 0xd8e2ff, 0xdfe6f2, 0x8f9ab8, 12, 6, 15},
    {"card_back_05", 0x9a4a3c, 0x3b1a24, 0xd07a5a, 0x4e2030, 0xf0a070, 0xffe0b8, 0xf2c462, 0xa67a2a, 8, 16, 9},
    {"card_back_06", 0x2f6b3a, 0x10291a, 0x5fa868, 0x173a22, 0x7cc27a, 0xd8f2c0, 0xe6c66a, 0x9a7c2e, 6, 6, 16},
    {"card_back_07", 0xa8502a, 0x4a1c10, 0xe0844a, 0x5c2414, 0xf2a060, 0xffd8a0, 0xf6d27a, 0xb0842e, 10, 10, 12},
    {"card_back_08", 0x5a86b0, 0x1e3552, 0x9cc4e4, 0x26425f, 0xb8daf2, 0xf4fbff, 0xf2f6fa, 0x9aaabc, 6, 12, 11},
    {"card_back_09", 0x9a3a5e, 0x3a1228, 0xd874a0, 0x4a1834, 0xf098b8, 0xffe0ec, 0xe8c266, 0xa8802e, 5, 5, 17},
    {"card_back_10", 0x2a2433, 0x0a080e, 0x5a5070, 0x16121c, 0xd8a840, 0xfff0b0, 0xffd54a, 0xb88a1e, 16, 8, 14},
};

Image cardBack(const BackStyle& style) {
  Image img(kCardW, kCardH);
  const V2 c{kCardW * 0.5f, kCardH * 0.5f};
  const Color gold = hex(style.gold), goldDark = hex(style.goldDark);
  auto body = [&](V2 p) { return sdRoundBox(p - c, {kCardW * 0.5f, kCardH * 0.5f}, kCorner); };
  paintShape(img, body, [&](V2 p) {
    V2 q = p - c;
    float r = length({q.x / kCardW, q.y / kCardH}) * 2;
    Color base = mix(hex(style.centre), hex(style.edge), smoothstep(0, 1.1f, r));
    // A fine diagonal lattice, mirrored in both axes.
    float u = std::fabs(q.x) + std::fabs(q.y) * 0.75f, v = std::fabs(q.x) - std::fabs(q.y) * 0.75f;
    float lu = std::fabs(std::fmod(u + 1000, 16.0f) - 8), lv = std::fabs(std::fmod(v + 1000, 16.0f) - 8);
    float line = std::max(1 - smoothstep(0.3f, 1.1f, lu), 1 - smoothstep(0.3f, 1.1f, lv));
    return mix(base, hex(style.lattice), line * 0.35f);
  });
  auto ring = [&](V2 p, V2 half, float r, float w) { return std::fabs(sdRoundBox(p - c, half, r)) - w; };
  fillShape(img, gold, [&](V2 p) { return ring(p, {kCardW * 0.5f - 8, kCardH * 0.5f - 8}, kCorner - 7, 2.2f); });
  fillShape(img, goldDark, [&](V2 p) { return ring(p, {kCardW * 0.5f - 14, kCardH * 0.5f - 14}, kCorner - 10, 0.8f); });
  // The central rosette: a star inside two rings, with petals around it.
  auto star = starPolygon(style.points, 34, style.points > 10 ? 20 : 15, kPi / float(style.points));
  const float petalWidth = std::min(7.f, 150.f / float(style.petals * 2));
  auto petals = [&](V2 p) {
    V2 q = p - c;
    float d = 1e9f;
    for (int i = 0; i < style.petals; ++i) {
      V2 r = rotate(q, -float(i) * 2 * kPi / float(style.petals));
      d = std::min(d, sdEllipse(r - V2{0, -46}, {petalWidth, style.petalLength}));
    }
    return d;
  };
  const Color disc = hex(style.disc);
  fillShape(img, disc, [&](V2 p) { return sdCircle(p - c, 58); });
  fillShape(img, gold, [&](V2 p) { return std::fabs(sdCircle(p - c, 58)) - 1.6f; });
  fillShape(img, goldDark, [&](V2 p) { return petals(p) - 1.5f; });
  paintShape(img, petals,
             [&](V2 p) { return mix(hex(style.petalLow), hex(style.petalHigh), clamp01((c.y - p.y) / 60 + 0.5f)); });
  fillShape(img, gold, [&](V2 p) { return std::fabs(sdCircle(p - c, 38)) - 1.2f; });
  paintShape(
      img, [&](V2 p) { return sdPolygon(p - c, star); },
      [&](V2 p) { return mix(goldDark, gold, clamp01(0.6f - (p.x - c.x + p.y - c.y) / 60)); });
  fillShape(img, disc, [&](V2 p) { return sdCircle(p - c, 8); });
  fillShape(img, gold, [&](V2 p) { return sdCircle(p - c, 4); });
  // Small diamonds at the corners and edge midpoints.
  const V2 marks[] = {{30, 32}, {150, 32}, {30, 208}, {150, 208}, {90, 28}, {90, 212}, {26, 120}, {154, 120}};
  for (V2 m : marks) {
    std::vector<V2> d{{m.x, m.y - 7}, {m.x + 5, m.y}, {m.x, m.y + 7}, {m.x - 5, m.y}};
    fillShape(img, gold, [&](V2 p) { return sdPolygon(p, d); });
  }
  return img;
}

}  // namespace

void generateCards(const fs::path& out) {
  const int rows = (kSymbolCount + kColumns - 1) / kColumns;
  Image sheet(kPadding + kColumns * (kCardW + kPadding), kPadding + rows * (kCardH + kPadding));
  nlohmann::json sprites = nlohmann::json::object();
  for (int i = 0; i < kSymbolCount; ++i) {
    int x = kPadding + (i % kColumns) * (kCardW + kPadding);
    int y = kPadding + (i / kColumns) * (kCardH + kPadding);
    sheet.draw(cardFace(i), x, y);
    char name[16];
    std::snprintf(name, sizeof name, "card_a_%02d", (i + 1) % 100);
    sprites[name] = {x, y, kCardW, kCardH};
  }
  writePng(out / "Images/Atlas/UICard.png", sheet, false);
  nlohmann::json doc = {{"sprites", sprites}};
  std::ofstream f(out / "Images/Atlas/UICard.json");
  f << doc.dump(2) << '\n';
  if (!f) throw std::runtime_error("cannot write UICard.json");
  for (const BackStyle& style : kBackStyles)
    writePng(out / "Images/UI" / (std::string(style.file) + ".png"), cardBack(style), false);
}
