#pragma once

#include "scene.h"

#include <filesystem>

// One painter per illustration; each fills a 720x1280 scene.
void illust101(Scene& s);
void illust102(Scene& s);
void illust103(Scene& s);
void illust104(Scene& s);
void illust105(Scene& s);
void illust201(Scene& s);
void illust202(Scene& s);
void illust203(Scene& s);
void illust204(Scene& s);
void illust205(Scene& s);
void illust301(Scene& s);
void illust302(Scene& s);
void illust303(Scene& s);
void illust304(Scene& s);
void illust305(Scene& s);
void illust401(Scene& s);
void illust402(Scene& s);
void illust403(Scene& s);
void illust404(Scene& s);
void illust405(Scene& s);
void illust501(Scene& s);
void illust502(Scene& s);
void illust503(Scene& s);
void illust504(Scene& s);
void illust505(Scene& s);
void illust601(Scene& s);
void illust602(Scene& s);
void illust603(Scene& s);
void illust604(Scene& s);
void illust605(Scene& s);
void illust701(Scene& s);
void illust702(Scene& s);
void illust703(Scene& s);
void illust704(Scene& s);
void illust705(Scene& s);
void illust801(Scene& s);
void illust802(Scene& s);
void illust803(Scene& s);
void illust804(Scene& s);
void illust805(Scene& s);

// Writes every illustration, its silhouette, thumbnails, chapter cards and chapter banners.
// `onlyId` != 0 renders just that illustration (for quick iteration). The pictures are painted
// on several threads; each scene is its own, so the output does not depend on their order.
void generateIllustrations(const std::filesystem::path& out, int onlyId);
