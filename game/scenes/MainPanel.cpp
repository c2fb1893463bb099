#include "scenes/MainPanel.h"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/ui/Layout.h"
#include "engine/core/ui/RecyclingGrid.h"
#include "scenes/ScreenFit.h"
#include "screens/EndingPanelScript.h"
#include "screens/MainPanelScript.h"
#include "ui/GameButtons.h"
#include "ui/Palette.h"
#include "ui/StarRow.h"

using engine::Call;
using engine::Color;
using engine::Handle;
using engine::SceneObject;
using gameui::kCalm;
using gameui::kLobbySoftText;
// The ending's gold, on the stage panel once the road is done.
constexpr Color kRoadDoneGold{0.95f, 0.80f, 0.42f, 1};

namespace {

engine::Image& AddDecor(SceneObject& object, const std::string& sprite, Color color) {
  return engine::AddImage(object, sprite, color, false);
}

// A round button showing one icon, with a caption beneath it when given.
engine::Button& AddRoundIconButton(SceneObject& parent, std::string name, engine::RectF rect, const std::string& icon,
                                   Color color, const std::string& caption, std::function<void()> action) {
  SceneObject& object = engine::Place(parent, std::move(name), rect);
  engine::AddImage(object, "Images/UI/circle", color);
  auto& button = gameui::AddClickable(object, std::move(action));
  button.cornerRadius = std::min(rect.w, rect.h) / 2;
  const float inset = rect.w * 0.22f;
  SceneObject& glyph = engine::Place(object, "Icon", {inset, inset, rect.w - 2 * inset, rect.h - 2 * inset});
  AddDecor(glyph, "Images/UI/" + icon, Color::White());
  if (!caption.empty()) {
    // Tall enough for the caption drawn larger.
    SceneObject& text = engine::Place(object, "Caption", {-20, rect.h + 2, rect.w + 40, 36});
    engine::AddLabel(text, caption, 24, kLobbySoftText, true);
  }
  return button;
}

// A chapter card: a light frame around the picture and the silhouette in the same place.
ChapterItemScript& BuildChapterCard(SceneObject& parent, const std::string& name, engine::RectF rect, Color tint) {
  SceneObject& card = engine::Place(parent, name, rect);
  engine::AddImage(card, "Images/UI/frame", gameui::kCardFrame);
  auto& script = card.AddComponent<ChapterItemScript>();
  const engine::RectF inner{6, 6, rect.w - 12, rect.h - 12};
  SceneObject& picture = engine::Place(card, "Thumbnail", inner);
  script.uiThumbnail = &AddDecor(picture, "", tint);
  SceneObject& silhouette = engine::Place(card, "Silhouette", inner);
  script.uiSilhouette = &AddDecor(silhouette, "", tint);
  return script;
}

// A side card pages to its chapter when tapped, and carries the arrow button, so the arrow
// is offered exactly while the card is shown.
ChapterItemScript& BuildSideCard(SceneObject& parent, const std::string& name, engine::RectF rect, bool left,
                                 std::function<void()> page) {
  ChapterItemScript& script = BuildChapterCard(parent, name, rect, gameui::kSideCardTint);
  SceneObject& card = script.object();
  gameui::FollowCorners(gameui::AddClickable(card, page), *card.GetComponent<engine::Image>(), gameui::kFrameCorner);
  SceneObject& label = engine::Place(card, "Name", {-50, rect.h + 6, rect.w + 100, 36});
  script.uiCharacterName = &engine::AddLabel(label, "", 23, kLobbySoftText, true);
  const float size = 68;
  const float x = left ? -size / 2 - 22 : rect.w - size / 2 + 22;
  AddRoundIconButton(card, "Arrow", {x, rect.h / 2 - size / 2, size, size},
                     left ? "icon_arrow_left" : "icon_arrow_right", kCalm, "", std::move(page));
  return script;
}

StageItemScript& BuildStageItemTemplate(SceneObject& parent, engine::Vec2 cell) {
  SceneObject& root = engine::Place(parent, "StageItem", {0, 0, cell.x, cell.y});
  // The item itself takes the taps; what it shows lies in its children.
  engine::AddImage(root, "", gameui::kInvisible);
  auto& item = root.AddComponent<StageItemScript>();
  // The ring lies under the frame and shows around it while the stage is the selected one, so
  // the selection reads by shape and not by size or colour alone.
  constexpr float kRing = 7;
  SceneObject& ring = engine::Place(root, "Ring", {-kRing, -kRing, cell.x + 2 * kRing, cell.y + 2 * kRing});
  AddDecor(ring, "Images/UI/frame", gameui::kSelectedRing);
  ring.SetActive(false);
  item.goSelected = &ring;
  const auto& frame = AddDecor(engine::Fill(root, "Frame"), "Images/UI/frame", gameui::kCardFrame);
  gameui::FollowCorners(
      gameui::AddClickable(root, Call(Handle<StageItemScript>(&item), &StageItemScript::DoOnClickThis)), frame,
      gameui::kFrameCorner);
  const engine::RectF inner{5, 5, cell.x - 10, cell.y - 10};
  SceneObject& silhouette = engine::Place(root, "Silhouette", inner);
  item.uiSilhouette = &AddDecor(silhouette, "", Color::White());
  SceneObject& illust = engine::Place(root, "IllustParent", inner);
  item.goIllustParent = &illust;
  SceneObject& thumbnail = engine::Fill(illust, "Thumbnail");
  item.uiThumbnail = &AddDecor(thumbnail, "", Color::White());
  SceneObject& lock = engine::Place(root, "Lock", inner);
  AddDecor(lock, "", gameui::kStageLockShade);
  SceneObject& lockIcon = engine::Place(lock, "Icon", {inner.w / 2 - 26, inner.h / 2 - 26, 52, 52});
  AddDecor(lockIcon, "Images/UI/icon_lock", gameui::kStageLockIcon);
  item.goLock = &lock;
  SceneObject& clear = engine::Place(root, "Clear", {cell.x - 36, -10, 46, 46});
  AddDecor(clear, "Images/UI/circle", gameui::kClearMark);
  SceneObject& check = engine::Place(clear, "Icon", {9, 9, 28, 28});
  AddDecor(check, "Images/UI/icon_check", Color::White());
  item.goClear = &clear;
  SceneObject& number = engine::Place(root, "Number", {cell.x / 2 - 24, cell.y - 44, 48, 34});
  AddDecor(number, "Images/UI/rounded_rect", gameui::kStageNumberBadge);
  item.uiNumber = &engine::AddLabel(engine::Fill(number, "Text"), "", 24, Color::White(), true);
  SceneObject& stars = engine::Place(root, "Stars", {cell.x / 2 - 50, cell.y - 84, 100, 38});
  AddDecor(stars, "Images/UI/rounded_rect", gameui::kStageNumberBadge);
  item.uiStars = &gameui::AddStarRow(stars, "Row", {8, 3, 84, 32}, 26,
                                     {gameui::kStarEdgeOnNight, gameui::kStarGold, gameui::kStarBadge});
  item.goStars = &stars;
  root.SetActive(false);
  return item;
}

// Portrait: the header docks to the top with its picture running up under the screen's edge,
// the bottom buttons to the banner, and the chapter cards and the stages share the height
// between. Landscape: the chapter (picture, texts, cards) on the left half, the stages and the
// buttons on the right.
void LayOutLobby(SceneObject& root, MainPanelScript& panel, const engine::ScreenFrame& frame) {
  const LocalScreen screen = LocalScreenOf(root, frame);
  const engine::RectF& s = screen.safe;
  const float w = screen.visible.w, h = screen.visible.h;
  SceneObject& header = *root.Find("Header");
  SceneObject& side = *root.Find("Side");
  SceneObject& chapters = *root.Find("Chapters");
  SceneObject& stages = *root.Find("Stages");
  SceneObject& bottom = *root.Find("Bottom");
  side.SetActive(screen.landscape);
  float chapterX, chapterY, headerW, headerH, textX, stagesX, stagesY, stagesW, bottomX, bottomY;
  float bandW = w;
  if (screen.landscape) {
    const float split = screen.splitX();
    // The chapter's picture runs under both halves; the stages' half dims it.
    headerW = w;
    headerH = h;
    bandW = split;
    engine::SetRect(side, {split, 0, w - split, h});
    textX = s.x + std::max(0.f, (split - s.x - engine::kDesignWidth) / 2);
    chapterX = textX;
    chapterY = s.y + 236 + std::max(24.f, (s.h - 236 - 400) / 2);
    stagesW = std::min(screen.safeRight() - split - 48, 760.f);
    stagesX = split + (screen.safeRight() - split - stagesW) / 2;
    const float block = 314 + 48 + 160;
    stagesY = s.y + std::max(24.f, (screen.banner.y - s.y - block) / 2);
    bottomX = split + (screen.safeRight() - split - engine::kDesignWidth) / 2;
    bottomY = stagesY + 314 + 48;
  } else {
    textX = screen.columnX();
    // What the screen has beyond the design's height goes to the picture, which the chapter
    // cards still overlap, and to the gaps around the stages.
    const float extra = std::max(0.f, screen.banner.y - s.y - (engine::kDesignHeight - kBannerHeight));
    headerW = w;
    headerH = s.y + 400 + extra * 0.4f;
    chapterX = textX;
    chapterY = s.y + 244 + extra * 0.4f;
    stagesW = 680;
    stagesX = textX + 20;
    stagesY = s.y + 668 + extra * 0.7f;
    bottomX = textX;
    bottomY = screen.banner.y - 164;
  }
  engine::SetRect(header, {0, 0, headerW, headerH});
  // The chapter's picture covers the header, cut at the screen's edge rather than stretched.
  const float pictureW = std::max(headerW, headerH * engine::kDesignWidth / 400),
              pictureH = pictureW * 400 / engine::kDesignWidth;
  auto put = [](SceneObject& parent, const char* name, engine::RectF rect) {
    if (SceneObject* child = parent.Find(name)) engine::SetRect(*child, rect);
  };
  put(header, "Background", {(headerW - pictureW) / 2, headerH - pictureH, pictureW, pictureH});
  put(header, "Shade", {0, 0, headerW, headerH});
  put(header, "TextBand", {0, 0, bandW, s.y + 236});
  put(header, "Fade", {0, headerH - 40, headerW, 40});
  put(header, "Title", {textX + 36, s.y + 22, 520, 76});
  put(header, "Description", {textX + 36, s.y + 100, 648, 68});
  put(header, "Comment", {textX + 36, s.y + 172, 648, 64});
  put(header, "Setting", {screen.landscape ? bandW - 92 : textX + 628, s.y + 30, 68, 68});
  engine::SetRect(chapters, {chapterX, chapterY, engine::kDesignWidth, 400});
  panel.SetChaptersHome(chapters.transform().localPosition.x);
  engine::SetRect(stages, {stagesX, stagesY, stagesW, 314});
  put(stages, "Heading", {24, 2, 300, 36});
  put(stages, "Download", {stagesW - 350, 2, 326, 36});
  put(stages, "RoadDone", {stagesW - 350, 2, 326, 36});
  if (SceneObject* list = stages.Find("StageList")) {
    engine::SetRect(*list, {0, 38, stagesW, 268});
    if (SceneObject* contents = list->Find("Contents")) {
      engine::SetRect(*contents, {0, 0, stagesW, 268});
      if (auto* grid = contents->GetComponent<engine::RecyclingGrid>()) grid->Resize({stagesW, 268});
    }
  }
  engine::SetRect(bottom, {bottomX, bottomY, engine::kDesignWidth, 160});
}
}  // namespace

