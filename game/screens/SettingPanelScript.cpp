#include "screens/SettingPanelScript.h"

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
    if (auto* o = object.get()) o->SetActive(shown);
  };
  show(goBGMButtons[0], !music);
  show(goBGMButtons[1], music);
  show(goSFXButtons[0], !effects);
  show(goSFXButtons[1], effects);
}

void SettingPanelScript::DoOnClickBGM(bool flag) {
  SoundManager::i()->SetBgmMute(flag);
  Setup();
}

void SettingPanelScript::DoOnClickSFX(bool flag) {
  SoundManager::i()->SetSfxMute(flag);
  Setup();
}

void SettingPanelScript::DoOnClickPrivacyPolicy() {
  engine::Engine::Current().application().OpenURL(GameLinks::kPrivacyPolicy);
}

void SettingPanelScript::DoOnClickTermsOfService() {
  engine::Engine::Current().application().OpenURL(GameLinks::kTermsOfService);
}

void SettingPanelScript::DoOnClickReview() { engine::Engine::Current().application().OpenURL(GameLinks::kStorePage); }

void SettingPanelScript::DoOnClickBack() {
  if (MainSceneScript* hub = MainSceneScript::i()) hub->DisablePanel("Setting");
}
