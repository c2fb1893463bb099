#include "scenes/SettingPanel.h"

#include <array>

#include "engine/core/ui/Layout.h"
#include "scenes/Dialog.h"
#include "screens/SettingPanelScript.h"
#include "ui/GameButtons.h"
#include "ui/Palette.h"

using engine::Call;
using engine::Handle;
using engine::SceneObject;

namespace {
// A labelled on/off switch: element 0 is shown while the sound is on and mutes it,
// element 1 is shown while it is muted and turns it back on.
void BuildSwitch(SceneObject& card, const std::string& name, const std::string& caption, float y,
                 Handle<SettingPanelScript> panel, void (SettingPanelScript::*toggle)(bool),
                 std::array<Handle<SceneObject>, 2>& elements) {
  SceneObject& row = engine::Place(card, name, {40, y, 520, 90});
  SceneObject& text = engine::Place(row, "Caption", {0, 0, 300, 90});
  engine::AddLabel(text, caption, 34, gameui::kInk, true, engine::TextAlign::Left);
  auto& on = gameui::AddButton(row, "On", {320, 5, 200, 80}, "On", gameui::kSwitchOn, [panel, toggle] {
    if (auto* p = panel.get()) (p->*toggle)(true);
  }).button;
  auto& off = gameui::AddButton(row, "Off", {320, 5, 200, 80}, "Off", gameui::kSwitchOff, [panel, toggle] {
    if (auto* p = panel.get()) (p->*toggle)(false);
  }).button;
  elements = {&on.object(), &off.object()};
  off.object().SetActive(false);
}
}  // namespace

SettingPanelScript& BuildSettingPanel(SceneObject& canvas) {
  const DialogParts dialog = BuildDialog(canvas, "Setting", "Settings", {60, 170, 600, 900});
  SceneObject& card = dialog.card;
  auto& panel = dialog.root.AddComponent<SettingPanelScript>();
  Handle<SettingPanelScript> self(&panel);
  SceneObject& version = engine::Place(card, "Version", {30, 100, 540, 40});
  panel.uiVersion = &engine::AddLabel(version, "", 26, gameui::kMuted);
  BuildSwitch(card, "Music", "Music", 170, self, &SettingPanelScript::DoOnClickBGM, panel.goBGMButtons);
  BuildSwitch(card, "Effects", "Sound effects", 280, self, &SettingPanelScript::DoOnClickSFX, panel.goSFXButtons);
  auto link = [&](const char* name, const char* caption, float y, void (SettingPanelScript::*open)()) {
    gameui::AddButton(card, name, {60, y, 480, 84}, caption, gameui::kCalm, Call(self, open));
  };
  link("Privacy", "Privacy policy", 420, &SettingPanelScript::DoOnClickPrivacyPolicy);
  link("Terms", "Terms of service", 520, &SettingPanelScript::DoOnClickTermsOfService);
  link("Review", "Rate Veyrin", 620, &SettingPanelScript::DoOnClickReview);
  gameui::AddButton(card, "Back", {150, 760, 300, 100}, "Back", gameui::kAccent,
                    Call(self, &SettingPanelScript::DoOnClickBack));
  dialog.root.SetActive(false);
  return panel;
}
