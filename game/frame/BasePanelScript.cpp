/*
 * Lends the main scene's one back-key slot to a panel while it is shown, then clears it or passes
 * it to an heir when that panel hides.
 */
#include "frame/BasePanelScript.h"

#include "engine/core/ui/Layout.h"
#include "frame/MainSceneScript.h"

void BasePanelScript::SetBackAction(std::function<void()> action) {
  if (MainSceneScript* hub = MainSceneScript::i()) hub->onEscape = std::move(action);
}

std::function<void()> BasePanelScript::CloseAction(BasePanelScript* panel) {
  if (!panel) return nullptr;
  return engine::Call(engine::Handle<BasePanelScript>(panel), &BasePanelScript::DoOnClickClose);
}

void BasePanelScript::SetBackActionWhileShown(std::function<void()> action, BasePanelScript* heir) {
  holdsBackAction_ = true;
  backHeir_ = heir;
  SetBackAction(std::move(action));
}

void BasePanelScript::OnHide() {
  // A panel that never claimed the key leaves alone whatever action is set.
  if (!holdsBackAction_) return;
  holdsBackAction_ = false;
  SetBackAction(CloseAction(backHeir_.get()));
}
