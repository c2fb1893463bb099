/*
 * Builds the in-game screen and fits it to the window. BuildIngamePanel puts the board, item bar,
 * pause button and coach under one root, then the pause, game-over and clear panels, which start
 * hidden and whose scripts it stores in IngamePanelScript. On a screen change LayOutStage finds
 * the parts by name, places them for portrait or landscape, and ends with FitBoards scaling the
 * card layouts. A part renamed where it is built must therefore be renamed in LayOutStage too.
 */
#include "scenes/IngamePanel.h"

#include <algorithm>

#include "engine/core/ui/Layout.h"
#include "scenes/Board.h"
#include "scenes/Coach.h"
#include "scenes/Dialog.h"
#include "scenes/GalleryPanel.h"
#include "scenes/ItemBar.h"
#include "scenes/ScreenFit.h"
#include "screens/EndingPanelScript.h"
#include "screens/GalleryPanelScript.h"
#include "screens/GameClearPanelScript.h"
#include "screens/GameOverPanelScript.h"
#include "screens/GamePausePanelScript.h"
#include "screens/IngamePanelScript.h"
#include "ui/GameButtons.h"
#include "ui/Palette.h"
#include "ui/StarRow.h"

using engine::Call;
using engine::Handle;
using engine::SceneObject;
using gameui::kAccent;
using gameui::kCalm;
using gameui::kMuted;

