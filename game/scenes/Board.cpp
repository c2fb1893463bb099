/*
 * Builds the object tree of the in-game board and hands its parts to a new GameManager. BuildBoard
 * lays out the picture, the header and one hidden container for each entry of BoardLayouts(),
 * which BuildContainer fills with cards sized to fit the board area. The manager is created last,
 * when the objects it refers to exist. Cards are given no face here, only the image that will show
 * one.
 */
#include "scenes/Board.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/ui/ContentGrid.h"
#include "engine/core/ui/FocusGroup.h"
#include "engine/core/ui/Layout.h"
#include "engine/core/ui/Material.h"
#include "play/BoardLayouts.h"
#include "play/CardObject.h"
#include "play/GameManager.h"
#include "ui/GameButtons.h"
#include "ui/Palette.h"
#include "ui/PictureEcho.h"

using engine::RectF;
using engine::SceneObject;
using engine::Vec2;

namespace {
constexpr RectF kBoardArea{10, 338, 700, 822};
constexpr float kGap = 12;
constexpr float kCardAspect = 180.f / 240.f;

std::string CardName(int index) {
  char buffer[16];
  // Numbers start at 1 and are padded to two digits, not cut: index 0 gives "Card01" and index 99
  // gives "Card100". The buffer holds "Card", the longest int and the terminator.
  std::snprintf(buffer, sizeof buffer, "Card%02d", index + 1);
  return buffer;
}

void BuildCard(SceneObject& container, int index, RectF rect) {
  SceneObject& card = engine::Place(container, CardName(index), rect);
  engine::AddImage(card, "Images/UI/card_back");
  auto& cardObject = card.AddComponent<CardObject>();
  SceneObject& front = engine::Fill(card, "Front");
  auto& face = engine::AddImage(front, "", engine::Color::White(), false);
  // Cards start face down: the front is a child over the back, switched off until it is to be
  // seen.
  front.SetActive(false);
  cardObject.goFront = &front;
  cardObject.uiImage = &face;
  auto& button =
      engine::AddButton(card, engine::Call(engine::Handle<CardObject>(&cardObject), &CardObject::DoOnClickCard));
  // The back is stretched over the card, its corners with it.
  button.cornerRadius = gameui::kCardBackCorner * rect.w / gameui::kCardBackWidth;
}

SceneObject& BuildContainer(SceneObject& parent, int level, BoardLayout layout) {
  SceneObject& container = engine::Place(parent, "Level" + std::to_string(level), kBoardArea);
  // The ring stays on the cards while any card lies the way of an arrow.
  container.AddComponent<engine::FocusGroup>();
  // The card is as large as both limits allow at a 3:4 shape. For 4 columns and 5 rows, maxW is
  // (700 - 36) / 4 = 166 and maxH is (822 - 48) / 5 = 154.8, which allows a width of 116.1; the
  // smaller width wins, giving 116.1 by 154.8. A layout with no columns or rows would divide by
  // zero.
  const float maxW = (kBoardArea.w - kGap * (layout.columns - 1)) / layout.columns;
  const float maxH = (kBoardArea.h - kGap * (layout.rows - 1)) / layout.rows;
  const float w = std::min(maxW, maxH * kCardAspect), h = w / kCardAspect;
  const Vec2 cell{w, h}, spacing{kGap, kGap};
  const Vec2 grid = engine::GridBlockSize(layout.columns, layout.rows, cell, spacing);
  // What the cards leave free is split evenly, so the block sits in the middle of the area.
  const float left = (kBoardArea.w - grid.x) / 2, top = (kBoardArea.h - grid.y) / 2;
  for (int i = 0; i < layout.rows * layout.columns; ++i) {
    const Vec2 at = engine::GridCellOffset(i, layout.columns, cell, spacing);
    BuildCard(container, i, {left + at.x, top + at.y, w, h});
  }
  // Every layout is built up front and hidden, so a deal needs only to show the one it uses.
  container.SetActive(false);
  return container;
}
}  // namespace

BoardParts BuildBoard(SceneObject& parent) {
  // Landscape only: under the column beside the board, the stage's picture again, blurred.
  SceneObject& echoObject = engine::Fill(parent, "Echo");
  engine::AddImage(echoObject, "", gameui::kPictureEcho, false);
  auto& echo = echoObject.AddComponent<gameui::PictureEcho>();
  echoObject.SetActive(false);
  SceneObject& backgroundObject = engine::Fill(parent, "Background");
  auto& background = engine::AddImage(backgroundObject, "", gameui::kBoardBackground, false);
  background.material = std::make_shared<engine::Material>("Blur");
  // Full blur, the same value that GameManager's shownBlur_ starts from, so the picture and the
  // manager's record of it agree.
  background.material->SetFloat("_GaussianBlurFade", 1);
  echo.source = &background;

  SceneObject& contents = engine::Fill(parent, "UIContents");
  SceneObject& header = engine::Place(contents, "Header", {0, 0, engine::kDesignWidth, 236});
  engine::AddImage(header, "", gameui::kBoardHeader, false);
  SceneObject& title = engine::Place(header, "Stage", {40, 36, 640, 64});
  auto& stageLabel = engine::AddLabel(title, "", 44, engine::Color::White(), true);
  SceneObject& timer = engine::Place(header, "Timer", {40, 108, 640, 70});
  auto& timerLabel = engine::AddLabel(timer, "", 56, gameui::kTimerText, true);
  timerLabel.SetEnabled(false);
  SceneObject& progress = engine::Place(header, "CountProgress", {60, 192, 600, 18});
  auto& slider = progress.AddComponent<engine::Slider>();

  SceneObject& boards = engine::Fill(contents, "Boards");
  std::vector<engine::Handle<SceneObject>> containers;
  // Names count from 1 while the list counts from 0: "Level1" is the container at index 0, in the
  // order of BoardLayouts().
  int level = 1;
  for (const BoardLayout& layout : BoardLayouts()) containers.emplace_back(&BuildContainer(boards, level++, layout));

  engine::Scene* scene = parent.scene();
  // A root of the scene, not a child of the board: BuildCoach looks for the manager among the
  // scene's roots.
  SceneObject& managerObject = scene->CreateObject("GameManager");
  auto& manager = managerObject.AddComponent<GameManager>();
  manager.goCardContainerList = containers;
  manager.uiBackground = &background;
  manager.goUIContents = &contents;
  manager.uiTimer = &timerLabel;
  manager.uiStage = &stageLabel;
  manager.uiCountProgress = &slider;
  return {contents, header};
}
