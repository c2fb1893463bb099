#pragma once

#include <string>

#include "data/StageBests.h"
#include "engine/core/Object.h"
#include "engine/core/ui/Widgets.h"
#include "frame/BasePanelScript.h"

// Shown when the time runs out: the pairs found and the player's best on the stage, then retry
// or leave, each after an interstitial where one is due.
class GameOverPanelScript : public BasePanelScript {
 public:
  // "3 of 6 pairs found" and "Best: 4 of 6 pairs".
  engine::Handle<engine::Label> uiPairs;
  engine::Handle<engine::Label> uiBest;

  static std::string PairsText(int found, int total);
  // The best on a stage of `total` pairs: its fastest clear (with its stars) once it has been
  // cleared, else the most pairs found.
  static std::string BestText(const StageBests::Record& best, bool cleared, int total);

  void DoOnClickRetry();
  void DoOnClickGoToLobby();

 protected:
  void OnShow() override;
};
