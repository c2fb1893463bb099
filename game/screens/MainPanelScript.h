#pragma once

#include "frame/BasePanelScript.h"

// The lobby: plays the next stage and opens the shop, gallery and settings.
class MainPanelScript : public BasePanelScript {
 public:
  // The stage after the highest cleared one, or the last stage once all are cleared.
  static int NextStageId();
  void DoOnClickGameStart();
  void DoOnClickShop() { CheckActivePanel("Shop"); }
  void DoOnClickGallery() { CheckActivePanel("Gallery"); }
  void DoOnClickSetting() { CheckActivePanel("Setting"); }
  void CheckActivePanel(const char* panelname);
};
