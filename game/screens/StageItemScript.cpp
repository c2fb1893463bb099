#include "screens/StageItemScript.h"

#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "data/DataManager.h"
#include "data/PlayerSettings.h"
#include "data/StageBests.h"
#include "engine/core/Engine.h"
#include "engine/core/ui/Layout.h"
#include "frame/MainSceneScript.h"
#include "ui/Pictures.h"
#include "ui/StarRow.h"

namespace {
std::int32_t ClearValue(std::int32_t stageId) {
  // Without user data each stage counts as not cleared.
  const UserData* progress = DataManager::i()->userData();
  return progress ? progress->GetStageClearData(stageId) : 0;
}

void Show(engine::SceneObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

void SetScale(engine::Transform& transform, float scale) { transform.localScale = {scale, scale, scale}; }

// The tile is a fraction of the thumbnail's size: the picture's silhouette is drawn from a copy
// halved to fit it.
constexpr int kSilhouetteWidth = 270;
constexpr int kSilhouetteHeight = 480;
}  // namespace

void StageItemScript::SetStage(std::shared_ptr<const BaseTable::Stage> stage, bool withPictures) {
  // The list places the item right after binding it: a shake must not move it off that place.
  shake_.End(*this);
  stageData = std::move(stage);
  stageId_ = stageData->id;
  const auto& illust = BaseTable::Illust::Get(stageData->illustId, "stage " + std::to_string(stageData->id));
  // The item is a fraction of the thumbnail's size: the full picture would be decoded for nothing.
  thumbnailPath_ = "Images/Thumbnail/thumbnail_" + illust->filename;
  // The designer's silhouette of the picture itself: the thumbnail's is the gallery's.
  silhouettePath_ = "Images/Illust/" + illust->filename + "_lock";
  if (engine::Label* number = uiNumber.get()) number->text = std::to_string(stageData->number);
  UpdateUI(withPictures);
}

void StageItemScript::Clear() {
  shake_.End(*this);
  stageData = nullptr;
  stageId_ = 0;
  onClick = nullptr;
  ReleasePictures();
}

void StageItemScript::ReleasePictures() {
  if (engine::Image* thumbnail = uiThumbnail.get()) thumbnail->sprite = nullptr;
  if (engine::Image* silhouette = uiSilhouette.get()) silhouette->sprite = nullptr;
}

void StageItemScript::UpdateUI(bool withPictures) {
  if (!stageData) return;
  const std::int32_t clear = ClearValue(stageData->id);
  Show(goClear.get(), clear > 0);
  Show(goIllustParent.get(), clear > 0);
  // Only the one shown is decoded: a list of stages would otherwise hold every picture twice.
  if (engine::Image* thumbnail = uiThumbnail.get()) {
    thumbnail->object().SetActive(true);
    gameui::ShowPicture(*thumbnail, thumbnailPath_, clear > 0 && withPictures);
  }
  if (engine::Image* silhouette = uiSilhouette.get()) {
    silhouette->object().SetActive(clear == 0);
    gameui::ShowShrunkPicture(*silhouette, silhouettePath_, kSilhouetteWidth, kSilhouetteHeight,
                              clear == 0 && withPictures);
  }
  Show(goStars.get(), clear > 0);
  if (gameui::StarRow* stars = uiStars.get(); stars && clear > 0) stars->Show(StageBests::Read(stageData->id).stars);
  Show(goLock.get(), false);
  if (clear <= 0 && stageData->prevStageId != 0) Show(goLock.get(), ClearValue(stageData->prevStageId) == 0);
}

void StageItemScript::Enabled() {
  SetScale(transform(), 1.1f);
  Show(goSelected.get(), true);
}

void StageItemScript::Disabled() {
  SetScale(transform(), 1.f);
  Show(goSelected.get(), false);
}

void StageItemScript::DoOnClickThis() {
  engine::SceneObject* lock = goLock.get();
  if (!lock || !lock->activeSelf()) {
    if (onClick) onClick(stageId_);
    return;
  }
  if (MainSceneScript* hub = MainSceneScript::i(); hub && stageData) hub->ShowToast(LockedText(stageData->prevStageId));
  if (PlayerSettings::ReduceMotion()) return;
  shake_.Start(*this);
}

std::string StageItemScript::LockedText(std::int32_t prevStageId) {
  const auto& stages = BaseTable::Stage::GetDictionary();
  auto found = stages.find(prevStageId);
  if (found == stages.end()) return "Clear the stage before it first";
  return "Clear stage " + std::to_string(found->second->groupId) + "-" + std::to_string(found->second->number) +
         " first";
}

void StageItemScript::OnHide() {
  // Hiding stops the shake wherever it is; the item goes back to its place.
  shake_.Hidden(*this);
}
