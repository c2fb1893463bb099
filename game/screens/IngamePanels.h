#pragma once

#include <cstdint>
#include <memory>

#include "data/BaseTable.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Object.h"
#include "engine/core/ui/Widgets.h"
#include "frame/BasePanelScript.h"
#include "play/GameState.h"

class GalleryItemPanel;

// Shown over the board while paused: resume, retry or leave.
class GamePausePanelScript : public BasePanelScript {
 public:
  void SetState(GAMESTATE state) { gameState = state; }
  void DoOnClickClose() override;
  void DoOnClickRetry();
  void DoOnClickGoToLobby();

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  GAMESTATE gameState = GAMESTATE::WAIT;
};

class GameOverPanelScript : public BasePanelScript {
 public:
  void DoOnClickRetry();
  void DoOnClickGoToLobby();

 protected:
  void OnShow() override;
};

class GameClearPanelScript : public BasePanelScript {
 public:
  engine::Handle<GalleryItemPanel> galleryItemPanel;
  engine::Handle<engine::Image> uiIllust;
  std::shared_ptr<const BaseTable::Illust> illustData;
  // Offered only while a stage with the next id exists.
  engine::Handle<engine::SceneObject> goNextStage;

  void Setup(std::int32_t illustId, std::int32_t score);
  void DoOnClickNextStage();
  void DoOnClickRetry();
  void DoOnClickGoToLobby();
  void DoOnClickZoom();
  void DoOnClickDownload();
  // Saves without a word to the player on success.
  engine::FrameTask SaveToImage();

 protected:
  void OnShow() override;
};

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
