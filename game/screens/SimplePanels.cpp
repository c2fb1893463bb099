/*
 * Gives three panels the same behaviour through shared helpers: showing one installs its closing
 * action as the hub's back-key handler, hiding clears it, and closing disables the panel by its
 * key.
 */
#include "screens/SimplePanels.h"

#include "engine/core/Object.h"
#include "frame/MainSceneScript.h"

namespace {
// The action must be declared in Panel itself, or the template argument cannot be deduced.
template <class Panel>
void SetEscape(Panel* panel, void (Panel::*action)()) {
  MainSceneScript* hub = MainSceneScript::i();
  if (!hub) return;
  engine::Handle<Panel> self(panel);
  hub->onEscape = [self, action] {
    if (Panel* p = self.get()) (p->*action)();
  };
}

void ClearEscape() {
  if (MainSceneScript* hub = MainSceneScript::i()) hub->onEscape = nullptr;
}

// The key must be the one the panel is opened with; the lobby uses the same "Shop", "Gallery" and
// "Setting".
void Close(const char* key) {
  if (MainSceneScript* hub = MainSceneScript::i()) hub->DisablePanel(key);
}
}  // namespace

void ShopPanelScript::OnShow() { SetEscape(this, &ShopPanelScript::DoOnClickClose); }
void ShopPanelScript::OnHide() { ClearEscape(); }
void ShopPanelScript::DoOnClickClose() { Close("Shop"); }

void GalleryPanelScript::OnShow() { SetEscape(this, &GalleryPanelScript::DoOnClickClose); }
void GalleryPanelScript::OnHide() { ClearEscape(); }
void GalleryPanelScript::DoOnClickClose() { Close("Gallery"); }

void SettingPanelScript::OnShow() { SetEscape(this, &SettingPanelScript::DoOnClickBack); }
void SettingPanelScript::OnHide() { ClearEscape(); }
void SettingPanelScript::DoOnClickBack() { Close("Setting"); }
