#include "screens/GameOverPanelScript.h"

#include "play/GameManager.h"
#include "screens/IngamePanelScript.h"

void GameOverPanelScript::OnShow() { SetBackAction(nullptr); }

void GameOverPanelScript::DoOnClickRetry() {
  GameManager::i()->ShowAds();
  Disable();
  GameManager::i()->Retry();
}

void GameOverPanelScript::DoOnClickGoToLobby() {
  GameManager::i()->ShowAds();
  Disable();
  IngamePanelScript::GoToLobby();
}
