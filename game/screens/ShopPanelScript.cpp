#include "screens/ShopPanelScript.h"

#include "frame/MainSceneScript.h"

void ShopPanelScript::OnShow() { SetBackActionWhileShown(CloseAction(this)); }

void ShopPanelScript::DoOnClickClose() {
  if (MainSceneScript* hub = MainSceneScript::i()) hub->DisablePanel("Shop");
}
