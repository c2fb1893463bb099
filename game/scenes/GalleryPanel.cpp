#include "scenes/GalleryPanel.h"

#include "engine/core/Object.h"
#include "engine/core/ui/Layout.h"
#include "engine/core/ui/RecyclingGrid.h"
#include "scenes/Dialog.h"
#include "scenes/ScreenFit.h"
#include "screens/GalleryPanelScript.h"
#include "ui/GameButtons.h"
#include "ui/Palette.h"

using engine::Call;
using engine::Color;
using engine::Handle;
using engine::SceneObject;
using gameui::kAccent;
using gameui::kCalm;
using gameui::kInk;
using gameui::kPanel;

namespace {
constexpr engine::Vec2 kItemSize{196, 348};

engine::Image& AddPicture(SceneObject& parent, const std::string& name, engine::RectF rect) {
  SceneObject& object = engine::Place(parent, name, rect);
  auto& image = engine::AddImage(object, "", Color::White(), false);
  image.preserveAspect = true;
  return image;
}

// The list item copied once per gallery record: the thumbnail, or its locked look with a lock.
GalleryItemScript& BuildItemTemplate(SceneObject& parent) {
  SceneObject& root = engine::Place(parent, "GalleryItem", {0, 0, kItemSize.x, kItemSize.y});
  const auto& frame = engine::AddImage(root, "Images/UI/frame", gameui::kGalleryFrame);
  auto& item = root.AddComponent<GalleryItemScript>();
  gameui::FollowCorners(
      gameui::AddClickable(root, Call(Handle<GalleryItemScript>(&item), &GalleryItemScript::DoOnClickThis)), frame,
      gameui::kFrameCorner);
  item.uiIllust = &AddPicture(root, "Illust", {6, 6, 184, 336});
  // Over the whole item, the lock takes every tap: a locked picture offers no zoom or save.
  SceneObject& lock = engine::Fill(root, "Lock");
  engine::AddImage(lock, "", gameui::kInvisible);
  gameui::FollowCorners(
      gameui::AddClickable(lock, Call(Handle<GalleryItemScript>(&item), &GalleryItemScript::DoOnClickLock)), frame,
      gameui::kFrameCorner);
  item.goLock = &lock;
  item.uilock = &AddPicture(lock, "Thumb", {6, 6, 184, 336});
  SceneObject& badge = engine::Place(lock, "Badge", {58, 134, 80, 80});
  engine::AddImage(badge, "Images/UI/circle", gameui::kLockBadge, false);
  SceneObject& icon = engine::Place(badge, "Icon", {18, 16, 44, 44});
  engine::AddImage(icon, "Images/UI/icon_lock", Color::White(), false);
  root.SetActive(false);
  return item;
}

GalleryItemPopupPanel& BuildItemPopup(SceneObject& canvas, BasePanelScript& gallery) {
  SceneObject& root = engine::FillFollowing(canvas, "GalleryItemPopup");
  AddScrim(root, "Scrim", 0.75f);
  auto& popup = root.AddComponent<GalleryItemPopupPanel>();
  Handle<GalleryItemPopupPanel> self(&popup);
  popup.parnetPanel = &gallery;
  SceneObject& card = engine::Place(root, "Card", {50, 90, 620, 1100});
  KeepCentred(card, root);
  engine::AddImage(card, "Images/UI/panel", kPanel);
  SceneObject& frame = engine::Place(card, "Frame", {100, 40, 420, 747});
  engine::AddImage(frame, "Images/UI/frame", gameui::kGalleryFrame, false);
  popup.uiIllust = &AddPicture(frame, "Illust", {8, 8, 404, 731});
  gameui::AddButton(card, "Zoom", {40, 830, 260, 100}, "Zoom", kCalm,
                    Call(self, &GalleryItemPopupPanel::DoOnClickZoom));
  gameui::AddButton(card, "Download", {320, 830, 260, 100}, "Save", kAccent,
                    Call(self, &GalleryItemPopupPanel::DoOnClickDownload));
  gameui::AddButton(card, "Close", {160, 960, 300, 100}, "Close", kInk,
                    Call(self, &GalleryItemPopupPanel::DoOnClickClose));
  root.SetActive(false);
  return popup;
}
}  // namespace

