#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Graphics.h"
#include "engine/core/ResourceStore.h"
#include "engine/headless/HeadlessPlatform.h"

namespace {

namespace fs = std::filesystem;

constexpr int kChapters = 50;
constexpr int kPicturesPerChapter = 10;

double MegaBytes(double bytes) { return bytes / (1024.0 * 1024.0); }

// VmRSS from /proc/self/status, in bytes; 0 where there is none.
double CurrentRssBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kb = 0;
      status >> kb;
      return kb * 1024.0;
    }
    status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return 0;
}

double PeakRssBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

// An asset folder holding every chapter's pictures under their own paths, each a copy of a
// shipped illustration, so every load decodes a full-size picture the store has not seen.
class ChapterFolder {
 public:
  explicit ChapterFolder(const fs::path& shipped) {
    root_ = fs::temp_directory_path() / ("veyrin-paging-bench-" + std::to_string(getpid()));
    std::vector<fs::path> sources;
    for (const auto& file : fs::directory_iterator(shipped / "Images" / "Illust")) {
      const std::string name = file.path().filename().string();
      if (file.path().extension() == ".png" && name.find("_lock") == std::string::npos) sources.push_back(file.path());
    }
    std::sort(sources.begin(), sources.end());
    fs::create_directories(root_ / "Images" / "Illust");
    for (int chapter = 0; chapter < kChapters; ++chapter)
      for (int picture = 0; picture < kPicturesPerChapter; ++picture) {
        const auto& source =
            sources.at(static_cast<std::size_t>(chapter * kPicturesPerChapter + picture) % sources.size());
        fs::copy_file(source, root_ / (Path(chapter, picture) + ".png"), fs::copy_options::overwrite_existing);
      }
  }
  ~ChapterFolder() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  ChapterFolder(const ChapterFolder&) = delete;
  ChapterFolder& operator=(const ChapterFolder&) = delete;

  const fs::path& root() const { return root_; }
  static std::string Path(int chapter, int picture) {
    return "Images/Illust/chapter" + std::to_string(chapter) + "_" + std::to_string(picture);
  }

 private:
  fs::path root_;
};

// Pages through every chapter as the lobby does: the current page's sprites are held, the
// previous page's let go. Run each budget in its own process (--benchmark_filter) for a
// peak RSS that is its own.
void BM_PagingChapters(benchmark::State& state) {
  const auto budget =
      state.range(0) < 0 ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(state.range(0)) << 20;
  engine::HeadlessPlatform platform(VEYRIN_BENCH_ASSET_DIR);
  ChapterFolder folder(VEYRIN_BENCH_ASSET_DIR);
  double firstPageRss = 0, lastRss = 0, storeBytes = 0, startRss = CurrentRssBytes();
  for (auto _ : state) {
    engine::ResourceStore store(folder.root(), budget);
    store.SetCodec(&platform.codec());
    std::vector<std::shared_ptr<const engine::Sprite>> page;
    for (int chapter = 0; chapter < kChapters; ++chapter) {
      std::vector<std::shared_ptr<const engine::Sprite>> next;
      for (int picture = 0; picture < kPicturesPerChapter; ++picture) {
        next.push_back(store.LoadSprite(ChapterFolder::Path(chapter, picture)));
        if (!next.back()) state.SkipWithError(store.lastError().c_str());
      }
      page = std::move(next);
      if (chapter == 0) firstPageRss = CurrentRssBytes();
    }
    lastRss = CurrentRssBytes();
    storeBytes = static_cast<double>(store.imageBytes());
  }
  state.counters["start_rss_MB"] = MegaBytes(startRss);
  state.counters["first_page_rss_MB"] = MegaBytes(firstPageRss);
  state.counters["last_page_rss_MB"] = MegaBytes(lastRss);
  state.counters["peak_rss_MB"] = MegaBytes(PeakRssBytes());
  state.counters["store_MB"] = MegaBytes(storeBytes);
  state.SetLabel(state.range(0) < 0 ? "no budget" : std::to_string(state.range(0)) + " MB budget");
}

// -1: no budget, as the store was before it had one; 48: the first default; 4: the default.
BENCHMARK(BM_PagingChapters)->Arg(-1)->Arg(48)->Arg(4)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
