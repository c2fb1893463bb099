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

Image cardBack() {
  Image img(kCardW, kCardH);
  const V2 c{kCardW * 0.5f, kCardH * 0.5f};
  const Color gold = hex(0xe8c266), goldDark = hex(0xa8802e);
  auto body = [&](V2 p) { return sdRoundBox(p - c, {kCardW * 0.5f, kCardH * 0.5f}, kCorner); };
  paintShape(img, body, [&](V2 p) {
    V2 q = p - c;
    float r = length({q.x / kCardW, q.y / kCardH}) * 2;
    Color base = mix(hex(0x3a2a8a), hex(0x1a1446), smoothstep(0, 1.1f, r));
    // A fine diagonal lattice, mirrored in both axes.
    float u = std::fabs(q.x) + std::fabs(q.y) * 0.75f, v = std::fabs(q.x) - std::fabs(q.y) * 0.75f;
    float lu = std::fabs(std::fmod(u + 1000, 16.0f) - 8), lv = std::fabs(std::fmod(v + 1000, 16.0f) - 8);
    float line = std::max(1 - smoothstep(0.3f, 1.1f, lu), 1 - smoothstep(0.3f, 1.1f, lv));
    return mix(base, hex(0x6a58c8), line * 0.35f);
  });
  auto ring = [&](V2 p, V2 half, float r, float w) { return std::fabs(sdRoundBox(p - c, half, r)) - w; };
  fillShape(img, gold, [&](V2 p) { return ring(p, {kCardW * 0.5f - 8, kCardH * 0.5f - 8}, kCorner - 7, 2.2f); });
  fillShape(img, goldDark, [&](V2 p) { return ring(p, {kCardW * 0.5f - 14, kCardH * 0.5f - 14}, kCorner - 10, 0.8f); });
  // The central rosette: an eight-point star inside two rings, with petals around it.
  auto star = starPolygon(8, 34, 15, kPi / 8);
  auto petals = [&](V2 p) {
    V2 q = p - c;
    float d = 1e9f;
    for (int i = 0; i < 8; ++i) {
      V2 r = rotate(q, -float(i) * kPi / 4);
      d = std::min(d, sdEllipse(r - V2{0, -46}, {7, 13}));
    }
    return d;
  };
  fillShape(img, hex(0x2a1e6a), [&](V2 p) { return sdCircle(p - c, 58); });
  fillShape(img, gold, [&](V2 p) { return std::fabs(sdCircle(p - c, 58)) - 1.6f; });
  fillShape(img, goldDark, [&](V2 p) { return petals(p) - 1.5f; });
  paintShape(img, petals, [&](V2 p) { return mix(hex(0x8a70e0), hex(0xc8b0ff), clamp01((c.y - p.y) / 60 + 0.5f)); });
  fillShape(img, gold, [&](V2 p) { return std::fabs(sdCircle(p - c, 38)) - 1.2f; });
  paintShape(
      img, [&](V2 p) { return sdPolygon(p - c, star); },
      [&](V2 p) { return mix(goldDark, gold, clamp01(0.6f - (p.x - c.x + p.y - c.y) / 60)); });
  fillShape(img, hex(0x2a1e6a), [&](V2 p) { return sdCircle(p - c, 8); });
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
  writePng(out / "Images/UI/card_back.png", cardBack(), false);
}
