#include "screens/GalleryPanelScript.h"

#include <cmath>
#include <numbers>
#include <string>

#include "data/ComingPictures.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/Layout.h"
#include "engine/core/ui/RecyclingGrid.h"
#include "frame/MainSceneScript.h"
#include "screens/IllustSaver.h"
#include "services/Utils.h"
#include "ui/Pictures.h"

namespace {
// Without user data every illustration counts as locked.
bool HasIllust(std::int32_t id) {
  const UserData* progress = DataManager::i()->userData();
  return progress && progress->hasIllust(id);
}

std::shared_ptr<const BaseTable::Illust> IllustOf(std::int32_t id) { return BaseTable::Illust::Get(id, "the gallery"); }

}  // namespace

void GalleryPanelScript::OnShow() {
  SetBackActionWhileShown(CloseAction(this));
  SetList();
  // The gallery's pictures come before the rest still on their way, in its order.
  std::vector<std::string> pictures;
  for (const auto& record : BaseTable::Gallery::GetList())
    for (std::string& path : ComingPictures::OfIllust(record->illustId)) pictures.push_back(std::move(path));
  ComingPictures::Hurry(pictures);
  seenArrivals_ = ComingPictures::Arrivals();
}

void GalleryPanelScript::OnFrame() {
  const std::uint64_t arrivals = ComingPictures::Arrivals();
  if (arrivals == seenArrivals_) return;
  seenArrivals_ = arrivals;
  if (engine::SceneObject* contents = goContents.get())
    for (GalleryItemScript* item : contents->GetComponentsInChildren<GalleryItemScript>(false))
      if (item->illustId != 0) item->SetItem(item->illustId, item->onClick);
}

void GalleryPanelScript::OnHide() {
  BasePanelScript::OnHide();
  if (engine::SceneObject* contents = goContents.get())
    if (auto* grid = contents->GetComponent<engine::RecyclingGrid>()) grid->SetCount(0);
}

void GalleryPanelScript::DoOnClickClose() {
  if (MainSceneScript* hub = MainSceneScript::i()) hub->DisablePanel("Gallery");
}

void GalleryPanelScript::SetList() {
  engine::SceneObject* contents = goContents.get();
  GalleryItemScript* original = galleryItem.get();
  if (!contents || !original) return;
  auto* grid = contents->GetComponent<engine::RecyclingGrid>();
  if (!grid) return;
  engine::Handle<GalleryPanelScript> self(this);
  engine::Handle<GalleryItemScript> model(original);
  // Item objects exist only for the entries in view; each is filled from the record it shows
  // when it comes into view, and lets its thumbnails go when it leaves.
  grid->create = [model](engine::SceneObject& parent) -> engine::SceneObject* {
    return model ? &engine::Scenes().Instantiate(model->object(), parent) : nullptr;
  };
  grid->bind = [self](engine::SceneObject& item, int index) {
    const auto& list = BaseTable::Gallery::GetList();
    if (index >= static_cast<int>(list.size())) return;
    item.SetName("Item" + std::to_string(index + 1));
    item.GetComponent<GalleryItemScript>()->SetItem(list[static_cast<std::size_t>(index)]->illustId,
                                                    [self](std::int32_t id) {
                                                      if (GalleryPanelScript* panel = self.get())
                                                        panel->DoOnClickIllust(id);
                                                    });
  };
  grid->unbind = [](engine::SceneObject& item, int) { item.GetComponent<GalleryItemScript>()->Clear(); };
  const auto& records = BaseTable::Gallery::GetList();
  grid->SetCount(static_cast<int>(records.size()));
  std::size_t unlocked = 0;
  for (const auto& record : records)
    if (HasIllust(record->illustId)) ++unlocked;
  if (engine::Label* count = uiCount.get())
    count->text = std::to_string(unlocked) + "/" + std::to_string(records.size());
}

void GalleryPanelScript::DoOnClickIllust(std::int32_t id) {
  GalleryItemPopupPanel* popup = galleryItemPopupPanel.get();
  if (!popup) return;
  // The illustration is set before the popup is shown, so it does not open on the previous one.
  popup->SetItem(id);
  popup->Enable();
}

void GalleryItemScript::SetItem(std::int32_t id, std::function<void(std::int32_t)> action) {
  shake_.End(*this);
  onClick = std::move(action);
  illustId = id;
  const bool unlocked = HasIllust(id);
  if (engine::SceneObject* lock = goLock.get()) lock->SetActive(!unlocked);
  if (engine::Image* image = uiIllust.get()) image->object().SetActive(unlocked);
  if (engine::Image* image = uilock.get()) image->object().SetActive(true);
  const std::string thumbnail = "Images/Thumbnail/thumbnail_" + IllustOf(id)->filename;
  // Only the picture shown is loaded: a thumbnail and its silhouette are half a megabyte each
  // decoded, and a screen of entries holds two dozen. One still on its way leaves the entry's
  // frame in its place until it comes.
  if (engine::Image* image = uiIllust.get()) gameui::ShowPicture(*image, thumbnail, unlocked);
  if (engine::Image* image = uilock.get()) gameui::ShowPicture(*image, thumbnail + "_lock", !unlocked);
}

void GalleryItemScript::Clear() {
  shake_.End(*this);
  onClick = nullptr;
  illustId = 0;
  // Let go, so that the resource store may evict them once the budget is reached.
  if (engine::Image* image = uiIllust.get()) image->sprite = nullptr;
  if (engine::Image* image = uilock.get()) image->sprite = nullptr;
}

void GalleryItemScript::DoOnClickThis() {
  // The picture opens once it is there; asked for, it comes next.
  const auto pictures = ComingPictures::OfIllust(illustId);
  if (ComingPictures::Of(pictures).coming) {
    ComingPictures::Hurry(pictures);
    return;
  }
  if (onClick) onClick(illustId);
}

void GalleryItemScript::DoOnClickLock() { shake_.Start(*this); }

void GalleryItemScript::OnHide() {
  // Hiding stops the shake wherever it is; the entry goes back to its place.
  shake_.Hidden(*this);
}

void GalleryItemPopupPanel::OnShow() { SetBackActionWhileShown(CloseAction(this), parnetPanel.get()); }

void GalleryItemPopupPanel::SetItem(std::int32_t id) {
  illustData = IllustOf(id);
  if (engine::Image* image = uiIllust.get())
    image->sprite = engine::LoadSprite("Images/Illust/" + illustData->filename);
}

void GalleryItemPopupPanel::DoOnClickClose() { Disable(); }

void GalleryItemPopupPanel::DoOnClickZoom() {
  GalleryItemPanel* zoom = galleryItemPanel.get();
  // SetItem must have run on the popup first; without illustData there is nothing to zoom.
  if (!zoom || !illustData) return;
  zoom->SetItem(illustData->id);
  zoom->Enable();
}

void GalleryItemPopupPanel::DoOnClickDownload() { IllustSaver::Download(*this); }

engine::FrameTask GalleryItemPopupPanel::SaveToImage() {
  return IllustSaver::SaveToImage(uiIllust, illustData, IllustSaver::ConfirmSaved());
}

void GalleryItemPanel::OnShow() { SetBackActionWhileShown(CloseAction(this), parnetPanel.get()); }

void GalleryItemPanel::SetItem(std::int32_t id) {
  illustData = IllustOf(id);
  if (engine::Image* image = uiIllust.get())
    image->sprite = engine::LoadSprite("Images/Illust/" + illustData->filename);
}

void GalleryItemPanel::DoOnClickClose() { Disable(); }
