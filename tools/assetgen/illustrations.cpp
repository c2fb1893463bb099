#include "illustrations.h"

#include "png_writer.h"
#include "sdf.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 720, kHeight = 1280;
constexpr int kThumbW = 270, kThumbH = 480;

struct Entry {
    int id;
    void (*paint)(Scene&);
};

constexpr std::array<Entry, 15> kIllustrations{{{101, illust101}, {102, illust102}, {103, illust103}, {104, illust104},
                                                {105, illust105}, {201, illust201}, {202, illust202}, {203, illust203},
                                                {204, illust204}, {205, illust205}, {301, illust301}, {302, illust302},
                                                {303, illust303}, {304, illust304}, {305, illust305}}};

// A big question mark over the chapter's first silhouette, so the locked chapter still hints at its mood.
Image chapterLockCard(const Image& silhouette) {
    Image card = resizeArea(silhouette, kThumbW, kThumbH);
    const V2 c{kThumbW * 0.5f, kThumbH * 0.46f};
    auto mark = [&](float x, float y) {
        V2 p{x - c.x, y - c.y};
        float r = 46, t = 15;
        float ring = std::fabs(sdCircle(p - V2{0, -40}, r)) - t;
        // Keep only the hook of the ring: the top and the right side, ending at the stem.
        V2 q = p - V2{0, -40};
        float hook = (q.y > 0 && q.x < 14) ? 1e9f : ring;
        float stem = sdCapsule(p, {0, 8}, {0, 36}, t);
        float dot = sdCircle(p - V2{0, 86}, t * 1.15f);
        return std::min(std::min(hook, stem), dot);
    };
    for (int y = 0; y < kThumbH; ++y) {
        for (int x = 0; x < kThumbW; ++x) {
            float px = float(x) + 0.5f, py = float(y) + 0.5f;
            float d = mark(px, py);
            float halo = std::exp(-std::max(d, 0.0f) / 14.0f) * 0.25f;
            card.add(x, y, hex(0x8fa4d0) * halo);
            card.blend(x, y, hex(0xc9d4ee), coverage(d) * 0.85f);
        }
    }
    return card;
}

// A dimmed band of the illustration's sky and horizon, blurred soft by resampling down and back up.
Image chapterBanner(const Image& art) {
    const int bw = 720, bh = 400;
    Image band(bw, bh);
    int top = int(kHeight * 0.28f);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) band.at(x, y) = art.at(x, std::min(kHeight - 1, top + y * 2));
    Image soft = resizeArea(resizeArea(band, bw / 8, bh / 8), bw, bh);
    for (int y = 0; y < bh; ++y) {
        float v = (float(y) + 0.5f) / float(bh);
        float dim = 0.55f - 0.15f * v;
        for (int x = 0; x < bw; ++x) {
            Pixel& p = soft.at(x, y);
            p = {p.r * dim, p.g * dim, p.b * dim, 1};
        }
    }
    return soft;
}

}  // namespace

void generateIllustrations(const fs::path& out, int onlyId) {
    for (const Entry& e : kIllustrations) {
        if (onlyId != 0 && e.id != onlyId) continue;
        Scene s(kWidth, kHeight);
        auto t0 = std::chrono::steady_clock::now();
        e.paint(s);
        auto t1 = std::chrono::steady_clock::now();
        std::string name = "illust_" + std::to_string(e.id);
        writePng(out / "Images/Illust" / (name + ".png"), s.art);
        writePng(out / "Images/Illust" / (name + "_lock.png"), s.shade);
        writePng(out / "Images/Thumbnail" / ("thumbnail_" + name + ".png"), resizeArea(s.art, kThumbW, kThumbH));
        writePng(out / "Images/Thumbnail" / ("thumbnail_" + name + "_lock.png"), resizeArea(s.shade, kThumbW, kThumbH));
        auto t2 = std::chrono::steady_clock::now();
        std::fprintf(stderr, "%d paint %.3f write %.3f\n", e.id, std::chrono::duration<double>(t1 - t0).count(), std::chrono::duration<double>(t2 - t1).count());
        if (e.id % 100 == 1) {
            std::string chapter = "0" + std::to_string(e.id / 100);
            writePng(out / "Images/Thumbnail" / ("thumbnail_chapter_" + chapter + "_lock.png"),
                     chapterLockCard(s.shade));
            writePng(out / "Images/backgrounds" / ("background_" + chapter + ".png"), chapterBanner(s.art));
        }
    }
}
