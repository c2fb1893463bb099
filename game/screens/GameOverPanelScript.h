#pragma once

#include "frame/BasePanelScript.h"

// Shown when the time runs out: retry or leave, each after an interstitial where one is due.
class GameOverPanelScript : public BasePanelScript {
 public:
  void DoOnClickRetry();
  void DoOnClickGoToLobby();

 protected:
  void OnShow() override;
};
