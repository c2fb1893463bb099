#pragma once

#include <cstdint>
#include <memory>

#include "data/BaseTable.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/Widgets.h"
#include "frame/BasePanelScript.h"

class GalleryItemPanel;

// Shown when a stage is cleared: its illustration to zoom or save, the next stage, retry or leave.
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
