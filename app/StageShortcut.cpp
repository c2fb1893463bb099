#include "StageShortcut.h"

#include "frame/MainSceneScript.h"
#include "play/GameManager.h"

void StageShortcut::OnStart() {
  if (MainSceneScript* hub = MainSceneScript::i()) hub->EnablePanel("Ingame");
  // A first run has just dealt stage 1; its pending face-down call must not reach this board.
  GameManager::i()->CancelInvokes();
  GameManager::i()->SetStageData(stageId);
  GameManager::i()->GameInit();
}
