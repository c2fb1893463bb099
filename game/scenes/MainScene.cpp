/*
 * Puts together the object tree of the main scene and hands its panels to the hub script.
 * BuildMainScene makes the canvas, builds the panels under it one after another and stores the
 * address of each panel's script in the MainSceneScript. The dialogs share one pattern:
 * BuildDialog lays out scrim, card and title, the caller adds its script and buttons, and the root
 * is switched off until something shows it. Button actions go through handles to the panel
 * scripts, so the builders hold no game logic.
 */
#include "scenes/MainScene.h"

#include "engine/core/Engine.h"
#include "frame/MainSceneScript.h"
#include "frame/ScreenExpendScript.h"
#include "scenes/Board.h"
#include "scenes/GalleryScene.h"
#include "scenes/ItemBar.h"
#include "scenes/SceneKit.h"
#include "scenes/SettingsScene.h"
#include "scenes/StageSelectScene.h"
#include "screens/GalleryPanelScript.h"
#include "screens/IngamePanels.h"
#include "screens/MainPanelScript.h"
#include "screens/SettingPanelScript.h"
#include "screens/ShopPanelScript.h"

using engine::Color;
using engine::Handle;
using engine::SceneObject;
using scenekit::Call;
using scenekit::kAccent;
using scenekit::kCalm;
using scenekit::kInk;
using scenekit::kMuted;
using scenekit::kPanel;

