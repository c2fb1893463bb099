#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/BaseTable.h"
#include "data/StageBests.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/Widgets.h"
#include "frame/BasePanelScript.h"

class GalleryItemPanel;
namespace gameui {
class StarRow;
}

// Shown when a stage is cleared: its illustration to zoom or save, the next stage, retry or leave.
class GameClearPanelScript : public BasePanelScript {
 public:
  engine::Handle<GalleryItemPanel> galleryItemPanel;
  engine::Handle<engine::Image> uiIllust;
  std::shared_ptr<const BaseTable::Illust> illustData;
  // Offered only while a stage with the next id exists.
  engine::Handle<engine::SceneObject> goNextStage;
  // "12.3 s to spare", and the badge shown when the clear added the picture to the gallery.
  engine::Handle<engine::Label> uiTimeLeft;
  engine::Handle<engine::SceneObject> goNewInGallery;
  // The stars earned, and "Cleared in 12.3 s · New best!".
  engine::Handle<gameui::StarRow> uiStars;
  engine::Handle<engine::Label> uiResult;

  // The time left as the panel shows it.
  static std::string TimeLeftText(float seconds);
  static std::string ResultText(const StageBests::ClearOutcome& outcome);
  // Said instead of the time left when the relaxed timer doubled the limit.
  static constexpr const char* kRelaxedNote = "Relaxed timer: one star at most";
  static constexpr float kArrivalSeconds = 0.5f;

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
