/*
 * Builds the gallery's three screens and links them. BuildGalleryPanel makes the scrolling list
 * with its header and a hidden item template, then the popup for one picture, then the full-screen
 * zoom view. The links run both ways: the panel refers to the popup and the popup to the zoom
 * view, while each of these two points back through parnetPanel to the screen before it. The
 * screens start inactive, and their buttons reach the scripts through handles.
 */
#include "scenes/GalleryScene.h"

#include "engine/core/Object.h"
#include "scenes/SceneKit.h"
#include "screens/GalleryPanelScript.h"
#include "sound/ButtonSfx.h"

using engine::Color;
using engine::Handle;
using engine::SceneObject;
using scenekit::Call;
using scenekit::kAccent;
using scenekit::kCalm;
using scenekit::kInk;
using scenekit::kPanel;

namespace {
const Color kFrame{0.2f, 0.19f, 0.3f, 1};


// Keeps the picture's proportions inside the given rectangle and lets taps through to whatever
// button lies behind it.
engine::Image& AddPicture(SceneObject& parent, const std::string& name, engine::RectF rect) {
  SceneObject& object = scenekit::Place(parent, name, rect);
  auto& image = scenekit::AddImage(object, "");
  image.preserveAspect = true;
  image.raycastTarget = false;
  return image;
}

// The list item copied once per gallery record: the thumbnail, or its locked look with a lock.
GalleryItemScript& BuildItemTemplate(SceneObject& parent) {
  SceneObject& root = scenekit::Place(parent, "GalleryItem", {0, 0, 196, 348});
  scenekit::AddImage(root, "Images/UI/rounded_rect", kFrame);
  auto& item = root.AddComponent<GalleryItemScript>();
  auto& button = root.AddComponent<engine::Button>();
  button.AddListener(Call(Handle<GalleryItemScript>(&item), &GalleryItemScript::DoOnClickThis));
  root.AddComponent<ButtonSfx>().clip = scenekit::ClickClip();
  // Inset by 6 on each side: 196 - 12 = 184 wide and 348 - 12 = 336 high, which leaves the frame
  // visible as a border.
  item.uiIllust = &AddPicture(root, "Illust", {6, 6, 184, 336});
  // Over the whole item, the lock takes every tap: a locked picture offers no zoom or save.
  SceneObject& lock = scenekit::Fill(root, "Lock");
  // Fully transparent, it is there to give the lock's button an area to be hit.
  scenekit::AddImage(lock, "", Color{0, 0, 0, 0});
  lock.AddComponent<engine::Button>().AddListener(
      Call(Handle<GalleryItemScript>(&item), &GalleryItemScript::DoOnClickLock));
  lock.AddComponent<ButtonSfx>().clip = scenekit::ClickClip();
  item.goLock = &lock;
  // Covers the same rectangle as Illust, so the locked look lies exactly over the thumbnail.
  item.uilock = &AddPicture(lock, "Thumb", {6, 6, 184, 336});
  SceneObject& badge = scenekit::Place(lock, "Badge", {58, 134, 80, 80});
  scenekit::AddImage(badge, "Images/UI/circle", Color{0.05f, 0.05f, 0.1f, 0.7f}).raycastTarget = false;
  SceneObject& icon = scenekit::Place(badge, "Icon", {18, 16, 44, 44});
  scenekit::AddImage(icon, "Images/UI/icon_lock").raycastTarget = false;
  // The template itself stays hidden; only copies of it belong in the list.
  root.SetActive(false);
  return item;
}

GalleryItemPopupPanel& BuildItemPopup(SceneObject& canvas, BasePanelScript& gallery) {
  SceneObject& root = scenekit::Fill(canvas, "GalleryItemPopup");
  scenekit::AddScrim(root, "Scrim", 0.75f);
  auto& popup = root.AddComponent<GalleryItemPopupPanel>();
  Handle<GalleryItemPopupPanel> self(&popup);
  popup.parnetPanel = &gallery;
  SceneObject& card = scenekit::Place(root, "Card", {50, 90, 620, 1100});
  scenekit::AddImage(card, "Images/UI/panel", kPanel);
  SceneObject& frame = scenekit::Place(card, "Frame", {100, 40, 420, 747});
  scenekit::AddImage(frame, "Images/UI/rounded_rect", kFrame).raycastTarget = false;
  popup.uiIllust = &AddPicture(frame, "Illust", {8, 8, 404, 731});
  scenekit::AddButton(card, "Zoom", {40, 830, 260, 100}, "Zoom", kCalm, Call(self, &GalleryItemPopupPanel::DoOnClickZoom));
  scenekit::AddButton(card, "Download", {320, 830, 260, 100}, "Save", kAccent,
                      Call(self, &GalleryItemPopupPanel::DoOnClickDownload));
  scenekit::AddButton(card, "Close", {160, 960, 300, 100}, "Close", kInk, Call(self, &GalleryItemPopupPanel::DoOnClickClose));
  root.SetActive(false);
  return popup;
}
}  // namespace

