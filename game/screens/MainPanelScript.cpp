#include "screens/MainPanelScript.h"

#include "data/BaseTable.h"
#include "data/DataManager.h"
#include "frame/MainSceneScript.h"
#include "play/GameManager.h"

int MainPanelScript::NextStageId() {
  UserData* progress = DataManager::i()->userData();
  const int last = progress ? progress->GetLastStageId() : 0;
  const auto& stages = BaseTable::Stage::GetDictionary();
  if (stages.count(last + 1)) return last + 1;
  return stages.count(last) ? last : 1;
}

void MainPanelScript::DoOnClickGameStart() {
  MainSceneScript* hub = MainSceneScript::i();
  if (!hub) return;
  hub->EnablePanel("Ingame");
  GameManager::i()->SetStageData(NextStageId());
  GameManager::i()->GameInit();
}

void MainPanelScript::CheckActivePanel(const char* panelname) {
  MainSceneScript* hub = MainSceneScript::i();
  if (!hub) return;
  if (hub->IsPanelEnabled(panelname))
    hub->DisablePanel(panelname);
  else
    hub->EnablePanel(panelname);
}
