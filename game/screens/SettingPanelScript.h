#pragma once

#include <array>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/Widgets.h"
#include "frame/BasePanelScript.h"

// The settings: version line, music and effects switches, the comfort switches (reduce motion,
// larger text, relaxed timer, and vibration where the device can vibrate), three links and back.
class SettingPanelScript : public BasePanelScript {
 public:
  std::array<engine::Handle<engine::SceneObject>, 2> goBGMButtons;
  std::array<engine::Handle<engine::SceneObject>, 2> goSFXButtons;
  std::array<engine::Handle<engine::SceneObject>, 2> goReduceMotionButtons;
  std::array<engine::Handle<engine::SceneObject>, 2> goLargerTextButtons;
  std::array<engine::Handle<engine::SceneObject>, 2> goRelaxedTimerButtons;
  // None where the device cannot vibrate: the switch is not built.
  std::array<engine::Handle<engine::SceneObject>, 2> goVibrationButtons;
  engine::Handle<engine::Label> uiVersion;

  void Setup();
  void DoOnClickBGM(bool flag);
  void DoOnClickSFX(bool flag);
  // Each turns its comfort setting on or off; the choice is saved at once.
  void DoOnClickReduceMotion(bool on);
  void DoOnClickLargerText(bool on);
  void DoOnClickRelaxedTimer(bool on);
  void DoOnClickVibration(bool on);
  void DoOnClickPrivacyPolicy();
  void DoOnClickTermsOfService();
  void DoOnClickReview();
  void DoOnClickBack();
  void DoOnClickClose() override { DoOnClickBack(); }

 protected:
  void OnCreate() override;
  void OnShow() override;
};
