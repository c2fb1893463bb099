#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/BaseTable.h"
#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/Widgets.h"
#include "ui/SideShake.h"

namespace gameui {
class StarRow;
}

// One stage of the stage selection's list: the picture once cleared, the silhouette until
// then, a cleared mark and a lock mark. The list copies it from a template.
class StageItemScript : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> goIllustParent;
  engine::Handle<engine::Image> uiThumbnail;
  engine::Handle<engine::Image> uiSilhouette;
  engine::Handle<engine::SceneObject> goClear;
  engine::Handle<engine::SceneObject> goLock;
  // The ring shown around the selected stage, and the stage's number in its chapter.
  engine::Handle<engine::SceneObject> goSelected;
  engine::Handle<engine::Label> uiNumber;
  // The best stars, shown once the stage is cleared.
  engine::Handle<engine::SceneObject> goStars;
  engine::Handle<gameui::StarRow> uiStars;
  std::function<void(std::int32_t)> onClick;

  std::int32_t stageId() const { return stageId_; }

 private:
  std::int32_t stageId_ = 0;
  std::string thumbnailPath_;
  std::string silhouettePath_;

 public:
  std::shared_ptr<const BaseTable::Stage> stageData;

  void SetStage(std::shared_ptr<const BaseTable::Stage> stage, bool withPictures = true);
  // Empties a recycled item: its thumbnails go back to the resource store.
  void Clear();
  // Lets the thumbnails go while the lobby is hidden; UpdateUI brings them back.
  void ReleasePictures();
  // Redraws the marks from the progress as it is now, and the thumbnail unless `withPictures`
  // is false (the lobby is hidden: it reads them when it shows).
  void UpdateUI(bool withPictures = true);
  // The highlight of the selected stage.
  void Enabled();
  void Disabled();
  // A locked item answers the click with a shake and a toast naming the stage that unlocks it.
  void DoOnClickThis();
  // The toast's text for a stage locked behind `prevStageId`.
  static std::string LockedText(std::int32_t prevStageId);
  bool shaking() const { return shake_.shaking(); }

  static constexpr float kShakeSeconds = 0.3f;
  static constexpr float kShakeAmplitude = 12;

 protected:
  void OnHide() override;

 private:
  gameui::SideShake shake_{kShakeSeconds, kShakeAmplitude};
};
