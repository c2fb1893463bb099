/*
 * Fills the panel shown when the time runs out and carries out its two buttons. OnShow sets the
 * pairs found in the last run beside the stored best of the stage.
 */
#include "screens/GameOverPanelScript.h"

#include <algorithm>

#include "data/DataManager.h"
#include "play/GameManager.h"
#include "screens/IngamePanelScript.h"

std::string GameOverPanelScript::PairsText(int found, int total) {
  return std::to_string(found) + " of " + std::to_string(total) + " pairs found";
}

std::string GameOverPanelScript::BestText(const StageBests::Record& best, bool cleared, int total) {
  // A cleared stage without a stored time still reads "Best: cleared". The pairs are capped at the
  // total: a stored 8 on a stage of 6 gives "6 of 6".
  if (!cleared && !best.timeMs)
    return "Best: " + std::to_string(std::min(best.pairs, total)) + " of " + std::to_string(total) + " pairs";
  std::string text = "Best: cleared";
  if (best.timeMs) text += " in " + StageBests::SecondsText(*best.timeMs);
  if (best.stars > 0) text += ", " + std::to_string(best.stars) + (best.stars == 1 ? " star" : " stars");
  return text;
}

void GameOverPanelScript::OnShow() {
  SetBackAction(nullptr);
  GameManager& gm = *GameManager::i();
  if (auto* pairs = uiPairs.get()) pairs->text = PairsText(gm.lastPairsFound, gm.lastPairsTotal);
  if (auto* best = uiBest.get(); best && gm.stageData) {
    const UserData* progress = DataManager::i()->userData();
    // Without progress data the stage counts as not cleared, and a stored best time alone then
    // decides the text.
    const bool cleared = progress && progress->GetStageClearData(gm.stageData->id) > 0;
    best->text = BestText(StageBests::Read(gm.stageData->id), cleared, gm.lastPairsTotal);
  }
}

void GameOverPanelScript::DoOnClickRetry() {
  GameManager::i()->ShowAds();
  Disable();
  GameManager::i()->Retry();
}

void GameOverPanelScript::DoOnClickGoToLobby() {
  GameManager::i()->ShowAds();
  Disable();
  IngamePanelScript::GoToLobby();
}
