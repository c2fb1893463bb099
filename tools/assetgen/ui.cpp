/*
 * Draws white interface shapes and writes them as PNG files. Panels and the disc fill their images
 * to the edge, while icon fields are evaluated around the centre of a 96x96 image.
 */
#include "ui.h"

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
    // c serves as both centre and half size. Border pixel centres lie 0.5 inside the edge, which
    // gives full coverage.
    fillShape(img, kWhite, [&](V2 p) { return sdRoundBox(p - c, c, radius); });
    return img;
}

}  // namespace

void generateUi(const fs::path& out) {
    const fs::path dir = out / "Images/UI";
    writePng(dir / "rounded_rect.png", roundedRect(256, 96, 24), false);
    writePng(dir / "panel.png", roundedRect(512, 512, 40), false);
    Image disc(128, 128);
    fillShape(disc, kWhite, [](V2 p) { return sdCircle(p - V2{64, 64}, 64); });
    writePng(dir / "circle.png", disc, false);
    // The icon's name becomes its file name.
    for (const Icon& icon : icons()) {
        Image img(96, 96);
        fillShape(img, kWhite, [&](V2 p) { return icon.sd(p - V2{48, 48}); });
        writePng(dir / (icon.name + ".png"), img, false);
    }
}
