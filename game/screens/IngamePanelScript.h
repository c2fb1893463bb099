#pragma once

#include "engine/core/Object.h"
#include "frame/BasePanelScript.h"

class GameClearPanelScript;
class GameOverPanelScript;
class GamePausePanelScript;

// The panel that carries the board: wires the game's endings to the overlays and pauses.
class IngamePanelScript : public BasePanelScript {
 public:
  engine::Handle<GamePausePanelScript> gamePausePanelScript;
  engine::Handle<GameOverPanelScript> gameOverPanelScript;
  engine::Handle<GameClearPanelScript> gameClearPanelScript;

  // Pauses only a stage still being played: a finished one keeps its ending.
  void OnClickPause();
  void OnClickGameOver();
  void OnClickClear();
  // The board is shown and its stage is not over or paused.
  bool IsPlaying() const;
  // Leaves the stage for the lobby.
  static void GoToLobby();

 protected:
  void OnStart() override;
  void OnShow() override;
  void OnHide() override;
  void OnFrame() override;
  void OnApplicationFocus(bool focused) override;

 private:
  void HidePause();
  // The window lost the focus; the pause waits for the next frame that steps, after any
  // reward an ad had earned meanwhile, so the player finds the time where they left it.
  bool pauseForFocusLoss_ = false;
};
