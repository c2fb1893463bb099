/*
 * Lays out the settings card and connects its controls to SettingPanelScript. BuildSettingPanel
 * adds the script first, since the buttons need a handle to it, and then works down the card:
 * version line, two switches, three links and the back button. BuildSwitch also fills the script's
 * button pairs through a reference, so the script can swap On and Off later.
 */
#include "scenes/SettingsScene.h"

#include "scenes/SceneKit.h"
#include "screens/SettingPanelScript.h"

using engine::Color;
using engine::Handle;
using engine::SceneObject;
using scenekit::kCalm;
using scenekit::kInk;
using scenekit::kPanel;

namespace {
const Color kOn{0.30f, 0.70f, 0.45f, 1};
const Color kOff{0.55f, 0.55f, 0.6f, 1};

// A labelled on/off switch: element 0 is shown while the sound is on and mutes it,
// element 1 is shown while it is muted and turns it back on.
void BuildSwitch(SceneObject& card, const std::string& name, const std::string& caption, float y,
                 Handle<SettingPanelScript> panel, void (SettingPanelScript::*toggle)(bool),
                 std::array<Handle<SceneObject>, 2>& elements) {
  SceneObject& row = scenekit::Place(card, name, {40, y, 520, 90});
  SceneObject& text = scenekit::Place(row, "Caption", {0, 0, 300, 90});
  scenekit::AddLabel(text, caption, 34, kInk, true, engine::TextAlign::Left);
  // Both buttons share one rectangle, so only one of the two may be active at a time. A tapped
  // button passes the state it shows: On sends true, Off sends false.
  auto& on = scenekit::AddButton(row, "On", {320, 5, 200, 80}, "On", kOn, [panel, toggle] {
    if (auto* p = panel.get()) (p->*toggle)(true);
  });
  auto& off = scenekit::AddButton(row, "Off", {320, 5, 200, 80}, "Off", kOff, [panel, toggle] {
    if (auto* p = panel.get()) (p->*toggle)(false);
  });
  // The order is fixed by the rule above: index 0 is On, index 1 is Off.
  elements = {&on.object(), &off.object()};
  // The switch starts out showing On; a stored setting that differs has to be applied by the
  // script.
  off.object().SetActive(false);
}
}  // namespace

SettingPanelScript& BuildSettingPanel(SceneObject& canvas) {
  SceneObject& root = scenekit::Fill(canvas, "Setting");
  scenekit::AddScrim(root, "Scrim");
  SceneObject& card = scenekit::Place(root, "Card", {60, 170, 600, 900});
  scenekit::AddImage(card, "Images/UI/panel", kPanel);
  SceneObject& heading = scenekit::Place(card, "Title", {30, 30, 540, 70});
  scenekit::AddLabel(heading, "Settings", 44, kInk, true);
  auto& panel = root.AddComponent<SettingPanelScript>();
  Handle<SettingPanelScript> self(&panel);
  SceneObject& version = scenekit::Place(card, "Version", {30, 100, 540, 40});
  // The label starts empty and is given to the script to fill.
  panel.uiVersion = &scenekit::AddLabel(version, "", 26, Color{0.45f, 0.45f, 0.52f, 1});
  BuildSwitch(card, "Music", "Music", 170, self, &SettingPanelScript::DoOnClickBGM, panel.goBGMButtons);
  BuildSwitch(card, "Effects", "Sound effects", 280, self, &SettingPanelScript::DoOnClickSFX, panel.goSFXButtons);
  // The outer lambda is used only while this function runs, so it may capture by reference. The
  // inner one lives on in the button and must copy `self` and `open`, whose originals are gone by
  // the time of a click.
  auto link = [&](const char* name, const char* caption, float y, void (SettingPanelScript::*open)()) {
    scenekit::AddButton(card, name, {60, y, 480, 84}, caption, kCalm, [self, open] {
      if (auto* p = self.get()) (p->*open)();
    });
  };
  // The links are 100 apart and 84 high; the last ends at 704, clear of the back button at 760.
  link("Privacy", "Privacy policy", 420, &SettingPanelScript::DoOnClickPrivacyPolicy);
  link("Terms", "Terms of service", 520, &SettingPanelScript::DoOnClickTermsOfService);
  link("Review", "Rate Veyrin", 620, &SettingPanelScript::DoOnClickReview);
  scenekit::AddButton(card, "Back", {150, 760, 300, 100}, "Back", Color{0.93f, 0.45f, 0.36f, 1}, [self] {
    if (auto* p = self.get()) p->DoOnClickBack();
  });
  root.SetActive(false);
  return panel;
}
