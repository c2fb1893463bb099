/*
 * Builds the lobby: a header with the chapter's texts, three chapter cards, a scrolling strip of
 * stages and the bottom buttons. BuildMainPanel lays out the sections from top to bottom and
 * stores pointers to the labels, images and cards in MainPanelScript, which is left to fill them,
 * so many texts and sprites start empty. Side cards and the centre card share BuildChapterCard,
 * and a hidden stage item serves as the pattern for the strip. Taps travel back through handles to
 * the script's methods.
 */
#include "scenes/StageSelectScene.h"

#include <functional>
#include <string>

#include "scenes/SceneKit.h"
#include "screens/ContentGrid.h"
#include "screens/MainPanelScript.h"
#include "sound/ButtonSfx.h"

using engine::Color;
using engine::Handle;
using engine::SceneObject;
using scenekit::Call;
using scenekit::kAccent;
using scenekit::kCalm;

namespace {
using scenekit::kNight;
const Color kFrame{0.98f, 0.96f, 0.93f, 1};
const Color kSoftText{0.86f, 0.85f, 0.95f, 1};
const Color kWarm{1.0f, 0.86f, 0.62f, 1};


// Decoration ignores taps, so a picture, shade or icon lying over a button or list does not block
// it.
engine::Image& AddDecor(SceneObject& object, const std::string& sprite, Color color) {
  auto& image = scenekit::AddImage(object, sprite, color);
  image.raycastTarget = false;
  return image;
}

// A round button showing one icon, with a caption beneath it when given.
engine::Button& AddRoundIconButton(SceneObject& parent, std::string name, engine::RectF rect, const std::string& icon,
                              Color color, const std::string& caption, std::function<void()> action) {
  SceneObject& object = scenekit::Place(parent, std::move(name), rect);
  scenekit::AddImage(object, "Images/UI/circle", color);
  auto& button = object.AddComponent<engine::Button>();
  button.AddListener(std::move(action));
  object.AddComponent<ButtonSfx>().clip = scenekit::ClickClip();
  // A button of 100 gets an inset of 22 and an icon of 56.
  const float inset = rect.w * 0.22f;
  SceneObject& glyph = scenekit::Place(object, "Icon", {inset, inset, rect.w - 2 * inset, rect.h - 2 * inset});
  AddDecor(glyph, "Images/UI/" + icon, Color::White());
  if (!caption.empty()) {
    // The caption hangs outside the button, 2 below it and 20 wider on both sides: for a width of
    // 100 it starts at -20 and is 140 wide. The section around it has to leave about 30 below the
    // button.
    SceneObject& text = scenekit::Place(object, "Caption", {-20, rect.h + 2, rect.w + 40, 28});
    scenekit::AddLabel(text, caption, 20, kSoftText, true);
  }
  return button;
}

// A chapter card: a light frame around the picture and the silhouette in the same place.
ChapterItemScript& BuildChapterCard(SceneObject& parent, const std::string& name, engine::RectF rect, Color tint) {
  SceneObject& card = scenekit::Place(parent, name, rect);
  scenekit::AddImage(card, "Images/UI/panel", kFrame);
  auto& script = card.AddComponent<ChapterItemScript>();
  // The inset of 6 leaves the frame visible around the picture: a card of 176 by 313 shows 164 by
  // 301.
  const engine::RectF inner{6, 6, rect.w - 12, rect.h - 12};
  SceneObject& picture = scenekit::Place(card, "Thumbnail", inner);
  script.uiThumbnail = &AddDecor(picture, "", tint);
  // Silhouette and thumbnail share the same rectangle, and the silhouette comes second, so it
  // covers the picture when both are shown.
  SceneObject& silhouette = scenekit::Place(card, "Silhouette", inner);
  script.uiSilhouette = &AddDecor(silhouette, "", tint);
  return script;
}

// A side card pages to its chapter when tapped, and carries the arrow button, so the arrow
// is offered exactly while the card is shown.
ChapterItemScript& BuildSideCard(SceneObject& parent, const std::string& name, engine::RectF rect, bool left,
                                 std::function<void()> page) {
  // The grey tint darkens the pictures of the side cards, so the centre card in plain white stands
  // out.
  ChapterItemScript& script = BuildChapterCard(parent, name, rect, Color::Gray(0.62f));
  SceneObject& card = script.object();
  // `page` is copied here because the arrow button below needs it too. The move has to stay at the
  // last use; moving it here would leave the arrow with an empty action.
  card.AddComponent<engine::Button>().AddListener(page);
  card.AddComponent<ButtonSfx>().clip = scenekit::ClickClip();
  SceneObject& label = scenekit::Place(card, "Name", {-50, rect.h + 6, rect.w + 100, 30});
  script.uiCharacterName = &scenekit::AddLabel(label, "", 18, kSoftText, true);
  const float size = 68;
  // The arrow straddles the card's outer edge. With a width of 120 the left one covers -56 to 12
  // and the right one 108 to 176, so both overlap the card by 12.
  const float x = left ? -size / 2 - 22 : rect.w - size / 2 + 22;
  AddRoundIconButton(card, "Arrow", {x, rect.h / 2 - size / 2, size, size}, left ? "icon_arrow_left" : "icon_arrow_right",
                kCalm, "", std::move(page));
  return script;
}

// Builds one stage cell with its layers in stacking order: frame, silhouette, picture, lock and
// clear mark. The script receives the layers it has to switch or fill.
StageItemScript& BuildStageItemTemplate(SceneObject& parent, engine::Vec2 cell) {
  SceneObject& root = scenekit::Place(parent, "StageItem", {0, 0, cell.x, cell.y});
  scenekit::AddImage(root, "Images/UI/panel", kFrame);
  auto& item = root.AddComponent<StageItemScript>();
  root.AddComponent<engine::Button>().AddListener(Call(Handle<StageItemScript>(&item), &StageItemScript::DoOnClickThis));
  root.AddComponent<ButtonSfx>().clip = scenekit::ClickClip();
  const engine::RectF inner{5, 5, cell.x - 10, cell.y - 10};
  SceneObject& silhouette = scenekit::Place(root, "Silhouette", inner);
  item.uiSilhouette = &AddDecor(silhouette, "", Color::White());
  SceneObject& illust = scenekit::Place(root, "IllustParent", inner);
  // The script gets the parent of the thumbnail as well as its image, so the picture layer can be
  // switched off as a whole without touching the sprite.
  item.goIllustParent = &illust;
  SceneObject& thumbnail = scenekit::Fill(illust, "Thumbnail");
  item.uiThumbnail = &AddDecor(thumbnail, "", Color::White());
  // The dark layer and the lock icon are under one object, so a single switch on goLock shows or
  // hides both. The icon is centred: in the 106 wide inner area it starts at 53 - 26 = 27.
  SceneObject& lock = scenekit::Place(root, "Lock", inner);
  AddDecor(lock, "", Color{0.02f, 0.02f, 0.08f, 0.55f});
  SceneObject& lockIcon = scenekit::Place(lock, "Icon", {inner.w / 2 - 26, inner.h / 2 - 26, 52, 52});
  AddDecor(lockIcon, "Images/UI/icon_lock", Color{1, 1, 1, 0.9f});
  item.goLock = &lock;
  // The mark sticks out of the cell by 10 at the right and at the top: 116 - 36 + 46 = 126. The
  // grid's spacing of 14 keeps it clear of the next cell.
  SceneObject& clear = scenekit::Place(root, "Clear", {cell.x - 36, -10, 46, 46});
  AddDecor(clear, "Images/UI/circle", Color{0.30f, 0.78f, 0.50f, 1});
  SceneObject& check = scenekit::Place(clear, "Icon", {9, 9, 28, 28});
  AddDecor(check, "Images/UI/icon_check", Color::White());
  item.goClear = &clear;
  // The pattern itself must not be seen, so it is switched off; an item made from it has to be
  // activated before it shows.
  root.SetActive(false);
  return item;
}
}  // namespace

