/*
 * Lists the image paths that a stage, a chapter page or a gallery entry draws, and asks the
 * resource store's packages how far those paths have come. Of and Hurry take such a list and turn
 * it into package indices, each kept once because one package can carry several of the paths. The
 * order of a list matters to Hurry, which puts the package of the first path in front.
 */
#include "data/ComingPictures.h"

#include <algorithm>
#include <cmath>

#include "data/BaseTable.h"
#include "data/CardBacks.h"
#include "data/ChapterStages.h"
#include "data/DataCheck.h"
#include "engine/core/Blur.h"
#include "engine/core/Engine.h"

namespace ComingPictures {

namespace {
constexpr const char* kCardAtlas = "Images/Atlas/UICard";
constexpr const char* kCardBack = "Images/UI/card_back";
// The blurs the board fades through, beside its picture.
constexpr int kBlurLevels = 4;

void AddImagesOf(std::vector<std::string>& paths, std::int32_t illustId) {
  const auto& illusts = BaseTable::Illust::GetDictionary();
  auto found = illusts.find(illustId);
  if (found == illusts.end()) return;
  for (auto& image : DataCheck::ImagesOf(*found->second)) paths.push_back(std::move(image.path));
}
}  // namespace

std::vector<std::string> OfStage(std::int32_t stageId) {
  std::vector<std::string> paths;
  const auto& stages = BaseTable::Stage::GetDictionary();
  auto stage = stages.find(stageId);
  if (stage == stages.end()) return paths;
  AddImagesOf(paths, stage->second->illustId);
  // The blurs are named after the first path, which is the picture because ImagesOf lists it
  // first. An unknown stage picture leaves the list empty, and front() needs an element.
  if (!paths.empty())
    for (int level = 1; level <= kBlurLevels; ++level) paths.push_back(engine::BlurLevelPath(paths.front(), level));
  paths.push_back(kCardAtlas);
  paths.push_back(kCardBack);
  // The first back's sprite is kCardBack itself, already in the list.
  if (CardBacks::Chosen().sprite != kCardBack) paths.push_back(CardBacks::Chosen().sprite);
  return paths;
}

std::vector<std::string> OfChapter(std::int32_t chapterId) {
  std::vector<std::string> paths;
  const auto& chapters = BaseTable::Chapter::GetDictionary();
  if (auto chapter = chapters.find(chapterId); chapter != chapters.end())
    for (auto& image : DataCheck::ImagesOf(*chapter->second)) paths.push_back(std::move(image.path));
  for (const auto& stage : BaseTable::StagesOf(chapterId)) {
    const auto& illusts = BaseTable::Illust::GetDictionary();
    auto illust = illusts.find(stage->illustId);
    if (illust == illusts.end()) continue;
    // The roles are compared whole, so "thumbnail silhouette" is left out along with the full
    // picture.
    for (auto& image : DataCheck::ImagesOf(*illust->second))
      if (image.role == "thumbnail" || image.role == "silhouette") paths.push_back(std::move(image.path));
  }
  return paths;
}

std::vector<std::string> OfIllust(std::int32_t illustId) {
  std::vector<std::string> paths;
  AddImagesOf(paths, illustId);
  return paths;
}

State Of(const std::vector<std::string>& paths) {
  const auto& packages = engine::Resources().packages();
  std::vector<int> seen;
  std::uint64_t received = 0, bytes = 0;
  for (const std::string& path : paths) {
    const int index = packages.BringingIndex(path);
    // A package counted twice would weigh double in the progress.
    if (index < 0 || std::find(seen.begin(), seen.end(), index) != seen.end()) continue;
    seen.push_back(index);
    received += packages.package(index)->received;
    bytes += packages.package(index)->bytes;
  }
  // The default State: nothing coming, progress 1.
  if (seen.empty()) return {};
  // Summed over packages, not averaged: 300 of 400 bytes and 0 of 200 give 0.5. Packages that hold
  // no bytes give 0 and avoid a division by zero.
  const float progress =
      bytes == 0 ? 0.f : static_cast<float>(static_cast<double>(received) / static_cast<double>(bytes));
  return {true, std::clamp(progress, 0.f, 1.f)};
}

void Hurry(const std::vector<std::string>& paths) {
  auto& packages = engine::Resources().packages();
  std::vector<int> order;
  for (const std::string& path : paths) {
    const int index = packages.BringingIndex(path);
    if (index >= 0 && std::find(order.begin(), order.end(), index) == order.end()) order.push_back(index);
  }
  // Each one asked goes to the front: the first path's package is asked last.
  for (auto index = order.rbegin(); index != order.rend(); ++index) packages.HurryPackage(*index);
}

std::uint64_t Arrivals() { return engine::Resources().packages().arrivals(); }

std::string Percent(const State& state) {
  // Rounded down, so 0.999 shows as 99% and not yet as 100%.
  return std::to_string(static_cast<int>(std::floor(state.progress * 100))) + "%";
}

std::string Caption(const State& state) { return "Downloading " + Percent(state); }

}  // namespace ComingPictures
