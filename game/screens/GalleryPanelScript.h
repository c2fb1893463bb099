#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "data/BaseTable.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/Widgets.h"
#include "frame/BasePanelScript.h"
#include "ui/SideShake.h"

// Full-screen view of one illustration.
class GalleryItemPanel : public BasePanelScript {
 public:
  // Receives the back key when this view closes; none leaves no back action.
  engine::Handle<BasePanelScript> parnetPanel;
  engine::Handle<engine::Image> uiIllust;
  std::shared_ptr<const BaseTable::Illust> illustData;

  void SetItem(std::int32_t id);
  void DoOnClickClose() override;

 protected:
  void OnShow() override;
};

// One illustration of the gallery, with its zoom view and saving to the device.
class GalleryItemPopupPanel : public BasePanelScript {
 public:
  engine::Handle<BasePanelScript> parnetPanel;
  engine::Handle<GalleryItemPanel> galleryItemPanel;
  engine::Handle<engine::Image> uiIllust;
  std::shared_ptr<const BaseTable::Illust> illustData;

  void SetItem(std::int32_t id);
  void DoOnClickClose() override;
  void DoOnClickZoom();
  void DoOnClickDownload();
  engine::FrameTask SaveToImage();

 protected:
  void OnShow() override;
};

// One entry of the gallery list. A click on it is forwarded, locked or not; a locked entry's
// lock overlay takes the taps, though, and answers them with a shake.
class GalleryItemScript : public engine::Component {
 public:
  static constexpr float kShakeSeconds = 0.3f;
  static constexpr float kShakeAmplitude = 14;

  engine::Handle<engine::SceneObject> goLock;
  engine::Handle<engine::Image> uiIllust;
  engine::Handle<engine::Image> uilock;
  std::int32_t illustId = 0;
  std::function<void(std::int32_t)> onClick;

  // Shows the record's look, ending any shake (the list places the item afterwards).
  void SetItem(std::int32_t id, std::function<void(std::int32_t)> onClick);
  // Empties a recycled item: its thumbnails go back to the resource store.
  void Clear();
  void DoOnClickThis();
  // A short horizontal shake that ends exactly where the entry stood before it.
  void DoOnClickLock();
  bool shaking() const { return shake_.shaking(); }

 protected:
  void OnHide() override;

 private:
  gameui::SideShake shake_{kShakeSeconds, kShakeAmplitude};
};

class GalleryPanelScript : public BasePanelScript {
 public:
  engine::Handle<GalleryItemPopupPanel> galleryItemPopupPanel;
  engine::Handle<engine::Label> uiCount;
  // A RecyclingGrid keeps items (copies of the template, which lies outside) for the entries in view.
  engine::Handle<engine::SceneObject> goContents;
  engine::Handle<GalleryItemScript> galleryItem;

  void SetList();
  void DoOnClickClose() override;
  void DoOnClickIllust(std::int32_t id);

 protected:
  void OnShow() override;
  // Lets every entry's thumbnail go: a hidden gallery holds no pictures.
  void OnHide() override;
  // Entries whose pictures were still on their way fill in as they arrive.
  void OnFrame() override;

 private:
  std::uint64_t seenArrivals_ = 0;
};