namespace {

// The buttons call the panel through a Handle, so the script component has to exist before they
// are made; the other two dialog builders keep the same order.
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

// The Pairs and Best labels start empty and the script gets pointers to them, while the body text
// is fixed here.
GameOverPanelScript& BuildOverPanel(SceneObject& parent) {
  const DialogParts dialog = BuildDialog(parent, "GameOver", "Time's up", CentredCard(520));
  auto& panel = dialog.root.AddComponent<GameOverPanelScript>();
  Handle<GameOverPanelScript> self(&panel);
  SceneObject& pairs = engine::Place(dialog.card, "Pairs", {40, 108, 520, 50});
  panel.uiPairs = &engine::AddLabel(pairs, "", 34, gameui::kInk, true);
  SceneObject& best = engine::Place(dialog.card, "Best", {40, 160, 520, 40});
  panel.uiBest = &engine::AddLabel(best, "", 28, gameui::kAnswerText);
  SceneObject& text = engine::Place(dialog.card, "Body", {40, 206, 520, 96});
  engine::AddLabel(text, "The picture stays hidden for now.", 30, kMuted);
  gameui::AddButton(dialog.card, "Retry", {40, 320, 250, 110}, "Retry", kAccent,
                    Call(self, &GameOverPanelScript::DoOnClickRetry));
  gameui::AddButton(dialog.card, "Lobby", {310, 320, 250, 110}, "Lobby", kCalm,
                    Call(self, &GameOverPanelScript::DoOnClickGoToLobby));
  dialog.root.SetActive(false);
  return panel;
}

// Gives the panel script pointers to the parts that change: stars, result, time, picture, gallery
// badge and Next button. The ending button goes to EndingOffer instead, and it takes the same
// rectangle as Next, so the two are not meant to show together.
GameClearPanelScript& BuildClearPanel(SceneObject& parent) {
  const DialogParts dialog = BuildDialog(parent, "GameClear", "Stage clear!", CentredCard(1000));
  SceneObject& card = dialog.card;
  auto& panel = dialog.root.AddComponent<GameClearPanelScript>();
  Handle<GameClearPanelScript> self(&panel);
  panel.uiStars = &gameui::AddStarRow(card, "Stars", {165, 100, 270, 66}, 66,
                                      {gameui::kStarEdgeOnPaper, gameui::kStarGold, gameui::kPanel});
  SceneObject& result = engine::Place(card, "Result", {30, 168, 540, 40});
  panel.uiResult = &engine::AddLabel(result, "", 28, gameui::kInk, true);
  SceneObject& timeLeft = engine::Place(card, "TimeLeft", {30, 206, 540, 40});
  panel.uiTimeLeft = &engine::AddLabel(timeLeft, "", 28, gameui::kAnswerText, true);
  SceneObject& picture = engine::Place(card, "Illust", {190, 250, 220, 391});
  auto& illust = engine::AddImage(picture, "");
  illust.preserveAspect = true;
  panel.uiIllust = &illust;
  SceneObject& unlocked = engine::Place(card, "NewInGallery", {130, 604, 340, 52});
  engine::AddImage(unlocked, "Images/UI/rounded_rect", gameui::kNewBadge, false);
  // Inset from the pill's round ends, at whatever size the text is drawn.
  engine::AddLabel(engine::Place(unlocked, "Text", {14, 0, 312, 52}), "New in your gallery!", 26, gameui::kNewBadgeText,
                   true);
  // The badge overlaps the picture's lower edge (it starts at 604, the picture ends at 641), so it
  // stays hidden until goNewInGallery is switched on.
  unlocked.SetActive(false);
  panel.goNewInGallery = &unlocked;
  panel.goNextStage = &gameui::AddButton(card, "Next", {100, 670, 400, 100}, "Next stage", kAccent,
                                         Call(self, &GameClearPanelScript::DoOnClickNextStage))
                           .button.object();
  // The last stage has no next one: its place offers the ending again.
  card.AddComponent<EndingOffer>().goButton =
      &gameui::AddButton(card, "Ending", {100, 670, 400, 100}, "The ending", kAccent, [] {
         EndingPanelScript::Open();
       }).button.object();
  gameui::AddButton(card, "Retry", {40, 800, 250, 100}, "Retry", kCalm,
                    Call(self, &GameClearPanelScript::DoOnClickRetry));
  gameui::AddButton(card, "Lobby", {310, 800, 250, 100}, "Lobby", kCalm,
                    Call(self, &GameClearPanelScript::DoOnClickGoToLobby));
  gameui::AddIconButton(card, "Zoom", {482, 459, 84, 84}, "Images/UI/icon_zoom", kCalm,
                        Call(self, &GameClearPanelScript::DoOnClickZoom));
  gameui::AddIconButton(card, "Download", {482, 559, 84, 84}, "Images/UI/icon_download", kAccent,
                        Call(self, &GameClearPanelScript::DoOnClickDownload));
  // Built under the stage root rather than in the card, so that it fills the screen; it gets no
  // parent panel.
  panel.galleryItemPanel = &BuildGalleryItemPanel(parent, "ClearZoom", nullptr);
  dialog.root.SetActive(false);
  return panel;
}

// A card layout's block of cards, in its container's frame.
engine::RectF CardsBlock(const SceneObject& container) {
  // Inverted bounds that the first child replaces. With no children r stays below l, and the
  // container's own size is returned instead of a negative block.
  float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
  for (auto& child : container.children()) {
    const engine::RectF c = engine::LocalRect(*child);
    l = std::min(l, c.x), t = std::min(t, c.y), r = std::max(r, c.x + c.w), b = std::max(b, c.y + c.h);
  }
  if (r < l) return {0, 0, container.transform().size.x, container.transform().size.y};
  return {l, t, r - l, b - t};
}

// Every card layout scaled whole (cards keep their aspect and their places in the deal, which
// a stage in play goes on from) to fill `area`, at most a half larger than designed.
void FitBoards(SceneObject& boards, engine::RectF area) {
  for (auto& child : boards.children()) {
    SceneObject& container = *child;
    const engine::RectF block = CardsBlock(container);
    // The tighter side decides: a 600 by 800 block in a 700 by 600 area gives min(1.17, 0.75) =
    // 0.75. The cards' own places are left alone, so the next screen change measures the same
    // block and scales do not pile up.
    const float scale = std::clamp(std::min(area.w / block.w, area.h / block.h), 0.3f, 1.5f);
    const engine::Vec2 size = container.transform().size;
    // The block's centre goes to the area's centre.
    const engine::Vec2 offset{block.x + block.w / 2 - size.x / 2, block.y + block.h / 2 - size.y / 2};
    const engine::Vec2 centre = area.Center();
    // Scaling about the container's middle also scales the block's offset from it, so the offset
    // is multiplied before it is taken off. With a horizontal offset of -40 and a scale of 0.75,
    // the container's middle goes 30 right of the area's, which brings the block's middle onto it.
    engine::SetRect(container, {centre.x - offset.x * scale - size.x / 2, centre.y - offset.y * scale - size.y / 2,
                                size.x, size.y});
    container.transform().localScale = {scale, scale, 1};
  }
}

// Portrait: the header docks to the top, the items under it, and the board takes the height
// down to the banner. Landscape: the picture and the board on the left half, the header,
// timer and items in a column on the right, over the banner.
void LayOutStage(SceneObject& root, const engine::ScreenFrame& frame) {
  const LocalScreen screen = LocalScreenOf(root, frame);
  const engine::RectF all{0, 0, screen.visible.w, screen.visible.h};
  SceneObject* background = root.Find("Background");
  SceneObject* contents = root.Find("UIContents");
  if (!background || !contents) return;
  // Given the root's full rectangle, so that the boards and items below can be placed in the
  // root's coordinates unchanged.
  engine::SetRect(*contents, all);
  // These three must already be children of UIContents; Items comes from BuildItemBar.
  SceneObject& header = *contents->Find("Header");
  SceneObject& items = *contents->Find("Items");
  SceneObject& boards = *contents->Find("Boards");
  engine::SetRect(boards, all);
  const engine::RectF& s = screen.safe;
  const float aspect = engine::kDesignWidth / engine::kDesignHeight;
  engine::RectF column, boardArea;
  float top;
  // Echo is a second backdrop for the right part of a landscape screen; in portrait the one
  // background covers the whole.
  SceneObject* echo = root.Find("Echo");
  if (echo) echo->SetActive(screen.landscape);
  if (screen.landscape) {
    const float split = screen.splitX();
    engine::SetRect(*background, engine::Cover({0, 0, split, all.h}, aspect));
    if (echo) engine::SetRect(*echo, engine::Cover({split, 0, all.w - split, all.h}, aspect));
    engine::SetRect(header, {split, 0, all.w - split, all.h});
    // Title, timer, progress and items as one block in the middle of the column above the banner.
    const float block = 326;
    column = {split + (s.x + s.w - split - engine::kDesignWidth) / 2, 0, engine::kDesignWidth, 0};
    // The title sits 36 below top, so 36 is taken off here: with safe.y 0 and the banner at 626,
    // top is (626 - 326) / 2 - 36 = 114 and the title starts at 150. Where the room is under 326,
    // the title starts at the safe top.
    top = s.y + std::max(0.f, (screen.banner.y - s.y - block) / 2) - 36;
    boardArea = {s.x + 24, s.y + 24, split - s.x - 48, s.h - 48};
  } else {
    engine::SetRect(*background, engine::Cover(all, aspect));
    engine::SetRect(header, {0, 0, all.w, s.y + 236});
    column = {screen.columnX(), 0, engine::kDesignWidth, 0};
    top = s.y;
    // Starts 12 below the items, which end at top + 250 + 76 = s.y + 326, and stops 8 above the
    // banner.
    boardArea = {s.x + 10, s.y + 338, s.w - 20, screen.banner.y - 8 - (s.y + 338)};
  }
  auto at = [&](SceneObject& object, const char* name, engine::RectF rect) {
    if (SceneObject* child = object.Find(name)) engine::SetRect(*child, engine::ToLocal(object, rect));
  };
  // The header's children are given in root coordinates: adding the root's world origin makes
  // world rectangles, which ToLocal turns into the header's frame. In landscape the header starts
  // at the split, so it needs its new rectangle before this runs.
  const engine::RectF r = root.WorldRect();
  auto inHeader = [&](const char* name, engine::RectF rect) {
    at(header, name, {rect.x + r.x, rect.y + r.y, rect.w, rect.h});
  };
  inHeader("Stage", {column.x + 40, top + 36, 640, 64});
  inHeader("Timer", {column.x + 40, top + 108, 640, 70});
  inHeader("CountProgress", {column.x + 60, top + 192, 600, 18});
  if (screen.landscape)
    inHeader("Pause", {s.x + s.w - 114, s.y + 30, 84, 84});
  else
    inHeader("Pause", {column.x + 610, top + 30, 84, 84});
  engine::SetRect(items, {column.x + 20, top + 250, 680, 76});
  FitBoards(boards, boardArea);
}
}  // namespace

IngamePanelScript& BuildIngamePanel(SceneObject& canvas) {
  SceneObject& root = engine::FillFollowing(canvas, "Ingame");
  engine::AddImage(root, "", gameui::kInk);
  auto& panel = root.AddComponent<IngamePanelScript>();
  const BoardParts board = BuildBoard(root);
  BuildItemBar(board.contents);
  gameui::AddIconButton(board.header, "Pause", {610, 30, 84, 84}, "Images/UI/icon_pause", kCalm,
                        Call(Handle<IngamePanelScript>(&panel), &IngamePanelScript::OnClickPause));
  BuildCoach(root, board.contents, board.header);
  panel.gamePausePanelScript = &BuildPausePanel(root);
  panel.gameOverPanelScript = &BuildOverPanel(root);
  panel.gameClearPanelScript = &BuildClearPanel(root);
  // Registered after the board and item bar are built, since LayOutStage looks them up by name.
  engine::OnScreenChange(root, [&root](const engine::ScreenFrame& frame) { LayOutStage(root, frame); });
  root.SetActive(false);
  return panel;
}