namespace {


// Makes two screen-sized roots and returns the second, the canvas; the backdrop needs no further
// access. Its image takes no taps, so it cannot catch input meant for a panel.
SceneObject& BuildCanvas(engine::Scene& scene) {
  // Behind every panel, and past the design's edges on a screen of another ratio: the lobby's
  // night blue, so the screen shows no black bars.
  SceneObject& backdrop = scenekit::AddScreenRoot(scene, "Backdrop");
  scenekit::AddImage(backdrop, "", scenekit::kNight).raycastTarget = false;
  backdrop.AddComponent<ScreenExpendScript>();

  return scenekit::AddScreenRoot(scene, "Canvas");
}

// A card in the middle of the screen over a scrim, with a title.
SceneObject& BuildDialog(SceneObject& parent, const std::string& name, const std::string& title, float height) {
  // The scrim is added before the card, so the card lies over it and its buttons stay within
  // reach.
  SceneObject& root = scenekit::Fill(parent, name);
  scenekit::AddScrim(root, "Scrim");
  // The card is centred by its height: 560 gives y = (1280 - 560) / 2 = 360. Callers fetch it
  // again by the name "Card" and use the result unchecked, so the name must stay the same here and
  // there.
  SceneObject& card = scenekit::Place(root, "Card", {60, (1280 - height) / 2, 600, height});
  scenekit::AddImage(card, "Images/UI/panel", kPanel);
  SceneObject& heading = scenekit::Place(card, "Title", {30, 30, 540, 70});
  scenekit::AddLabel(heading, title, 44, kInk, true);
  return root;
}

// Works for any panel script that has a void close method without arguments. The script sits on
// the dialog's root, not on the card, so its own object is the whole dialog with the scrim.
template <class Panel>
Panel& BuildPlainPanel(SceneObject& canvas, const std::string& name, const std::string& title, const std::string& body,
                       void (Panel::*close)()) {
  SceneObject& root = BuildDialog(canvas, name, title, 560);
  auto& panel = root.AddComponent<Panel>();
  SceneObject& card = *root.FindChild("Card");
  SceneObject& text = scenekit::Place(card, "Body", {40, 120, 520, 260});
  scenekit::AddLabel(text, body, 30, kMuted);
  scenekit::AddButton(card, "Close", {150, 420, 300, 100}, "Close", kCalm, Call(Handle<Panel>(&panel), close));
  // The root is switched off last, once the tree is complete, so the dialog starts hidden.
  root.SetActive(false);
  return panel;
}

// The three buttons are 110 high and 140 apart, which leaves gaps of 30; the last ends at 530 on a
// card 620 high.
GamePausePanelScript& BuildPausePanel(SceneObject& parent) {
  SceneObject& root = BuildDialog(parent, "Pause", "Paused", 620);
  auto& panel = root.AddComponent<GamePausePanelScript>();
  Handle<GamePausePanelScript> self(&panel);
  SceneObject& card = *root.FindChild("Card");
  scenekit::AddButton(card, "Resume", {100, 140, 400, 110}, "Resume", kAccent, Call(self, &GamePausePanelScript::DoOnClickClose));
  scenekit::AddButton(card, "Retry", {100, 280, 400, 110}, "Retry", kCalm, Call(self, &GamePausePanelScript::DoOnClickRetry));
  scenekit::AddButton(card, "Lobby", {100, 420, 400, 110}, "Lobby", kMuted, Call(self, &GamePausePanelScript::DoOnClickGoToLobby));
  root.SetActive(false);
  return panel;
}

GameOverPanelScript& BuildOverPanel(SceneObject& parent) {
  SceneObject& root = BuildDialog(parent, "GameOver", "Time's up", 520);
  auto& panel = root.AddComponent<GameOverPanelScript>();
  Handle<GameOverPanelScript> self(&panel);
  SceneObject& card = *root.FindChild("Card");
  SceneObject& text = scenekit::Place(card, "Body", {40, 110, 520, 100});
  scenekit::AddLabel(text, "The picture stays hidden for now.", 30, kMuted);
  // Two buttons of 250 with 20 between them leave a margin of 40 on both sides of the 600 wide
  // card.
  scenekit::AddButton(card, "Retry", {40, 300, 250, 110}, "Retry", kAccent, Call(self, &GameOverPanelScript::DoOnClickRetry));
  scenekit::AddButton(card, "Lobby", {310, 300, 250, 110}, "Lobby", kCalm, Call(self, &GameOverPanelScript::DoOnClickGoToLobby));
  root.SetActive(false);
  return panel;
}

GameClearPanelScript& BuildClearPanel(SceneObject& parent) {
  SceneObject& root = BuildDialog(parent, "GameClear", "Stage clear!", 1000);
  auto& panel = root.AddComponent<GameClearPanelScript>();
  Handle<GameClearPanelScript> self(&panel);
  SceneObject& card = *root.FindChild("Card");
  // 300 by 533 is close to 9:16. The image starts without a sprite, and preserveAspect keeps a
  // picture of another ratio from being stretched once one is set.
  SceneObject& picture = scenekit::Place(card, "Illust", {150, 110, 300, 533});
  auto& illust = scenekit::AddImage(picture, "");
  illust.preserveAspect = true;
  panel.uiIllust = &illust;
  auto& next = scenekit::AddButton(card, "Next", {100, 670, 400, 100}, "Next stage", kAccent,
                                   Call(self, &GameClearPanelScript::DoOnClickNextStage));
  // The script gets the button's whole object, so background, caption and click area can be
  // switched together.
  panel.goNextStage = &next.object();
  scenekit::AddButton(card, "Retry", {40, 800, 250, 100}, "Retry", kCalm, Call(self, &GameClearPanelScript::DoOnClickRetry));
  scenekit::AddButton(card, "Lobby", {310, 800, 250, 100}, "Lobby", kCalm, Call(self, &GameClearPanelScript::DoOnClickGoToLobby));
  // The icon buttons stand in the strip to the right of the picture, which ends at x = 450.
  // Download ends at 559 + 84 = 643, level with the picture's lower edge.
  scenekit::AddIconButton(card, "Zoom", {482, 459, 84, 84}, "Images/UI/icon_zoom", kCalm, Call(self, &GameClearPanelScript::DoOnClickZoom));
  scenekit::AddIconButton(card, "Download", {482, 559, 84, 84}, "Images/UI/icon_download", kAccent,
                Call(self, &GameClearPanelScript::DoOnClickDownload));
  // The zoom view is built under `parent`, not under this dialog's root, and after it, so it is
  // not tied to the card's layout.
  panel.galleryItemPanel = &BuildGalleryItemPanel(parent, "ClearZoom", nullptr);
  root.SetActive(false);
  return panel;
}

IngamePanelScript& BuildIngamePanel(SceneObject& canvas) {
  SceneObject& root = scenekit::Fill(canvas, "Ingame");
  scenekit::AddImage(root, "", kInk);
  auto& panel = root.AddComponent<IngamePanelScript>();
  // The board has to be built first: it supplies UIContents and its Header, which the next lines
  // look up and dereference without a check. Renaming either one there breaks the item bar and the
  // pause button here.
  BuildBoard(root);
  BuildItemBar(*root.Find("UIContents"));
  SceneObject& header = *root.Find("UIContents/Header");
  scenekit::AddIconButton(header, "Pause", {610, 30, 84, 84}, "Images/UI/icon_pause", kCalm,
                          Call(Handle<IngamePanelScript>(&panel), &IngamePanelScript::OnClickPause));
  // The overlays are children of the in-game root and come after the board, so they lie over it
  // and disappear with it when the root is switched off.
  panel.gamePausePanelScript = &BuildPausePanel(root);
  panel.gameOverPanelScript = &BuildOverPanel(root);
  panel.gameClearPanelScript = &BuildClearPanel(root);
  root.SetActive(false);
  return panel;
}

DefaultPopupScript& BuildPopup(SceneObject& canvas) {
  SceneObject& root = BuildDialog(canvas, "Popup", "Veyrin", 560);
  auto& popup = root.AddComponent<DefaultPopupScript>();
  Handle<DefaultPopupScript> self(&popup);
  SceneObject& card = *root.FindChild("Card");
  SceneObject& message = scenekit::Place(card, "Message", {40, 110, 520, 280});
  // The message starts empty and the label is handed to the script, so one popup can serve
  // different questions.
  popup.uiMessage = &scenekit::AddLabel(message, "", 32, kInk);
  scenekit::AddButton(card, "Confirm", {40, 420, 250, 100}, "Yes", kAccent, Call(self, &DefaultPopupScript::DoOnClickConfirm));
  scenekit::AddButton(card, "Cancel", {310, 420, 250, 100}, "No", kCalm, Call(self, &DefaultPopupScript::DoOnClickCancel));
  root.SetActive(false);
  return popup;
}

// `canvas` may be any parent with the design size; the main scene passes its separate notice root.
// The toast's background takes no taps, and it covers y = 1166 to 1262 of the 1280.
ToastPopupScript& BuildToast(SceneObject& canvas) {
  // Low on the screen, over the banner rather than the game's controls or an ad's countdown.
  SceneObject& root = scenekit::Place(canvas, "Toast", {60, 1166, 600, 96});
  scenekit::AddImage(root, "Images/UI/rounded_rect", Color{0.25f, 0.27f, 0.34f, 1}).raycastTarget = false;
  auto& toast = root.AddComponent<ToastPopupScript>();
  SceneObject& text = scenekit::Place(root, "Message", {20, 3, 560, 90});
  toast.uiMessage = &scenekit::AddLabel(text, "Saved to your photo gallery.", 26, Color::White());
  root.SetActive(false);
  return toast;
}
}  // namespace

