/*
 * Connects the running game to the panels drawn over it. The ingame panel registers for the game's
 * two endings, fills and opens the matching overlay, and opens the pause on the back key or after
 * a loss of focus. The overlays act on the GameManager to resume, retry, go on or leave. All of
 * them share the hub's single back action, so each change of panel must also settle what the back
 * key does.
 */
#include "screens/IngamePanels.h"

#include "engine/core/Engine.h"
#include "frame/MainSceneScript.h"
#include "play/GameManager.h"
#include "scenes/SceneKit.h"
#include "screens/GalleryPanelScript.h"
#include "screens/MainPanelScript.h"
#include "screens/IllustSaver.h"

namespace {
void SetEscape(std::function<void()> action) {
  if (MainSceneScript* hub = MainSceneScript::i()) hub->onEscape = std::move(action);
}

// Ends the game before its panel is hidden. The overlay that calls this closes itself first.
void ToLobby() {
  GameManager::i()->Exit();
  if (MainSceneScript* hub = MainSceneScript::i()) hub->DisablePanel("Ingame");
}
}  // namespace

// The callbacks sit in the GameManager, which may outlive this panel, so they check a handle
// before use.
void IngamePanelScript::OnStart() {
  engine::Handle<IngamePanelScript> self(this);
  GameManager::i()->onGameOver = [self] {
    if (self) self->OnClickGameOver();
  };
  GameManager::i()->onGameClear = [self](std::int32_t, std::int32_t score, std::int32_t illustId) {
    if (!self) return;
    // Setup comes before OnClickClear, so the panel has its picture when it appears.
    if (auto* clear = self->gameClearPanelScript.get()) clear->Setup(illustId, score);
    self->OnClickClear();
  };
}

void IngamePanelScript::OnShow() {
  engine::Handle<IngamePanelScript> self(this);
  SetEscape([self] {
    if (self) self->OnClickPause();
  });
}

void IngamePanelScript::OnHide() {
  SetEscape(nullptr);
  pauseForFocusLoss_ = false;
}

// WAIT counts as playing, as a stage in that state can be paused too. The overlays are checked
// besides the state, because an open one means the player is no longer at the board.
bool IngamePanelScript::IsPlaying() const {
  GameManager* gm = GameManager::i();
  if (gm->state != GAMESTATE::RUNNING && gm->state != GAMESTATE::WAIT) return false;
  engine::SceneObject* contents = gm->goUIContents.get();
  if (!contents || !contents->activeInHierarchy()) return false;
  // The casts give the three different panel types one common type for the list; a missing overlay
  // is passed over as null.
  for (BasePanelScript* overlay : {static_cast<BasePanelScript*>(gamePausePanelScript.get()),
                                   static_cast<BasePanelScript*>(gameOverPanelScript.get()),
                                   static_cast<BasePanelScript*>(gameClearPanelScript.get())})
    if (overlay && overlay->object().activeSelf()) return false;
  return true;
}

void IngamePanelScript::OnApplicationFocus(bool focused) { pauseForFocusLoss_ = !focused; }

void IngamePanelScript::OnFrame() {
  if (!pauseForFocusLoss_) return;
  // The request is used up even when nothing is being played, so it cannot pause a stage started
  // later.
  pauseForFocusLoss_ = false;
  if (IsPlaying()) OnClickPause();
}

void IngamePanelScript::OnClickPause() {
  // Between the last pair and the clear panel (or the game-over panel) the stage is over.
  if (GameManager::i()->state == GAMESTATE::END) return;
  GameManager::i()->SetState(GAMESTATE::PAUSE);
  if (auto* pause = gamePausePanelScript.get()) pause->Enable();
}

void IngamePanelScript::HidePause() {
  if (auto* pause = gamePausePanelScript.get()) pause->Disable();
}

void IngamePanelScript::OnClickGameOver() {
  // A pause opened just before the end must not stay over (or after) the ending.
  HidePause();
  if (auto* over = gameOverPanelScript.get()) over->Enable();
}

void IngamePanelScript::OnClickClear() {
  HidePause();
  if (auto* clear = gameClearPanelScript.get()) clear->Enable();
}

void GamePausePanelScript::OnShow() {
  engine::Handle<GamePausePanelScript> self(this);
  SetEscape([self] {
    if (self) self->DoOnClickClose();
  });
}

void GamePausePanelScript::OnHide() { SetEscape(nullptr); }

void GamePausePanelScript::DoOnClickClose() {
  // A stage that ended behind the pause stays ended.
  if (GameManager::i()->state != GAMESTATE::END) GameManager::i()->SetState(gameState);
  Disable();
  // The ingame panel stayed shown beneath the pause, so its OnShow will not set the back action
  // again. This has to follow Disable, because OnHide clears that action.
  MainSceneScript* hub = MainSceneScript::i();
  if (!hub) return;
  engine::Handle<IngamePanelScript> ingame = hub->ingamePanelScript;
  hub->onEscape = [ingame] {
    if (ingame) ingame->OnClickPause();
  };
}

void GamePausePanelScript::DoOnClickRetry() {
  GameManager::i()->Retry();
  Disable();
}

void GamePausePanelScript::DoOnClickGoToLobby() {
  Disable();
  ToLobby();
}

// An ending has no back action; the player leaves it by its buttons.
void GameOverPanelScript::OnShow() { SetEscape(nullptr); }

void GameOverPanelScript::DoOnClickRetry() {
  GameManager::i()->ShowAds();
  Disable();
  GameManager::i()->Retry();
}

void GameOverPanelScript::DoOnClickGoToLobby() {
  GameManager::i()->ShowAds();
  Disable();
  ToLobby();
}

// An id without a record leaves illustData null, which turns off the zoom and the save event.
void GameClearPanelScript::Setup(std::int32_t illustId, std::int32_t) {
  const auto& illusts = BaseTable::Illust::GetDictionary();
  auto it = illusts.find(illustId);
  illustData = it == illusts.end() ? nullptr : it->second;
  if (illustData)
    if (auto* image = uiIllust.get()) image->sprite = scenekit::LoadSprite("Images/Illust/" + illustData->filename);
}

void GameClearPanelScript::OnShow() {
  SetEscape(nullptr);
  // The lobby's cards and stage items were filled before this clear, so they are refreshed now,
  // ahead of the player's return.
  if (MainSceneScript* hub = MainSceneScript::i())
    if (auto* lobby = dynamic_cast<MainPanelScript*>(hub->GetPanel("Main"))) lobby->UpdateStageItems();
  const auto& stage = GameManager::i()->stageData;
  // The next stage is found by id alone, so it may belong to another chapter. With ids 1 to 20,
  // the button is hidden after stage 20.
  if (auto* next = goNextStage.get())
    next->SetActive(stage && BaseTable::Stage::GetDictionary().count(stage->id + 1) != 0);
}

// Relies on OnShow having hidden the button when stageData is null or the next id does not exist.
// The ingame panel is still enabled, so only the stage has to change.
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
  ToLobby();
}

void GameClearPanelScript::DoOnClickZoom() {
  GalleryItemPanel* zoom = galleryItemPanel.get();
  if (!zoom || !illustData) return;
  zoom->SetItem(illustData->id);
  zoom->Enable();
}

void GameClearPanelScript::DoOnClickDownload() { IllustSaver::Download(*this); }

engine::FrameTask GameClearPanelScript::SaveToImage() { return IllustSaver::SaveToImage(uiIllust, illustData, nullptr); }
