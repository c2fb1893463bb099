/*
 * Builds the hidden how-to-play dialog, with one row of picture and text for each line that
 * CoachTips::Lines() returns. The line's tip picks the drawing: a card back, two card faces, or an
 * item button with the line's icon. The two faces start without a picture, and the page script
 * gets pointers to them.
 */
#include "scenes/HowToPlayPage.h"

#include <string>

#include "engine/core/ui/Layout.h"
#include "play/CoachTips.h"
#include "scenes/Dialog.h"
#include "screens/HowToPlayPanelScript.h"
#include "ui/GameButtons.h"
#include "ui/Palette.h"

using CoachTips::Tip;
using engine::SceneObject;

namespace {
// Heights within the card: five rows end at 120 + 4 * 162 + 140 = 908, clear of the Back button at
// 950, while a sixth would end at 1070 and run into it.
constexpr float kRowTop = 120, kRowPitch = 162, kRowHeight = 140;

// A face-down card: the back the boards deal.
void DrawCardBack(SceneObject& picture) {
  engine::AddImage(engine::Place(picture, "Back", {39, 10, 90, 120}), "Images/UI/card_back", engine::Color::White(),
                   false);
}

// An item button as the bar shows it: the icon, white on blue.
void DrawItemButton(SceneObject& picture, const char* icon) {
  SceneObject& button = engine::Place(picture, "Button", {14, 30, 140, 76});
  engine::AddImage(button, "Images/UI/rounded_rect", gameui::kCalm, false);
  engine::AddImage(engine::Place(button, "Icon", {44, 12, 52, 52}), icon, engine::Color::White(), false);
}
}  // namespace

HowToPlayPanelScript& BuildHowToPlayPage(SceneObject& parent, BasePanelScript* parentPanel) {
  const DialogParts dialog = BuildDialog(parent, "HowToPlay", "How to play", CentredCard(1100));
  auto& page = dialog.root.AddComponent<HowToPlayPanelScript>();
  page.parentPanel = parentPanel;
  float y = kRowTop;
  int index = 0;
  for (const CoachTips::Line& line : CoachTips::Lines()) {
    SceneObject& row = engine::Place(dialog.card, "Row" + std::to_string(++index), {30, y, 540, kRowHeight});
    SceneObject& picture = engine::Place(row, "Picture", {0, 0, 168, kRowHeight});
    switch (line.tip) {
      case Tip::Preview: DrawCardBack(picture); break;
      case Tip::FindPairs: {
        // Two cards of the same face: a pair.
        page.uiFaceLeft =
            &engine::AddImage(engine::Place(picture, "Left", {6, 14, 80, 107}), "", engine::Color::White(), false);
        page.uiFaceRight =
            &engine::AddImage(engine::Place(picture, "Right", {92, 14, 80, 107}), "", engine::Color::White(), false);
        break;
      }
      // A tip without a case of its own is drawn as an item button, so its line has to carry an
      // icon path.
      default: DrawItemButton(picture, line.icon); break;
    }
    SceneObject& text = engine::Place(row, "Text", {184, 0, 356, kRowHeight});
    engine::AddLabel(text, CoachTips::Text(line.tip), 28, gameui::kInk, false, engine::TextAlign::Left);
    y += kRowPitch;
  }
  gameui::AddButton(dialog.card, "Back", {150, 950, 300, 100}, "Back", gameui::kAccent,
                    engine::Call(engine::Handle<HowToPlayPanelScript>(&page), &HowToPlayPanelScript::DoOnClickClose));
  dialog.root.SetActive(false);
  return page;
}