// The order of the calls is also the stacking order on the canvas: the lobby lies at the bottom
// and the popup, built last, over the other panels.
void BuildMainScene(engine::Scene& scene) {
  SceneObject& canvas = BuildCanvas(scene);
  auto& hubObject = scene.CreateObject("MainSceneScript");
  auto& hub = hubObject.AddComponent<MainSceneScript>();
  hub.mainPanelScript = &BuildMainPanel(canvas);
  // The template argument names the script type, and the method pointer passed last must belong to
  // that same type.
  hub.shopPanelScript = &BuildPlainPanel<ShopPanelScript>(canvas, "Shop", "Shop", "Nothing for sale yet: every picture is earned by playing.",
                                                          &ShopPanelScript::DoOnClickClose);
  hub.galleryPanelScript = &BuildGalleryPanel(canvas);
  hub.settingPanelScript = &BuildSettingPanel(canvas);
  hub.ingamePanelScript = &BuildIngamePanel(canvas);
  hub.defaultPopupScript = &BuildPopup(canvas);
  // The toast is a notice: it must be seen even over a full-screen ad.
  SceneObject& notices = scene.CreateObject("Notices");
  notices.SetOverlay(engine::OverlayOrder::kNotice);
  // A plain scene object has not been given the design size, and Place computes positions from the
  // parent's size. The canvas transform must therefore be copied before the toast is built, or the
  // toast would land in the wrong spot.
  notices.transform() = canvas.transform();
  hub.toastScript = &BuildToast(notices);
}