MainPanelScript& BuildMainPanel(SceneObject& canvas) {
  SceneObject& root = scenekit::Fill(canvas, "Main");
  scenekit::AddImage(root, "", kNight);
  auto& panel = root.AddComponent<MainPanelScript>();
  Handle<MainPanelScript> self(&panel);

  // The header's layers are added from back to front: picture, overall shade, a darker band behind
  // the text, the lower fade, then the labels. Moving a shade after the labels would dim the text.
  SceneObject& header = scenekit::Place(root, "Header", {0, 0, 720, 400});
  SceneObject& backdrop = scenekit::Fill(header, "Background");
  panel.background = &AddDecor(backdrop, "", Color::White());
  SceneObject& shade = scenekit::Fill(header, "Shade");
  AddDecor(shade, "", Color{0.03f, 0.02f, 0.10f, 0.30f});
  SceneObject& band = scenekit::Place(header, "TextBand", {0, 0, 720, 236});
  AddDecor(band, "", Color{0.03f, 0.02f, 0.10f, 0.45f});
  // A strip of night blue over the last 40 of the header softens the edge where the picture meets
  // the panel's colour.
  SceneObject& fade = scenekit::Place(header, "Fade", {0, 360, 720, 40});
  AddDecor(fade, "", Color{kNight.r, kNight.g, kNight.b, 0.6f});
  SceneObject& title = scenekit::Place(header, "Title", {36, 26, 520, 80});
  panel.uiTitle = &scenekit::AddLabel(title, "", 54, Color::White(), true, engine::TextAlign::Left);
  SceneObject& description = scenekit::Place(header, "Description", {36, 104, 648, 70});
  panel.uiDescription = &scenekit::AddLabel(description, "", 24, Color{1, 1, 1, 0.92f}, false, engine::TextAlign::Left);
  SceneObject& comment = scenekit::Place(header, "Comment", {36, 172, 648, 60});
  panel.uiComment = &scenekit::AddLabel(comment, "", 21, kWarm, false, engine::TextAlign::Left);
  AddRoundIconButton(header, "Setting", {628, 30, 68, 68}, "icon_settings", Color{1, 1, 1, 0.2f}, "",
                Call(self, &MainPanelScript::DoOnClickSetting));

  // The section starts at 244, 8 below the text band, and overlaps the lower part of the header.
  // It is added after the header, so the cards lie over the picture.
  SceneObject& chapters = scenekit::Place(root, "Chapters", {0, 244, 720, 400});
  // The side cards mirror each other: both keep 94 to the screen's edge and 58 to the centre card,
  // which covers 272 to 448.
  panel.leftScript = &BuildSideCard(chapters, "Left", {94, 52, 120, 213}, true, Call(self, &MainPanelScript::DoOnClickLeft));
  panel.rightScript =
      &BuildSideCard(chapters, "Right", {506, 52, 120, 213}, false, Call(self, &MainPanelScript::DoOnClickRight));
  ChapterItemScript& center = BuildChapterCard(chapters, "Center", {272, 0, 176, 313}, Color::White());
  // The name is wider than the card by 80 on both sides, so it stays centred under it and longer
  // names have room.
  SceneObject& name = scenekit::Place(center.object(), "Name", {-80, 319, 336, 38});
  center.uiCharacterName = &scenekit::AddLabel(name, "", 28, Color::White(), true);
  SceneObject& job = scenekit::Place(center.object(), "Job", {-80, 355, 336, 28});
  center.uiDescription = &scenekit::AddLabel(job, "", 20, kSoftText);
  panel.centerScript = &center;

  SceneObject& stages = scenekit::Place(root, "Stages", {20, 668, 680, 314});
  AddDecor(stages, "Images/UI/panel", Color{1, 1, 1, 0.07f});
  // The same cell size goes to the grid and to the stage item, so the item's layers fit the space
  // the grid gives it.
  const engine::Vec2 cell{116, 206};
  SceneObject& heading = scenekit::Place(stages, "Heading", {24, 8, 300, 30});
  scenekit::AddLabel(heading, "STAGES", 20, kSoftText, true, engine::TextAlign::Left);
  SceneObject& list = scenekit::Place(stages, "StageList", {0, 38, 680, 268});
  // The image is fully transparent but has to take taps, so the flag that AddDecor cleared is set
  // again. It gives the list a surface to drag in the gaps between items.
  AddDecor(list, "", Color{0, 0, 0, 0}).raycastTarget = true;
  auto& scroll = list.AddComponent<engine::ScrollView>();
  scroll.horizontal = true;
  scroll.vertical = false;
  SceneObject& contents = scenekit::Fill(list, "Contents");
  auto& grid = contents.AddComponent<ContentGrid>();
  grid.cellSize = cell;
  grid.spacing = {14, 14};
  grid.padding = {16, 0};
  // A column count far above the number of stages expected keeps the items in one row that scrolls
  // sideways. Each takes 116 + 14 = 130, so about five fit into the width of 680.
  grid.columns = 1000;
  scroll.content = &contents;
  panel.goChildContents = &contents;
  // The pattern is placed under the panel's root and not in the grid's contents, so it is not laid
  // out among the real stages.
  panel.stageItem = &BuildStageItemTemplate(root, cell);

  SceneObject& bottom = scenekit::Place(root, "Bottom", {0, 1004, 720, 160});
  auto& start = scenekit::AddButton(bottom, "Start", {160, 8, 400, 124}, "START", kAccent,
                                    Call(self, &MainPanelScript::DoOnClickGameStart));
  // AddButton centres the caption, so it is moved 26 to the right to make room for the play icon
  // at 92 to 148. If the child is not found the caption simply stays centred.
  if (SceneObject* caption = start.object().FindChild("Label")) caption->transform().localPosition.x += 26;
  SceneObject& play = scenekit::Place(start.object(), "Icon", {92, 34, 56, 56});
  AddDecor(play, "Images/UI/icon_play", Color::White());
  // Gallery and Shop both keep 36 to the screen's edge and 24 to the start button. Their captions
  // end at 14 + 102 + 28 = 144, inside the section's 160.
  AddRoundIconButton(bottom, "Gallery", {36, 14, 100, 100}, "icon_gallery", kCalm, "Gallery",
                Call(self, &MainPanelScript::DoOnClickGallery));
  AddRoundIconButton(bottom, "Shop", {584, 14, 100, 100}, "icon_shop", kCalm, "Shop", Call(self, &MainPanelScript::DoOnClickShop));
  // The root is left active, unlike the dialogs, so the lobby is there to be seen as soon as the
  // scene is built.
  return panel;
}
