/*
 * Draws the settings from their stored state and turns taps into changes of it. Each switch is a
 * pair of objects of which one is shown; a handler writes the new value to SoundManager or
 * PlayerSettings, then calls Setup, which reads everything back and redraws every pair. OnShow
 * runs Setup too, so changes made while the panel was hidden appear when it opens.
 */
#include "screens/SettingPanelScript.h"

#include "data/PlayerSettings.h"
#include "engine/core/Engine.h"
#include "frame/MainSceneScript.h"
#include "services/GameLinks.h"
#include "sound/SoundManager.h"

void SettingPanelScript::OnCreate() {
  if (auto* version = uiVersion.get()) version->text = "ver " + engine::Engine::Current().application().version();
}

void SettingPanelScript::OnShow() {
  SetBackActionWhileShown(CloseAction(this));
  Setup();
}

void SettingPanelScript::Setup() {
  SoundManager& sound = *SoundManager::i();
  const bool music = sound.IsBgmMute(), effects = sound.IsSfxMute();
  auto show = [](engine::Handle<engine::SceneObject>& object, bool shown) {
    // A handle with no object is skipped, which is how the vibration pair stays harmless on a
    // device where it is not built.
    if (auto* o = object.get()) o->SetActive(shown);
  };
  // The sound getters answer "muted", so they are negated here: element 0 stands for sound on, as
  // it does in the comfort pairs. With music muted, goBGMButtons[0] hides and goBGMButtons[1]
  // shows.
  show(goBGMButtons[0], !music);
  show(goBGMButtons[1], music);
  show(goSFXButtons[0], !effects);
  show(goSFXButtons[1], effects);
  auto showSwitch = [&](std::array<engine::Handle<engine::SceneObject>, 2>& elements, bool on) {
    show(elements[0], on);
    show(elements[1], !on);
  };
  showSwitch(goReduceMotionButtons, PlayerSettings::ReduceMotion());
  showSwitch(goLargerTextButtons, PlayerSettings::LargerText());
  showSwitch(goRelaxedTimerButtons, PlayerSettings::RelaxedTimer());
  showSwitch(goVibrationButtons, PlayerSettings::Vibration());
}

void SettingPanelScript::DoOnClickReduceMotion(bool on) {
  PlayerSettings::SetReduceMotion(on);
  Setup();
}

void SettingPanelScript::DoOnClickLargerText(bool on) {
  PlayerSettings::SetLargerText(on);
  Setup();
}

void SettingPanelScript::DoOnClickRelaxedTimer(bool on) {
  PlayerSettings::SetRelaxedTimer(on);
  Setup();
}

void SettingPanelScript::DoOnClickVibration(bool on) {
  PlayerSettings::SetVibration(on);
  Setup();
}

// `flag` is the mute state, not the sound's: true silences the music.
void SettingPanelScript::DoOnClickBGM(bool flag) {
  SoundManager::i()->SetBgmMute(flag);
  Setup();
}

void SettingPanelScript::DoOnClickSFX(bool flag) {
  SoundManager::i()->SetSfxMute(flag);
  Setup();
}

void SettingPanelScript::DoOnClickPrivacyPolicy() {
  engine::Engine::Current().application().OpenURL(GameLinks::PrivacyPolicy());
}

void SettingPanelScript::DoOnClickTermsOfService() {
  engine::Engine::Current().application().OpenURL(GameLinks::TermsOfService());
}

void SettingPanelScript::DoOnClickReview() {
  if (GameLinks::HasStorePage()) engine::Engine::Current().application().OpenURL(GameLinks::kStorePage);
}

void SettingPanelScript::DoOnClickBack() {
  if (MainSceneScript* hub = MainSceneScript::i()) hub->DisablePanel("Setting");
}
