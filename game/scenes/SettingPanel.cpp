#include "scenes/SettingPanel.h"

#include <array>

#include "engine/core/services/Services.h"
#include "engine/core/ui/Layout.h"
#include "scenes/Dialog.h"
#include "scenes/HowToPlayPage.h"
#include "screens/HowToPlayPanelScript.h"
#include "screens/SettingPanelScript.h"
#include "services/GameLinks.h"
#include "ui/GameButtons.h"
#include "ui/Palette.h"

using engine::Call;
using engine::Handle;
using engine::SceneObject;

namespace {
// Where the rows go. The sixth switch (vibration, where the device has it) fits the same card
// with the rows closer and the gaps narrower; without it the panel is as it always was.
struct Spacing {
  float top, rowPitch, linksGap, linkPitch, backGap;
};
constexpr Spacing kFiveSwitches{160, 86, 30, 90, 40};
constexpr Spacing kSixSwitches{150, 82, 20, 90, 30};

// A labelled on/off switch: element 0, "On", is shown while the setting is on, element 1,
// "Off", while it is off. A tap on "On" calls `toggle(onArgument)`, one on "Off" the opposite:
// the sound switches take whether to mute, the comfort switches whether to turn on.
void BuildSwitch(SceneObject& card, const std::string& name, const std::string& caption, float y,
                 Handle<SettingPanelScript> panel, void (SettingPanelScript::*toggle)(bool), bool onArgument,
                 std::array<Handle<SceneObject>, 2>& elements) {
  SceneObject& row = engine::Place(card, name, {40, y, 520, 80});
  // Every caption fits its box at the larger size, so all are drawn at one size.
  SceneObject& text = engine::Place(row, "Caption", {0, 0, 330, 80});
  engine::AddLabel(text, caption, 32, gameui::kInk, true, engine::TextAlign::Left);
  auto& on = gameui::AddButton(row, "On", {340, 4, 180, 72}, "On", gameui::kSwitchOn, [panel, toggle, onArgument] {
               if (auto* p = panel.get()) (p->*toggle)(onArgument);
             }).button;
  auto& off = gameui::AddButton(row, "Off", {340, 4, 180, 72}, "Off", gameui::kSwitchOff, [panel, toggle, onArgument] {
                if (auto* p = panel.get()) (p->*toggle)(!onArgument);
              }).button;
  elements = {&on.object(), &off.object()};
  off.object().SetActive(false);
}
}  // namespace

SettingPanelScript& BuildSettingPanel(SceneObject& canvas) {
  const DialogParts dialog = BuildDialog(canvas, "Setting", "Settings", {60, 60, 600, 1100});
  SceneObject& card = dialog.card;
  auto& panel = dialog.root.AddComponent<SettingPanelScript>();
  Handle<SettingPanelScript> self(&panel);
  SceneObject& version = engine::Place(card, "Version", {30, 100, 540, 40});
  panel.uiVersion = &engine::AddLabel(version, "", 26, gameui::kMuted);
  const bool vibrates = engine::Haptics().available();
  const Spacing& spacing = vibrates ? kSixSwitches : kFiveSwitches;
  float y = spacing.top;
  auto row = [&](const char* name, const char* caption, void (SettingPanelScript::*toggle)(bool), bool onArgument,
                 std::array<Handle<SceneObject>, 2>& elements) {
    BuildSwitch(card, name, caption, y, self, toggle, onArgument, elements);
    y += spacing.rowPitch;
  };
  row("Music", "Music", &SettingPanelScript::DoOnClickBGM, true, panel.goBGMButtons);
  row("Effects", "Sound effects", &SettingPanelScript::DoOnClickSFX, true, panel.goSFXButtons);
  row("ReduceMotion", "Reduce motion", &SettingPanelScript::DoOnClickReduceMotion, false, panel.goReduceMotionButtons);
  row("LargerText", "Larger text", &SettingPanelScript::DoOnClickLargerText, false, panel.goLargerTextButtons);
  row("RelaxedTimer", "Relaxed timer", &SettingPanelScript::DoOnClickRelaxedTimer, false, panel.goRelaxedTimerButtons);
  if (vibrates) row("Vibration", "Vibration", &SettingPanelScript::DoOnClickVibration, false, panel.goVibrationButtons);
  y += spacing.linksGap;
  auto link = [&](const char* name, const char* caption, void (SettingPanelScript::*open)()) {
    gameui::AddButton(card, name, {60, y, 480, 80}, caption, gameui::kCalm, Call(self, open));
    y += spacing.linkPitch;
  };
  link("Privacy", "Privacy policy", &SettingPanelScript::DoOnClickPrivacyPolicy);
  link("Terms", "Terms of service", &SettingPanelScript::DoOnClickTermsOfService);
  // Where there is no software centre (the browser), there is nothing to rate in.
  if (GameLinks::HasStorePage()) link("Review", "Rate Veyrin", &SettingPanelScript::DoOnClickReview);
  HowToPlayPanelScript& howToPlay = BuildHowToPlayPage(dialog.root, &panel);
  gameui::AddButton(card, "HowToPlay", {40, y + spacing.backGap, 300, 100}, "How to play", gameui::kCalm,
                    [page = Handle<HowToPlayPanelScript>(&howToPlay)] {
                      if (auto* p = page.get()) p->Enable();
                    })
      .caption.fontSize = 36;
  gameui::AddButton(card, "Back", {360, y + spacing.backGap, 200, 100}, "Back", gameui::kAccent,
                    Call(self, &SettingPanelScript::DoOnClickBack));
  dialog.root.SetActive(false);
  return panel;
}
