#pragma once

#include <array>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/Widgets.h"
#include "frame/BasePanelScript.h"

// The settings: version line, music and effects switches, three links and back.
class SettingPanelScript : public BasePanelScript {
 public:
  std::array<engine::Handle<engine::SceneObject>, 2> goBGMButtons;
  std::array<engine::Handle<engine::SceneObject>, 2> goSFXButtons;
  engine::Handle<engine::Label> uiVersion;

  void Setup();
  void DoOnClickBGM(bool flag);
  void DoOnClickSFX(bool flag);
  void DoOnClickPrivacyPolicy();
  void DoOnClickTermsOfService();
  void DoOnClickReview();
  void DoOnClickBack();
  void DoOnClickClose() override { DoOnClickBack(); }

 protected:
  void OnCreate() override;
  void OnShow() override;
};
