#include "screens/IngamePanelScript.h"

#include "engine/core/Engine.h"
#include "engine/core/ui/Layout.h"
#include "engine/core/ui/UiSystem.h"
#include "frame/MainSceneScript.h"
#include "play/GameManager.h"
#include "screens/GameClearPanelScript.h"
#include "screens/GameOverPanelScript.h"
#include "screens/GamePausePanelScript.h"

void IngamePanelScript::GoToLobby() {
  GameManager::i()->Exit();
  if (MainSceneScript* hub = MainSceneScript::i()) hub->DisablePanel("Ingame");
}

void IngamePanelScript::OnStart() {
  engine::Handle<IngamePanelScript> self(this);
  GameManager::i()->onGameOver = [self] {
    if (self) self->OnClickGameOver();
  };
  GameManager::i()->onGameClear = [self](std::int32_t, std::int32_t score, std::int32_t illustId) {
    if (!self) return;
    if (auto* clear = self->gameClearPanelScript.get()) clear->Setup(illustId, score);
    self->OnClickClear();
  };
  // The clear and game-over panels take the back key away; a new board gives it back to the pause.
  GameManager::i()->onBoardDealt = [self] {
    if (self && self->object().activeInHierarchy()) self->OnShow();
  };
}

void IngamePanelScript::OnShow() {
  SetBackActionWhileShown(engine::Call(engine::Handle<IngamePanelScript>(this), &IngamePanelScript::OnClickPause));
}

void IngamePanelScript::OnHide() {
  BasePanelScript::OnHide();
  pauseForFocusLoss_ = false;
}

bool IngamePanelScript::IsPlaying() const {
  GameManager* gm = GameManager::i();
  if (gm->state != GAMESTATE::RUNNING && gm->state != GAMESTATE::WAIT) return false;
  engine::SceneObject* contents = gm->goUIContents.get();
  if (!contents || !contents->activeInHierarchy()) return false;
  for (BasePanelScript* overlay : {static_cast<BasePanelScript*>(gamePausePanelScript.get()),
                                   static_cast<BasePanelScript*>(gameOverPanelScript.get()),
                                   static_cast<BasePanelScript*>(gameClearPanelScript.get())})
    if (overlay && overlay->object().activeSelf()) return false;
  return true;
}

void IngamePanelScript::OnApplicationFocus(bool focused) { pauseForFocusLoss_ = !focused; }

void IngamePanelScript::OnFrame() {
  // A gamepad's Start pauses the stage as the pause button does.
  const bool pauseAsked = engine::Engine::Current().ui().pausePressed();
  if (!pauseForFocusLoss_ && !pauseAsked) return;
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
