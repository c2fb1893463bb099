/*
 * Builds the shop dialog: a grid of card backs, a status line under it and a close button. One
 * pass over the card backs creates an item for each and registers it with the panel script, which
 * receives the back's id on a tap. The number of items then decides where the status line goes, so
 * the grid must be built first. The dialog is left inactive.
 */
#include "scenes/ShopPanel.h"

#include <string>

#include "data/CardBacks.h"
#include "engine/core/ui/Layout.h"
#include "scenes/Dialog.h"
#include "screens/ShopPanelScript.h"
#include "ui/GameButtons.h"
#include "ui/Palette.h"

using engine::Call;
using engine::Color;
using engine::Handle;
using engine::SceneObject;

namespace {
constexpr float kCardHeight = 720;
constexpr int kAcross = 5;
constexpr engine::Vec2 kBackSize{96, 128};
constexpr engine::Vec2 kGap{12, 18};
constexpr float kGridTop = 184;
// The frame round the back in use: the gold of the backs' own frames.
constexpr Color kChosenGold{0.91f, 0.76f, 0.40f, 1};

// Fills row by row, with the grid centred in the card's width of 600. Five backs of 96 and four
// gaps of 12 make 528, so the left margin is 36; index 7 lands in column 2 of row 1, at x 252 and
// y 330.
void BuildItem(SceneObject& card, const CardBacks::Back& back, int index, ShopPanelScript& panel) {
  const float gridWidth = kAcross * kBackSize.x + (kAcross - 1) * kGap.x;
  const float x = (600 - gridWidth) / 2 + static_cast<float>(index % kAcross) * (kBackSize.x + kGap.x);
  const float y = kGridTop + static_cast<float>(index / kAcross) * (kBackSize.y + kGap.y);
  SceneObject& root = engine::Place(card, "Back" + std::to_string(back.id), {x, y, kBackSize.x, kBackSize.y});
  // Placed before the face so that it lies beneath, with 7 pixels showing on every side.
  SceneObject& chosen = engine::Place(root, "Chosen", {-7, -7, kBackSize.x + 14, kBackSize.y + 14});
  engine::AddImage(chosen, "Images/UI/rounded_rect", kChosenGold).raycastTarget = false;
  SceneObject& face = engine::Fill(root, "Face");
  engine::AddImage(face, back.sprite);
  const int id = back.id;
  auto& button = gameui::AddClickable(face, [target = Handle<ShopPanelScript>(&panel), id] {
    if (auto* p = target.get()) p->DoOnClickBack(id);
  });
  // Scales the corner from the full card width down to this one.
  button.cornerRadius = gameui::kCardBackCorner * kBackSize.x / gameui::kCardBackWidth;
  // Over a back still to earn: a veil and a lock, which take no tap from the back beneath.
  SceneObject& lock = engine::Fill(root, "Lock");
  auto& veil = engine::AddImage(lock, "Images/UI/rounded_rect", gameui::WithAlpha(gameui::kScrim, 0.55f));
  veil.raycastTarget = false;
  SceneObject& badge = engine::Place(lock, "Badge", {18, 34, 60, 60});
  engine::AddImage(badge, "Images/UI/circle", gameui::kLockBadge, false).raycastTarget = false;
  SceneObject& icon = engine::Place(badge, "Icon", {14, 12, 32, 32});
  engine::AddImage(icon, "Images/UI/icon_lock", Color::White(), false).raycastTarget = false;
  // The script gets both markers by id, to show or hide per back; neither is hidden here.
  panel.items.push_back({back.id, &chosen, &lock});
}
}  // namespace

ShopPanelScript& BuildShopPanel(SceneObject& canvas) {
  const DialogParts dialog = BuildDialog(canvas, "Shop", "Shop", CentredCard(kCardHeight));
  auto& panel = dialog.root.AddComponent<ShopPanelScript>();
  SceneObject& intro = engine::Place(dialog.card, "Body", {40, 104, 520, 66});
  engine::AddLabel(intro, "Card backs you earn by playing. Tap one to deal every board with it.", 26, gameui::kMuted);
  int index = 0;
  for (const CardBacks::Back& back : CardBacks::All()) BuildItem(dialog.card, back, index++, panel);
  // Rounds up, so a part-filled row counts whole: 7 backs give 2 rows and a status line from 484
  // to 568, above the button at 590. A third row would push it to 630, so more than ten backs need
  // a taller card.
  const float rows = static_cast<float>((index + kAcross - 1) / kAcross);
  const float statusTop = kGridTop + rows * (kBackSize.y + kGap.y) + 8;
  SceneObject& status = engine::Place(dialog.card, "Status", {40, statusTop, 520, 84});
  panel.uiStatus = &engine::AddLabel(status, "", 28, gameui::kInk);
  gameui::AddButton(dialog.card, "Close", {150, kCardHeight - 130, 300, 100}, "Close", gameui::kCalm,
                    Call(Handle<ShopPanelScript>(&panel), &ShopPanelScript::DoOnClickClose));
  dialog.root.SetActive(false);
  return panel;
}
