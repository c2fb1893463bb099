#include "illustrations.h"

#include "engine/core/Blur.h"

#include "png_writer.h"
#include "sdf.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 720, kHeight = 1280;
constexpr int kThumbW = 270, kThumbH = 480;

struct Entry {
  int id;
  void (*paint)(Scene&);
};

constexpr std::array<Entry, 40> kIllustrations{
    {{101, illust101}, {102, illust102}, {103, illust103}, {104, illust104}, {105, illust105}, {201, illust201},
     {202, illust202}, {203, illust203}, {204, illust204}, {205, illust205}, {301, illust301}, {302, illust302},
     {303, illust303}, {304, illust304}, {305, illust305}, {401, illust401}, {402, illust402}, {403, illust403},
     {404, illust404}, {405, illust405}, {501, illust501}, {502, illust502}, {503, illust503}, {504, illust504},
     {505, illust505}, {601, illust601}, {602, illust602}, {603, illust603}, {604, illust604}, {605, illust605},
     {701, illust701}, {702, illust702}, {703, illust703}, {704, illust704}, {705, illust705}, {801, illust801},
     {802, illust802}, {803, illust803}, {804, illust804}, {805, illust805}}};

// A big question mark over the chapter's first silhouette, so the locked chapter still hints at its mood.
Image chapterLockCard(const Image& silhouette) {
  Image card = resizeArea(silhouette, kThumbW, kThumbH);
  const V2 c{kThumbW * 0.5f, kThumbH * 0.46f};
  auto mark = [&](float x, float y) {
    V2 p{x - c.x, y - c.y};
    const V2 hub{0, -40};
    const float r = 46, t = 15, a0 = -1.6f, a1 = 2.75f;
    // The hook: an arc over the top from the left round to the lower right, measured from up, clockwise.
    V2 q = p - hub;
    float a = std::atan2(q.x, -q.y);
    V2 start = hub + V2{std::sin(a0) * r, -std::cos(a0) * r}, end = hub + V2{std::sin(a1) * r, -std::cos(a1) * r};
    float hook = (a >= a0 && a <= a1) ? std::fabs(length(q) - r) - t : std::min(length(p - start), length(p - end)) - t;
    float stem = std::min(sdCapsule(p, end, {0, 22}, t), sdCapsule(p, {0, 22}, {0, 38}, t));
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

// A dimmed, softly blurred band of the illustration's sky and horizon, for text to sit on.
Image chapterBanner(const Image& art) {
  const int bw = 720, bh = 400;
  const float top = kHeight * 0.5f - bh * 0.6f;
  Image small = resizeArea(art, kWidth / 6, kHeight / 6);
  Image banner(bw, bh);
  for (int y = 0; y < bh; ++y) {
    float v = (float(y) + 0.5f) / float(bh);
    float dim = 0.62f - 0.22f * v;
    for (int x = 0; x < bw; ++x) {
      float sx = (float(x) + 0.5f) / 6.0f, sy = (top + float(y) + 0.5f) / 6.0f;
      Color c = small.sample(sx, sy) * dim;
      banner.at(x, y) = {c.r, c.g, c.b, 1};
    }
  }
  return banner;
}

// The picture's blur levels beside it, as the game would compute them from the file's pixels, so
// that a stage shows its blurred picture without computing it.
void writeBlurLevels(const fs::path& dir, const std::string& name, int w, int h, const std::vector<uint8_t>& rgba) {
  engine::Bitmap picture(w, h);
  picture.pixels = rgba;
  const std::vector<engine::Bitmap> levels = engine::ComputeBlurLevels(picture, engine::kDefaultBlurLevels);
  for (size_t k = 0; k < levels.size(); ++k) {
    const engine::Bitmap& level = levels[k];
    writePng(dir / (engine::BlurLevelPath(name, static_cast<int>(k) + 1) + ".png"), level.width, level.height,
             level.pixels);
  }
}

void paintEntry(const fs::path& out, const Entry& e) {
  Scene s(kWidth, kHeight);
  e.paint(s);
  std::string name = "illust_" + std::to_string(e.id);
  const std::vector<uint8_t> rgba = toRgba8(s.art, true);
  writePng(out / "Images/Illust" / (name + ".png"), kWidth, kHeight, rgba);
  writeBlurLevels(out / "Images/Illust", name, kWidth, kHeight, rgba);
  // The silhouettes are flat, dark shapes shown small: undithered they show no banding and
  // take a seventh of the room.
  writePng(out / "Images/Illust" / (name + "_lock.png"), s.shade, false);
  writePng(out / "Images/Thumbnail" / ("thumbnail_" + name + ".png"), resizeArea(s.art, kThumbW, kThumbH));
  writePng(out / "Images/Thumbnail" / ("thumbnail_" + name + "_lock.png"), resizeArea(s.shade, kThumbW, kThumbH),
           false);
  if (e.id % 100 == 1) {
    char chapter[16];
    std::snprintf(chapter, sizeof chapter, "%02d", e.id / 100);
    writePng(out / "Images/Thumbnail" / ("thumbnail_chapter_" + std::string(chapter) + "_lock.png"),
             chapterLockCard(s.shade));
    writePng(out / "Images/backgrounds" / ("background_" + std::string(chapter) + ".png"), chapterBanner(s.art));
  }
}

}  // namespace

void generateIllustrations(const fs::path& out, int onlyId) {
  // The folders exist before the workers start, so no two of them race to create one.
  for (const char* dir : {"Images/Illust", "Images/Thumbnail", "Images/backgrounds"}) fs::create_directories(out / dir);
  std::vector<const Entry*> todo;
  for (const Entry& e : kIllustrations)
    if (onlyId == 0 || e.id == onlyId) todo.push_back(&e);
  // Each picture takes a second or so; painting them side by side keeps the build short.
  std::atomic<size_t> next{0};
  std::mutex failMutex;
  std::exception_ptr failure;
  auto work = [&] {
    for (size_t i = next++; i < todo.size(); i = next++) {
      try {
        paintEntry(out, *todo[i]);
      } catch (...) {
        std::lock_guard<std::mutex> lock(failMutex);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
  workers = std::min(workers, todo.size());
  std::vector<std::thread> threads;
  for (size_t i = 1; i < workers; ++i) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
}
