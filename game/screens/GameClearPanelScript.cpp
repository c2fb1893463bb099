#include "screens/GameClearPanelScript.h"

#include "engine/core/ui/Layout.h"
#include "frame/MainSceneScript.h"
#include "play/GameManager.h"
#include "screens/GalleryPanelScript.h"
#include "screens/IllustSaver.h"
#include "screens/IngamePanelScript.h"
#include "screens/MainPanelScript.h"

void GameClearPanelScript::Setup(std::int32_t illustId, std::int32_t) {
  const auto& illusts = BaseTable::Illust::GetDictionary();
  auto it = illusts.find(illustId);
  illustData = it == illusts.end() ? nullptr : it->second;
  if (illustData)
    if (auto* image = uiIllust.get()) image->sprite = engine::LoadSprite("Images/Illust/" + illustData->filename);
}

void GameClearPanelScript::OnShow() {
  SetBackAction(nullptr);
  if (MainSceneScript* hub = MainSceneScript::i())
    if (auto* lobby = dynamic_cast<MainPanelScript*>(hub->GetPanel("Main"))) lobby->UpdateStageItems();
  const auto& stage = GameManager::i()->stageData;
  if (auto* next = goNextStage.get())
    next->SetActive(stage && BaseTable::Stage::GetDictionary().count(stage->id + 1) != 0);
}

void GameClearPanelScript::DoOnClickNextStage() {
  GameManager& gm = *GameManager::i();
  gm.ShowAds();
  Disable();
  gm.SetStageData(gm.stageData->id + 1);
  gm.GameInit();
}

void GameClearPanelScript::DoOnClickRetry() {
  GameManager::i()->ShowAds();
  Disable();
  GameManager::i()->Retry();
}

void GameClearPanelScript::DoOnClickGoToLobby() {
  GameManager::i()->ShowAds();
  Disable();
  IngamePanelScript::GoToLobby();
}

void GameClearPanelScript::DoOnClickZoom() {
  GalleryItemPanel* zoom = galleryItemPanel.get();
  if (!zoom || !illustData) return;
  zoom->SetItem(illustData->id);
  zoom->Enable();
}

void GameClearPanelScript::DoOnClickDownload() { IllustSaver::Download(*this); }

engine::FrameTask GameClearPanelScript::SaveToImage() { return IllustSaver::SaveToImage(uiIllust, illustData, nullptr); }