// Builds a view the size of its parent, so it can serve under other panels too; the caller decides
// which panel it returns to.
GalleryItemPanel& BuildGalleryItemPanel(SceneObject& parent, const std::string& name, BasePanelScript* parnetPanel) {
  SceneObject& root = scenekit::Fill(parent, name);
  scenekit::AddImage(root, "", Color{0.01f, 0.01f, 0.03f, 1});
  auto& zoom = root.AddComponent<GalleryItemPanel>();
  zoom.parnetPanel = parnetPanel;
  // Read after Fill has sized root, since the picture and the close button depend on it. At a
  // width of 720 the button starts at 606 and ends at 690, 30 from the edge.
  const engine::Vec2 size = root.transform().size;
  zoom.uiIllust = &AddPicture(root, "Illust", {0, 0, size.x, size.y});
  scenekit::AddIconButton(root, "Close", {size.x - 114, 30, 84, 84}, "Images/UI/icon_close", Color{0.1f, 0.1f, 0.14f, 0.8f},
                Call(Handle<GalleryItemPanel>(&zoom), &GalleryItemPanel::DoOnClickClose));
  root.SetActive(false);
  return zoom;
}

GalleryPanelScript& BuildGalleryPanel(SceneObject& canvas) {
  SceneObject& root = scenekit::Fill(canvas, "Gallery");
  scenekit::AddImage(root, "", kPanel);
  auto& panel = root.AddComponent<GalleryPanelScript>();
  Handle<GalleryPanelScript> self(&panel);
  SceneObject& header = scenekit::Place(root, "Header", {0, 0, 720, 160});
  scenekit::AddImage(header, "", kInk);
  scenekit::AddIconButton(header, "Close", {30, 38, 84, 84}, "Images/UI/icon_arrow_left", kCalm,
                Call(self, &GalleryPanelScript::DoOnClickClose));
  SceneObject& title = scenekit::Place(header, "Title", {140, 40, 360, 80});
  scenekit::AddLabel(title, "Gallery", 52, Color::White(), true, engine::TextAlign::Left);
  SceneObject& count = scenekit::Place(header, "Count", {500, 48, 190, 64});
  scenekit::AddImage(count, "Images/UI/rounded_rect", kAccent).raycastTarget = false;
  SceneObject& countText = scenekit::Fill(count, "Text");
  panel.uiCount = &scenekit::AddLabel(countText, "0/0", 34, Color::White(), true);
  // Ends above the banner advertisement, so the last row can be scrolled into view.
  SceneObject& view = scenekit::Place(root, "Scroll", {24, 160, 672, 1000});
  auto& scroll = view.AddComponent<engine::ScrollView>();
  SceneObject& contents = scenekit::Fill(view, "Contents");
  scroll.content = &contents;
  panel.goContents = &contents;
  // Placed under root, not under Contents, so it is no row of the list itself.
  panel.galleryItem = &BuildItemTemplate(root);
  auto& popup = BuildItemPopup(canvas, panel);
  panel.galleryItemPopupPanel = &popup;
  // The popup has to exist first, because the zoom view takes its address as the panel to go back
  // to.
  popup.galleryItemPanel = &BuildGalleryItemPanel(canvas, "GalleryItemZoom", &popup);
  root.SetActive(false);
  return panel;
}
