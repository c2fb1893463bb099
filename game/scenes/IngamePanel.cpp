#include "scenes/IngamePanel.h"

#include "engine/core/ui/Layout.h"
#include "scenes/Board.h"
#include "scenes/Dialog.h"
#include "scenes/GalleryPanel.h"
#include "scenes/ItemBar.h"
#include "screens/GalleryPanelScript.h"
#include "screens/GameClearPanelScript.h"
#include "screens/GameOverPanelScript.h"
#include "screens/GamePausePanelScript.h"
#include "screens/IngamePanelScript.h"
#include "ui/GameButtons.h"
#include "ui/Palette.h"

using engine::Call;
using engine::Handle;
using engine::SceneObject;
using gameui::kAccent;
using gameui::kCalm;
using gameui::kMuted;

namespace {

GamePausePanelScript& BuildPausePanel(SceneObject& parent) {
  const DialogParts dialog = BuildDialog(parent, "Pause", "Paused", CentredCard(620));
  auto& panel = dialog.root.AddComponent<GamePausePanelScript>();
  Handle<GamePausePanelScript> self(&panel);
  gameui::AddButton(dialog.card, "Resume", {100, 140, 400, 110}, "Resume", kAccent,
                    Call(self, &GamePausePanelScript::DoOnClickClose));
  gameui::AddButton(dialog.card, "Retry", {100, 280, 400, 110}, "Retry", kCalm,
                    Call(self, &GamePausePanelScript::DoOnClickRetry));
  gameui::AddButton(dialog.card, "Lobby", {100, 420, 400, 110}, "Lobby", kMuted,
                    Call(self, &GamePausePanelScript::DoOnClickGoToLobby));
  dialog.root.SetActive(false);
  return panel;
}

GameOverPanelScript& BuildOverPanel(SceneObject& parent) {
  const DialogParts dialog = BuildDialog(parent, "GameOver", "Time's up", CentredCard(520));
  auto& panel = dialog.root.AddComponent<GameOverPanelScript>();
  Handle<GameOverPanelScript> self(&panel);
  SceneObject& text = engine::Place(dialog.card, "Body", {40, 110, 520, 100});
  engine::AddLabel(text, "The picture stays hidden for now.", 30, kMuted);
  gameui::AddButton(dialog.card, "Retry", {40, 300, 250, 110}, "Retry", kAccent,
                    Call(self, &GameOverPanelScript::DoOnClickRetry));
  gameui::AddButton(dialog.card, "Lobby", {310, 300, 250, 110}, "Lobby", kCalm,
                    Call(self, &GameOverPanelScript::DoOnClickGoToLobby));
  dialog.root.SetActive(false);
  return panel;
}

GameClearPanelScript& BuildClearPanel(SceneObject& parent) {
  const DialogParts dialog = BuildDialog(parent, "GameClear", "Stage clear!", CentredCard(1000));
  SceneObject& card = dialog.card;
  auto& panel = dialog.root.AddComponent<GameClearPanelScript>();
  Handle<GameClearPanelScript> self(&panel);
  SceneObject& timeLeft = engine::Place(card, "TimeLeft", {30, 96, 540, 44});
  panel.uiTimeLeft = &engine::AddLabel(timeLeft, "", 28, kMuted, true);
  SceneObject& picture = engine::Place(card, "Illust", {165, 150, 270, 480});
  auto& illust = engine::AddImage(picture, "");
  illust.preserveAspect = true;
  panel.uiIllust = &illust;
  SceneObject& unlocked = engine::Place(card, "NewInGallery", {130, 604, 340, 52});
  engine::AddImage(unlocked, "Images/UI/rounded_rect", gameui::kNewBadge, false);
  engine::AddLabel(engine::Fill(unlocked, "Text"), "New in your gallery!", 26, gameui::kNewBadgeText, true);
  unlocked.SetActive(false);
  panel.goNewInGallery = &unlocked;
  panel.goNextStage = &gameui::AddButton(card, "Next", {100, 670, 400, 100}, "Next stage", kAccent,
                                         Call(self, &GameClearPanelScript::DoOnClickNextStage))
                           .button.object();
  gameui::AddButton(card, "Retry", {40, 800, 250, 100}, "Retry", kCalm,
                    Call(self, &GameClearPanelScript::DoOnClickRetry));
  gameui::AddButton(card, "Lobby", {310, 800, 250, 100}, "Lobby", kCalm,
                    Call(self, &GameClearPanelScript::DoOnClickGoToLobby));
  gameui::AddIconButton(card, "Zoom", {482, 459, 84, 84}, "Images/UI/icon_zoom", kCalm,
                        Call(self, &GameClearPanelScript::DoOnClickZoom));
  gameui::AddIconButton(card, "Download", {482, 559, 84, 84}, "Images/UI/icon_download", kAccent,
                        Call(self, &GameClearPanelScript::DoOnClickDownload));
  panel.galleryItemPanel = &BuildGalleryItemPanel(parent, "ClearZoom", nullptr);
  dialog.root.SetActive(false);
  return panel;
}
}  // namespace

IngamePanelScript& BuildIngamePanel(SceneObject& canvas) {
  SceneObject& root = engine::Fill(canvas, "Ingame");
  engine::AddImage(root, "", gameui::kInk);
  auto& panel = root.AddComponent<IngamePanelScript>();
  const BoardParts board = BuildBoard(root);
  BuildItemBar(board.contents);
  gameui::AddIconButton(board.header, "Pause", {610, 30, 84, 84}, "Images/UI/icon_pause", kCalm,
                        Call(Handle<IngamePanelScript>(&panel), &IngamePanelScript::OnClickPause));
  panel.gamePausePanelScript = &BuildPausePanel(root);
  panel.gameOverPanelScript = &BuildOverPanel(root);
  panel.gameClearPanelScript = &BuildClearPanel(root);
  root.SetActive(false);
  return panel;
}
