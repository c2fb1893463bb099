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

// Writes every illustration, its silhouette, thumbnails, chapter cards and chapter banners.
// `onlyId` != 0 renders just that illustration (for quick iteration).
void generateIllustrations(const std::filesystem::path& out, int onlyId);
