/*
 * Fills one chapter card from the chapter's record, its stages and the player's clear data. Setup
 * sorts the stages by level, and that order decides both the picture and the lock. The lock then
 * picks which of the two images is active and gets a sprite. ReleasePictures drops the sprites
 * again, and another Setup reloads them.
 */
#include "screens/ChapterItemScript.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data/BaseTable.h"
#include "data/ChapterStages.h"
#include "data/DataManager.h"
#include "data/StageBests.h"
#include "data/StageStars.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/Layout.h"
#include "ui/Pictures.h"

namespace {
// Without user data every stage counts as not cleared.
std::int32_t ClearValue(std::int32_t stageId) {
  const UserData* progress = DataManager::i()->userData();
  return progress ? progress->GetStageClearData(stageId) : 0;
}

void Show(engine::Image* image, bool shown) {
  if (image) image->object().SetActive(shown);
}
}  // namespace

void ChapterItemScript::Setup(std::int32_t chapterId) { Setup(chapterId, BaseTable::StagesOf(chapterId)); }

void ChapterItemScript::Setup(std::int32_t chapterId, std::vector<std::shared_ptr<const BaseTable::Stage>> stages,
                              bool withPictures) {
  const auto& chapter = BaseTable::Chapter::Get(chapterId, "the stage selection");
  // The list is this call's own copy, so sorting leaves the caller's order alone. Afterwards the
  // front is the chapter's first stage.
  std::stable_sort(stages.begin(), stages.end(), [](const auto& a, const auto& b) { return a->level < b->level; });

  // Later cleared stages overwrite earlier ones: with levels 1 and 3 cleared, level 3's picture
  // wins.
  std::shared_ptr<const BaseTable::Stage> pictured = stages.empty() ? nullptr : stages.front();
  for (const auto& stage : stages)
    if (ClearValue(stage->id) > 0) pictured = stage;

  // A chapter with a previous stage but no stages of its own stays hidden.
  const bool hidden = chapter->prevStageId != 0 && (stages.empty() || ClearValue(stages.front()->id) == 0);
  Show(uiSilhouette.get(), hidden);
  Show(uiThumbnail.get(), !hidden);
  // Only the one shown is decoded.
  if (engine::Image* thumbnail = uiThumbnail.get()) {
    // Emptied first, so a card set up again as hidden or without pictures doesn't keep its old
    // one.
    thumbnail->sprite = nullptr;
    if (pictured && !hidden && withPictures) {
      const auto& illust = BaseTable::Illust::Get(pictured->illustId, "stage " + std::to_string(pictured->id));
      gameui::ShowPicture(*thumbnail, "Images/Thumbnail/thumbnail_" + illust->filename);
    }
  }
  if (engine::Image* silhouette = uiSilhouette.get())
    gameui::ShowPicture(*silhouette, "Images/Thumbnail/thumbnail_" + chapter->thumbnailname + "_lock",
                        hidden && withPictures);
  if (engine::Label* name = uiCharacterName.get())
    name->text = chapter->name + "(" + std::to_string(chapter->age) + ")";
  if (engine::Label* description = uiDescription.get()) description->text = chapter->job;
  if (engine::Label* label = uiStars.get()) {
    // Uncleared stages add nothing here but still count in the possible total.
    int earned = 0;
    for (const auto& stage : stages)
      if (ClearValue(stage->id) > 0) earned += StageBests::Read(stage->id).stars;
    label->text = StarsText(earned, StageStars::kMaxStars * static_cast<int>(stages.size()));
  }
}

std::string ChapterItemScript::StarsText(int earned, int possible) {
  return std::to_string(earned) + " / " + std::to_string(possible);
}

void ChapterItemScript::ReleasePictures() {
  if (engine::Image* thumbnail = uiThumbnail.get()) thumbnail->sprite = nullptr;
  if (engine::Image* silhouette = uiSilhouette.get()) silhouette->sprite = nullptr;
}
