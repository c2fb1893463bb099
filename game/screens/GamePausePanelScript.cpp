#include "screens/GamePausePanelScript.h"

#include "engine/core/ui/Layout.h"
#include "frame/MainSceneScript.h"
#include "play/GameManager.h"
#include "screens/IngamePanelScript.h"

void GamePausePanelScript::OnShow() { SetBackActionWhileShown(CloseAction(this)); }

void GamePausePanelScript::DoOnClickClose() {
  // A stage that ended behind the pause stays ended.
  if (GameManager::i()->state != GAMESTATE::END) GameManager::i()->SetState(gameState);
  Disable();
  // Back on the board, the back key pauses again.
  if (MainSceneScript* hub = MainSceneScript::i())
    SetBackAction(engine::Call(hub->ingamePanelScript, &IngamePanelScript::OnClickPause));
}

void GamePausePanelScript::DoOnClickRetry() {
  GameManager::i()->Retry();
  Disable();
}

void GamePausePanelScript::DoOnClickGoToLobby() {
  Disable();
  IngamePanelScript::GoToLobby();
}
