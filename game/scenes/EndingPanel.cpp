/*
 * Builds the ending page hidden: title, closing text, star line, one row per chapter in BaseTable
 * and a Close button, all inside one content object. The labels and pictures start empty, and
 * pointers to them go into EndingPanelScript. BuildRow makes a row's objects, and a screen-change
 * callback gives the rows their places. That callback refers to the built objects directly but
 * keeps its own copy of the row list, since the local vector is gone once the builder returns.
 */
#include "scenes/EndingPanel.h"

#include <algorithm>
#include <vector>

#include "data/BaseTable.h"
#include "engine/core/ui/Layout.h"
#include "scenes/Dialog.h"
#include "scenes/ScreenFit.h"
#include "screens/EndingPanelScript.h"
#include "ui/GameButtons.h"
#include "ui/Palette.h"

using engine::Call;
using engine::Color;
using engine::Handle;
using engine::RectF;
using engine::SceneObject;

namespace {
constexpr float kRowWidth = 680, kRowHeight = 100, kRowPitch = 104;
constexpr float kHeaderHeight = 172, kButtonHeight = 96, kButtonGap = 16;
constexpr float kColumnGap = 40;
constexpr engine::Vec2 kPicture{48, 85};
constexpr int kPicturesPerRow = 5;
constexpr Color kGold{0.95f, 0.80f, 0.42f, 1};
constexpr Color kSoft{0.86f, 0.85f, 0.92f, 1};

// Returns pointers to the row's empty parts with the chapter's id. The row is left at the
// content's origin, as its place depends on the column count worked out in the screen callback.
EndingPanelScript::Row BuildRow(SceneObject& content, int index, std::int32_t chapterId) {
  EndingPanelScript::Row row;
  row.chapterId = chapterId;
  SceneObject& root = engine::Place(content, "Chapter" + std::to_string(index + 1), {0, 0, kRowWidth, kRowHeight});
  for (int i = 0; i < kPicturesPerRow; ++i) {
    SceneObject& picture = engine::Place(
        root, "Picture" + std::to_string(i + 1),
        {static_cast<float>(i) * (kPicture.x + 4), (kRowHeight - kPicture.y) / 2, kPicture.x, kPicture.y});
    auto& image = engine::AddImage(picture, "", Color::White(), false);
    image.preserveAspect = true;
    row.pictures.push_back(&image);
  }
  // Five pictures at a pitch of 48 + 4 take 260, and 12 more of space starts the texts at 272,
  // leaving them 408 of the row's 680.
  const float textX = kPicturesPerRow * (kPicture.x + 4) + 12;
  SceneObject& name = engine::Place(root, "Name", {textX, 4, kRowWidth - textX, 32});
  row.uiName = &engine::AddLabel(name, "", 24, kGold, true, engine::TextAlign::Left);
  SceneObject& line = engine::Place(root, "Line", {textX, 36, kRowWidth - textX, 62});
  row.uiLine = &engine::AddLabel(line, "", 24, Color::White(), false, engine::TextAlign::Left);
  return row;
}
}  // namespace

EndingPanelScript& BuildEndingPanel(SceneObject& canvas) {
  SceneObject& root = engine::FillFollowing(canvas, "Ending");
  engine::AddImage(root, "", gameui::kNight);
  auto& panel = root.AddComponent<EndingPanelScript>();
  SceneObject& content = engine::Place(root, "Content", {20, 60, kRowWidth, 1000});
  SceneObject& title = engine::Place(content, "Title", {0, 0, kRowWidth, 62});
  panel.uiTitle = &engine::AddLabel(title, "", 48, Color::White(), true);
  SceneObject& closing = engine::Place(content, "Closing", {0, 64, kRowWidth, 64});
  panel.uiClosing = &engine::AddLabel(closing, "", 26, kSoft);
  SceneObject& stars = engine::Place(content, "Stars", {0, 130, kRowWidth, 40});
  panel.uiStars = &engine::AddLabel(stars, "", 30, kGold, true);
  std::vector<SceneObject*> rowObjects;
  int index = 0;
  for (const auto& chapter : BaseTable::Chapter::GetList()) {
    panel.rows.push_back(BuildRow(content, index++, chapter->id));
    // BuildRow got the index before the increment and names the row index + 1, so the raised index
    // finds it: the first call gets 0 and makes Chapter1.
    rowObjects.push_back(content.Find("Chapter" + std::to_string(index)));
  }
  SceneObject& close = gameui::AddButton(content, "Close", {190, 0, 300, kButtonHeight}, "Close", gameui::kAccent,
                                         Call(Handle<EndingPanelScript>(&panel), &EndingPanelScript::DoOnClickClose))
                           .button.object();
  // The rows in one column on a portrait screen, two on a landscape one; the whole in the
  // middle of the safe part above the banner, shrunk only where even that does not fit.
  engine::OnScreenChange(root, [&root, &content, &title, &closing, &stars, rowObjects,
                                &close](const engine::ScreenFrame& frame) {
    const LocalScreen screen = LocalScreenOf(root, frame);
    const int count = static_cast<int>(rowObjects.size());
    const int columns = screen.landscape && count > 1 ? 2 : 1;
    // Rounds up, so an odd row lands in the first column: five chapters in two columns give (5 +
    // 1) / 2 = 3, then 2. The block is then 1400 wide and 172 + 3 * 104 + 16 + 96 = 596 high.
    const int perColumn = (count + columns - 1) / columns;
    const float width = columns * kRowWidth + (columns - 1) * kColumnGap;
    const float height = kHeaderHeight + perColumn * kRowPitch + kButtonGap + kButtonHeight;
    // The content first: its children are placed in its frame as it now is.
    RectF room = screen.safe;
    // The room ends at the safe bottom or 8 above the banner, whichever is higher, and its height
    // is held at zero or more.
    room.h = std::max(0.f, std::min(screen.safeBottom(), screen.banner.y - 8) - room.y);
    const float scale = std::min({1.f, room.w / width, room.h / height});
    engine::SetRect(content, engine::CentreIn(room, {width, height}));
    content.transform().localScale = {scale, scale, 1};
    engine::SetRect(title, {0, 0, width, 62});
    engine::SetRect(closing, {0, 64, width, 64});
    engine::SetRect(stars, {0, 130, width, 40});
    // Fills column by column: with three per column, row 3 tops the second. With no chapters
    // perColumn is 0, but the loop body that divides by it does not run.
    for (int i = 0; i < count; ++i)
      if (SceneObject* row = rowObjects[i])
        engine::SetRect(*row, {static_cast<float>(i / perColumn) * (kRowWidth + kColumnGap),
                               kHeaderHeight + static_cast<float>(i % perColumn) * kRowPitch, kRowWidth, kRowHeight});
    engine::SetRect(close, {(width - 300) / 2, height - kButtonHeight, 300, kButtonHeight});
  });
  root.SetActive(false);
  return panel;
}
