/*
 * Points the hub's back-key handler at the shop's own closing action while the shop is shown, and
 * clears it on hiding; closing goes through the hub's DisablePanel.
 */
#include "screens/ShopPanelScript.h"

#include "engine/core/Object.h"
#include "frame/MainSceneScript.h"

void ShopPanelScript::OnShow() {
  MainSceneScript* hub = MainSceneScript::i();
  if (!hub) return;
  engine::Handle<ShopPanelScript> self(this);
  hub->onEscape = [self] {
    if (self) self->DoOnClickClose();
  };
}

void ShopPanelScript::OnHide() {
  if (MainSceneScript* hub = MainSceneScript::i()) hub->onEscape = nullptr;
}

void ShopPanelScript::DoOnClickClose() {
  if (MainSceneScript* hub = MainSceneScript::i()) hub->DisablePanel("Shop");
}
