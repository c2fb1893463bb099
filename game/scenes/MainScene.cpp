/*
 * Builds the main scene's object tree once: a backdrop, the canvas with its panels and popup, and
 * a separate root for the toast. Each builder returns its script, and the hub component keeps
 * pointers to them, so the hub is the shared point through which panels, popup and toast are
 * reached. The ending panel is the exception: it is built under the canvas but not stored in the
 * hub. Popup and toast start inactive and stay hidden until something activates them.
 */
#include "scenes/MainScene.h"

#include "engine/core/Engine.h"
#include "engine/core/ui/KeyWidgets.h"
#include "engine/core/ui/Layout.h"
#include "frame/MainSceneScript.h"
#include "scenes/Canvas.h"
#include "scenes/Dialog.h"
#include "scenes/EndingPanel.h"
#include "scenes/GalleryPanel.h"
#include "scenes/IngamePanel.h"
#include "scenes/MainPanel.h"
#include "scenes/ScreenFit.h"
#include "scenes/SettingPanel.h"
#include "scenes/ShopPanel.h"
#include "screens/GalleryPanelScript.h"
#include "screens/IngamePanelScript.h"
#include "screens/MainPanelScript.h"
#include "screens/SettingPanelScript.h"
#include "screens/ShopPanelScript.h"
#include "ui/GameButtons.h"
#include "ui/Palette.h"

using engine::Call;
using engine::Color;
using engine::Handle;
using engine::SceneObject;

namespace {

SceneObject& BuildCanvas(engine::Scene& scene) {
  // Behind every panel, and past the design's edges on a screen of another ratio: the lobby's
  // night blue, so the screen shows no black bars.
  SceneObject& backdrop = engine::AddScreenRoot(scene, "Backdrop");
  AddScreenImage(backdrop, "", gameui::kNight, false);
  return AddCanvas(scene);
}

// The message is left empty for the script to fill. Message and buttons share the card's height of
// 560: text from 110 to 390, buttons from 420 to 520, which leaves 40 below.
DefaultPopupScript& BuildPopup(SceneObject& canvas) {
  const DialogParts dialog = BuildDialog(canvas, "Popup", "Veyrin", CentredCard(560));
  auto& popup = dialog.root.AddComponent<DefaultPopupScript>();
  // The click actions hold a handle and not the reference, so they can tell when the component is
  // gone.
  Handle<DefaultPopupScript> self(&popup);
  SceneObject& message = engine::Place(dialog.card, "Message", {40, 110, 520, 280});
  popup.uiMessage = &engine::AddLabel(message, "", 32, gameui::kInk);
  const gameui::GameButton confirm =
      gameui::AddButton(dialog.card, "Confirm", {40, 420, 250, 100}, "Yes", gameui::kAccent,
                        Call(self, &DefaultPopupScript::DoOnClickConfirm));
  confirm.button.object().AddComponent<engine::SubmitKeyClick>();
  popup.uiConfirm = &confirm.button;
  gameui::AddButton(dialog.card, "Cancel", {310, 420, 250, 100}, "No", gameui::kCalm,
                    Call(self, &DefaultPopupScript::DoOnClickCancel));
  dialog.root.SetActive(false);
  return popup;
}

ToastPopupScript& BuildToast(SceneObject& notices) {
  // Low on the screen, over the banner rather than the game's controls or an ad's countdown.
  SceneObject& root = engine::Place(notices, "Toast", {60, 1166, 600, 96});
  // Placed again on each screen change, because the banner moves with the screen's shape. The
  // rectangle is measured in the frame of `notices`, the toast's parent, since a child's rectangle
  // is given in its parent's coordinates.
  engine::OnScreenChange(root, [&root, &notices](const engine::ScreenFrame& frame) {
    const LocalScreen screen = LocalScreenOf(notices, frame);
    engine::SetRect(root, {screen.banner.x + 60, screen.banner.y - 2, 600, 96});
  });
  engine::AddImage(root, "Images/UI/rounded_rect", gameui::kToast, false);
  auto& toast = root.AddComponent<ToastPopupScript>();
  SceneObject& text = engine::Place(root, "Message", {20, 3, 560, 90});
  toast.uiMessage = &engine::AddLabel(text, "Saved to your photo gallery.", 26, Color::White());
  root.SetActive(false);
  return toast;
}
}  // namespace

void BuildMainScene(engine::Scene& scene) {
  SceneObject& canvas = BuildCanvas(scene);
  auto& hubObject = scene.CreateObject("MainSceneScript");
  auto& hub = hubObject.AddComponent<MainSceneScript>();
  hub.mainPanelScript = &BuildMainPanel(canvas);
  hub.shopPanelScript = &BuildShopPanel(canvas);
  hub.galleryPanelScript = &BuildGalleryPanel(canvas);
  hub.settingPanelScript = &BuildSettingPanel(canvas);
  hub.ingamePanelScript = &BuildIngamePanel(canvas);
  BuildEndingPanel(canvas);
  // Built after the panels, as later children of the canvas draw over earlier ones.
  hub.defaultPopupScript = &BuildPopup(canvas);
  // The toast is a notice: it must be seen even over a full-screen ad.
  SceneObject& notices = engine::AddScreenRoot(scene, "Notices");
  notices.SetOverlay(engine::OverlayOrder::kNotice);
  hub.toastScript = &BuildToast(notices);
}
