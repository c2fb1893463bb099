#include "ui.h"

#include "borders.h"
#include "png_writer.h"
#include "sprite.h"
#include "ui_icons.h"

namespace fs = std::filesystem;

namespace {

const Color kWhite{1, 1, 1};

// The shape fills the image exactly: straight edges stay fully opaque so nine-slicing works.
Image roundedRect(int w, int h, float radius) {
  Image img(w, h);
  V2 c{float(w) * 0.5f, float(h) * 0.5f};
  fillShape(img, kWhite, [&](V2 p) { return sdRoundBox(p - c, c, radius); });
  return img;
}

// A rounded rectangle drawn at any size keeps its corners: the engine slices it at the borders.
void writeRoundedRect(const fs::path& file, int w, int h, float radius) {
  writePng(file, roundedRect(w, h, radius), false);
  writeBorders(file, bordersForCorner(radius));
}

}  // namespace

void generateUi(const fs::path& out) {
  const fs::path dir = out / "Images/UI";
  writeRoundedRect(dir / "rounded_rect.png", 256, 96, 24);
  writeRoundedRect(dir / "panel.png", 512, 512, 40);
  // Picture frames: corners small enough that a square picture a few pixels inside stays
  // within the curve.
  writeRoundedRect(dir / "frame.png", 128, 128, 8);
  // The circle has no borders: it is only drawn square, and sliced it would turn into a
  // rounded square once drawn larger than its 128 px.
  Image disc(128, 128);
  fillShape(disc, kWhite, [](V2 p) { return sdCircle(p - V2{64, 64}, 64); });
  writePng(dir / "circle.png", disc, false);
  for (const Icon& icon : icons()) {
    Image img(96, 96);
    fillShape(img, kWhite, [&](V2 p) { return icon.sd(p - V2{48, 48}); });
    writePng(dir / (icon.name + ".png"), img, false);
  }
}
