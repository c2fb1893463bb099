#pragma once

#include "frame/BasePanelScript.h"
#include "play/GameState.h"

// Shown over the board while paused: resume, retry or leave.
class GamePausePanelScript : public BasePanelScript {
 public:
  void SetState(GAMESTATE state) { gameState = state; }
  void DoOnClickClose() override;
  void DoOnClickRetry();
  void DoOnClickGoToLobby();

 protected:
  void OnShow() override;

 private:
  GAMESTATE gameState = GAMESTATE::WAIT;
};