MainPanelScript& BuildMainPanel(SceneObject& canvas) {
  SceneObject& root = engine::FillFollowing(canvas, "Main");
  engine::AddImage(root, "", gameui::kNight);
  auto& panel = root.AddComponent<MainPanelScript>();
  Handle<MainPanelScript> self(&panel);
  constexpr float kWidth = engine::kDesignWidth;

  SceneObject& header = engine::Place(root, "Header", {0, 0, kWidth, 400});
  SceneObject& backdrop = engine::Fill(header, "Background");
  panel.background = &AddDecor(backdrop, "", Color::White());
  SceneObject& shade = engine::Fill(header, "Shade");
  AddDecor(shade, "", gameui::kHeaderShade);
  SceneObject& band = engine::Place(header, "TextBand", {0, 0, kWidth, 236});
  AddDecor(band, "", gameui::kHeaderTextBand);
  SceneObject& fade = engine::Place(header, "Fade", {0, 360, kWidth, 40});
  AddDecor(fade, "", gameui::kHeaderFade);
  SceneObject& title = engine::Place(header, "Title", {36, 22, 520, 76});
  panel.uiTitle = &engine::AddLabel(title, "", 54, Color::White(), true, engine::TextAlign::Left);
  // Apart by a gap even drawn larger: two lines each, as the data check counts them.
  SceneObject& description = engine::Place(header, "Description", {36, 100, 648, 68});
  panel.uiDescription =
      &engine::AddLabel(description, "", 24, gameui::kLobbyDescription, false, engine::TextAlign::Left);
  SceneObject& comment = engine::Place(header, "Comment", {36, 172, 648, 64});
  panel.uiComment = &engine::AddLabel(comment, "", 23, gameui::kLobbyComment, false, engine::TextAlign::Left);
  AddRoundIconButton(header, "Setting", {628, 30, 68, 68}, "icon_settings", gameui::kGlassButton, "",
                     Call(self, &MainPanelScript::DoOnClickSetting));

  // On a landscape screen the stages' half dims the picture with the lobby's own blue.
  SceneObject& side = engine::Place(root, "Side", {0, 0, kWidth, 0});
  AddDecor(side, "", gameui::kLobbySide);
  side.SetActive(false);

  SceneObject& chapters = engine::Place(root, "Chapters", {0, 244, kWidth, 400});
  panel.goChapters = &chapters;
  panel.leftScript =
      &BuildSideCard(chapters, "Left", {94, 52, 120, 213}, true, Call(self, &MainPanelScript::DoOnClickLeft));
  panel.rightScript =
      &BuildSideCard(chapters, "Right", {506, 52, 120, 213}, false, Call(self, &MainPanelScript::DoOnClickRight));
  ChapterItemScript& center = BuildChapterCard(chapters, "Center", {272, 0, 176, 313}, Color::White());
  SceneObject& name = engine::Place(center.object(), "Name", {-80, 317, 336, 42});
  center.uiCharacterName = &engine::AddLabel(name, "", 28, Color::White(), true);
  SceneObject& job = engine::Place(center.object(), "Job", {-80, 359, 336, 34});
  center.uiDescription = &engine::AddLabel(job, "", 24, kLobbySoftText);
  SceneObject& starCount = engine::Place(center.object(), "Stars", {10, 259, 156, 44});
  AddDecor(starCount, "Images/UI/rounded_rect", gameui::kStageNumberBadge);
  AddDecor(engine::Place(starCount, "Icon", {8, 7, 30, 30}), "Images/UI/icon_star", gameui::kStarGold);
  center.uiStars = &engine::AddLabel(engine::Place(starCount, "Text", {38, 0, 114, 44}), "", 26, Color::White(), true);
  panel.centerScript = &center;

  SceneObject& stages = engine::Place(root, "Stages", {20, 668, 680, 314});
  AddDecor(stages, "Images/UI/panel", gameui::kStagePanel);
  const engine::Vec2 cell{116, 206};
  SceneObject& heading = engine::Place(stages, "Heading", {24, 2, 300, 36});
  engine::AddLabel(heading, "STAGES", 24, kLobbySoftText, true, engine::TextAlign::Left);
  SceneObject& download = engine::Place(stages, "Download", {330, 2, 326, 36});
  panel.uiDownload = &engine::AddLabel(download, "", 24, kLobbySoftText, true, engine::TextAlign::Right);
  download.SetActive(false);
  SceneObject& roadDone = engine::Place(stages, "RoadDone", {330, 8, 326, 30});
  roadDone.AddComponent<RoadDoneNote>().uiText =
      &engine::AddLabel(roadDone, "", 24, kRoadDoneGold, true, engine::TextAlign::Right);
  SceneObject& list = engine::Place(stages, "StageList", {0, 38, 680, 268});
  engine::AddImage(list, "", gameui::kInvisible);
  auto& scroll = list.AddComponent<engine::ScrollView>();
  scroll.horizontal = true;
  scroll.vertical = false;
  SceneObject& contents = engine::Fill(list, "Contents");
  // One row, as long as the chapter; items exist only for the stages in view.
  auto& grid = contents.AddComponent<engine::RecyclingGrid>();
  grid.cellSize = cell;
  grid.spacing = {14, 14};
  grid.padding = {16, 0};
  grid.horizontal = true;
  grid.across = 1;
  scroll.content = &contents;
  panel.goChildContents = &contents;
  panel.stageItem = &BuildStageItemTemplate(root, cell);

  SceneObject& bottom = engine::Place(root, "Bottom", {0, 1004, kWidth, 160});
  const gameui::GameButton start = gameui::AddButton(bottom, "Start", {160, 8, 400, 124}, "START", gameui::kAccent,
                                                     Call(self, &MainPanelScript::DoOnClickGameStart));
  panel.uiStartCaption = &start.caption;
  // The caption keeps to the right of the play icon, at whatever size it is drawn.
  engine::SetRect(start.caption.object(), {112, 0, 276, 124});
  SceneObject& play = engine::Place(start.button.object(), "Icon", {50, 34, 56, 56});
  AddDecor(play, "Images/UI/icon_play", Color::White());
  AddRoundIconButton(bottom, "Gallery", {36, 14, 100, 100}, "icon_gallery", kCalm, "Gallery",
                     Call(self, &MainPanelScript::DoOnClickGallery));
  AddRoundIconButton(bottom, "Shop", {584, 14, 100, 100}, "icon_shop", kCalm, "Shop",
                     Call(self, &MainPanelScript::DoOnClickShop));
  engine::OnScreenChange(root, [&root, &panel](const engine::ScreenFrame& frame) { LayOutLobby(root, panel, frame); });
  return panel;
}
