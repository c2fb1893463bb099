/*
 * Fills the panel shown after a cleared stage and carries out its buttons. Setup picks the
 * illustration by id before the panel is enabled; OnShow then reads the rest from the
 * GameManager's last clear, starts the arrival animations and refreshes the lobby. The three ways
 * out call ShowAds and disable the panel before they touch the game.
 */
#include "screens/GameClearPanelScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/PlayerSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Tween.h"
#include "engine/core/ui/Layout.h"
#include "frame/MainSceneScript.h"
#include "play/GameManager.h"
#include "screens/GalleryPanelScript.h"
#include "screens/IllustSaver.h"
#include "screens/IngamePanelScript.h"
#include "screens/MainPanelScript.h"
#include "ui/StarRow.h"

// An id missing from the table leaves illustData null, which the zoom and the save both check for.
void GameClearPanelScript::Setup(std::int32_t illustId, std::int32_t) {
  const auto& illusts = BaseTable::Illust::GetDictionary();
  auto it = illusts.find(illustId);
  illustData = it == illusts.end() ? nullptr : it->second;
  if (illustData)
    if (auto* image = uiIllust.get()) image->sprite = engine::LoadSprite("Images/Illust/" + illustData->filename);
}

std::string GameClearPanelScript::TimeLeftText(float seconds) {
  char buffer[48];
  // Cut down to tenths, not rounded, so the player never reads more time than was left: 12.39
  // gives 12.3. A negative value shows as 0.0.
  std::snprintf(buffer, sizeof buffer, "%.1f s to spare", std::max(0.f, std::floor(seconds * 10) / 10));
  return buffer;
}

std::string GameClearPanelScript::ResultText(const StageBests::ClearOutcome& outcome) {
  return "Cleared in " + StageBests::SecondsText(outcome.timeMs) + (outcome.newBestTime ? " \u00b7 New best!" : "");
}

void GameClearPanelScript::OnShow() {
  // The back key is taken away: the panel is left through its buttons.
  SetBackAction(nullptr);
  GameManager& gm = *GameManager::i();
  if (auto* label = uiTimeLeft.get())
    label->text = gm.relaxedTimer ? kRelaxedNote : TimeLeftText(gm.time - gm.startTime);
  if (auto* result = uiResult.get()) result->text = ResultText(gm.lastClearOutcome);
  if (auto* stars = uiStars.get()) stars->Show(gm.lastClearOutcome.stars);
  if (auto* badge = goNewInGallery.get()) badge->SetActive(gm.lastClearUnlockedIllust);
  // The picture arrives: it grows in with an overshoot, and the badge follows it.
  auto& tweens = engine::Engine::Current().tweens();
  auto arrive = [&](engine::SceneObject* object, float delay, float from) {
    if (!object) return;
    // A tween left from an earlier showing would go on writing the scale, so it ends first. Full
    // size is set before the reduced-motion check, which can then simply return.
    tweens.KillAll(*object);
    object->transform().localScale = {1, 1, 1};
    if (PlayerSettings::ReduceMotion()) return;
    // Set at once, so the object does not stand at full size while the delay runs.
    object->transform().localScale = {from, from, 1};
    tweens
        .Value(*object, from, 1, kArrivalSeconds,
               [](engine::SceneObject& target, float scale) {
                 target.transform().localScale = {scale, scale, 1};
               })
        .SetEase(engine::Ease::OutBack)
        .SetDelay(delay);
  };
  if (auto* image = uiIllust.get()) arrive(&image->object(), 0.05f, 0.55f);
  // Starts at 0.4 s, while the picture is still growing (0.05 to 0.55 s).
  arrive(goNewInGallery.get(), kArrivalSeconds * 0.8f, 0.f);
  // The stars earned pop in one after another; those not earned are simply there.
  if (auto* stars = uiStars.get()) {
    int slot = 0;
    for (auto& star : stars->object().children()) {
      // The first three slots start at 0.25, 0.40 and 0.55 s.
      if (slot < stars->shown()) arrive(star.get(), kArrivalSeconds * 0.5f + 0.15f * static_cast<float>(slot), 0.f);
      ++slot;
    }
  }
  if (MainSceneScript* hub = MainSceneScript::i())
    if (auto* lobby = dynamic_cast<MainPanelScript*>(hub->GetPanel("Main"))) lobby->UpdateStageItems();
  const auto& stage = GameManager::i()->stageData;
  // DoOnClickNextStage relies on this condition: it uses stageData and the next id without
  // checking them again.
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

// Runs once the ad's reward has arrived. ConfirmSaved shows a toast with the folder on success and
// stays silent on failure.
engine::FrameTask GameClearPanelScript::SaveToImage() {
  return IllustSaver::SaveToImage(uiIllust, illustData, IllustSaver::ConfirmSaved());
}