GalleryItemPanel& BuildGalleryItemPanel(SceneObject& parent, const std::string& name, BasePanelScript* parnetPanel) {
  SceneObject& root = engine::FillFollowing(parent, name);
  engine::AddImage(root, "", gameui::kZoomBackground);
  auto& zoom = root.AddComponent<GalleryItemPanel>();
  zoom.parnetPanel = parnetPanel;
  const engine::Vec2 size = root.transform().size;
  zoom.uiIllust = &AddPicture(root, "Illust", {0, 0, size.x, size.y});
  SceneObject& illust = zoom.uiIllust->object();
  SceneObject& close =
      gameui::AddIconButton(root, "Close", {size.x - 114, 30, 84, 84}, "Images/UI/icon_close", gameui::kZoomCloseButton,
                            Call(Handle<GalleryItemPanel>(&zoom), &GalleryItemPanel::DoOnClickClose))
          .object();
  // The picture as large as the safe part holds it, the close button in its top right corner.
  engine::OnScreenChange(root, [&root, &illust, &close](const engine::ScreenFrame& frame) {
    const LocalScreen screen = LocalScreenOf(root, frame);
    engine::SetRect(illust, screen.safe);
    engine::SetRect(close, {screen.safeRight() - 114, screen.safe.y + 30, 84, 84});
  });
  root.SetActive(false);
  return zoom;
}

GalleryPanelScript& BuildGalleryPanel(SceneObject& canvas) {
  SceneObject& root = engine::FillFollowing(canvas, "Gallery");
  engine::AddImage(root, "", kPanel);
  auto& panel = root.AddComponent<GalleryPanelScript>();
  Handle<GalleryPanelScript> self(&panel);
  SceneObject& header = engine::Place(root, "Header", {0, 0, engine::kDesignWidth, 160});
  engine::AddImage(header, "", kInk);
  gameui::AddIconButton(header, "Close", {30, 38, 84, 84}, "Images/UI/icon_arrow_left", kCalm,
                        Call(self, &GalleryPanelScript::DoOnClickClose));
  SceneObject& title = engine::Place(header, "Title", {140, 40, 360, 80});
  engine::AddLabel(title, "Gallery", 52, Color::White(), true, engine::TextAlign::Left);
  SceneObject& count = engine::Place(header, "Count", {500, 48, 190, 64});
  engine::AddImage(count, "Images/UI/rounded_rect", kAccent, false);
  SceneObject& countText = engine::Fill(count, "Text");
  panel.uiCount = &engine::AddLabel(countText, "0/0", 34, Color::White(), true);
  // Ends above the banner advertisement, so the last row can be scrolled into view.
  SceneObject& view = engine::Place(root, "Scroll", {24, 160, 672, 1000});
  // Catches the pointer between items, so that the wheel and a drag work over the gaps too.
  engine::AddImage(view, "", gameui::kInvisible);
  auto& scroll = view.AddComponent<engine::ScrollView>();
  // Rows of items under the view's top edge, as many across as fit; the list grows downward,
  // with objects only for the rows in view.
  SceneObject& contents = engine::Place(view, "Contents", {0, 0, 672, 0});
  auto& grid = contents.AddComponent<engine::RecyclingGrid>();
  grid.cellSize = kItemSize;
  grid.spacing = {24, 24};
  grid.padding = {0, 24};
  grid.across = 0;
  // Two rows either side: a fling of the wheel or a drag shows no row still being filled.
  grid.marginLines = 2;
  scroll.content = &contents;
  panel.goContents = &contents;
  panel.galleryItem = &BuildItemTemplate(root);
  auto& popup = BuildItemPopup(canvas, panel);
  panel.galleryItemPopupPanel = &popup;
  popup.galleryItemPanel = &BuildGalleryItemPanel(canvas, "GalleryItemZoom", &popup);
  // The header docks to the top, the list takes the rest down to the banner, as many pictures
  // across as its width holds.
  engine::OnScreenChange(root, [&root, &header, &view, &contents, &grid](const engine::ScreenFrame& frame) {
    const LocalScreen screen = LocalScreenOf(root, frame);
    const engine::RectF& s = screen.safe;
    engine::SetRect(header, {0, 0, screen.visible.w, s.y + 160});
    const float left = screen.landscape ? s.x : screen.columnX();
    const float right = screen.landscape ? screen.safeRight() : left + engine::kDesignWidth;
    auto put = [&](const char* name, engine::RectF rect) {
      if (SceneObject* child = header.Find(name)) engine::SetRect(*child, rect);
    };
    put("Close", {left + 30, s.y + 38, 84, 84});
    put("Title", {left + 140, s.y + 40, 360, 80});
    put("Count", {right - 220, s.y + 48, 190, 64});
    const float top = s.y + 160;
    engine::SetRect(view, {s.x + 24, top, s.w - 48, screen.banner.y - 8 - top});
    engine::SetRect(contents, {0, 0, s.w - 48, 0});
    grid.Resize({s.w - 48, 0});
  });
  root.SetActive(false);
  return panel;
}
