/*
 * Builds the stage screen and connects it to the game manager. BuildBoard lays out a background, a
 * header and one hidden container per entry of BoardLayouts, and BuildContainer fills each with
 * cards through BuildCard. The finished objects are then handed to a GameManager, which later
 * shows the container for the stage's level. Contents and manager sit apart in the scene, so the
 * manager can hide the contents without hiding itself.
 */
#include "scenes/Board.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/ui/Material.h"
#include "play/CardObject.h"
#include "play/GameManager.h"
#include "scenes/SceneKit.h"

using engine::Color;
using engine::RectF;
using engine::SceneObject;

namespace {
constexpr RectF kBoardArea{10, 338, 700, 822};
constexpr float kGap = 12;
constexpr float kCardAspect = 180.f / 240.f;

std::string CardName(int index) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "Card%02d", index + 1);
  return buffer;
}

// The card's root shows the back and takes the click. The face lies over it as a hidden child that
// takes no taps, so they still reach the button once it is shown.
void BuildCard(SceneObject& container, int index, RectF rect) {
  SceneObject& card = scenekit::Place(container, CardName(index), rect);
  scenekit::AddImage(card, "Images/UI/card_back");
  auto& cardObject = card.AddComponent<CardObject>();
  SceneObject& front = scenekit::Fill(card, "Front");
  auto& face = scenekit::AddImage(front, "");
  face.raycastTarget = false;
  front.SetActive(false);
  cardObject.goFront = &front;
  cardObject.uiImage = &face;
  engine::Handle<CardObject> handle(&cardObject);
  card.AddComponent<engine::Button>().AddListener([handle] {
    if (handle) handle->DoOnClickCard();
  });
}

// Picks the largest card size that fits both ways at the 3:4 shape, then centres the grid. For 3
// columns and 4 rows the width allows 225.3, but the height allows only 196.5 * 0.75 = 147.4, so
// cards are 147.4 by 196.5; the grid is 466.1 wide and starts 116.9 from the left and 0 from the
// top.
SceneObject& BuildContainer(SceneObject& parent, int level, BoardLayout layout) {
  SceneObject& container = scenekit::Place(parent, "Level" + std::to_string(level), kBoardArea);
  const float maxW = (kBoardArea.w - kGap * (layout.columns - 1)) / layout.columns;
  const float maxH = (kBoardArea.h - kGap * (layout.rows - 1)) / layout.rows;
  const float w = std::min(maxW, maxH * kCardAspect), h = w / kCardAspect;
  const float gridW = w * layout.columns + kGap * (layout.columns - 1);
  const float gridH = h * layout.rows + kGap * (layout.rows - 1);
  const float left = (kBoardArea.w - gridW) / 2, top = (kBoardArea.h - gridH) / 2;
  for (int r = 0; r < layout.rows; ++r)
    for (int c = 0; c < layout.columns; ++c)
      BuildCard(container, r * layout.columns + c, {left + c * (w + kGap), top + r * (h + kGap), w, h});
  container.SetActive(false);
  return container;
}
}  // namespace

const std::vector<BoardLayout>& BoardLayouts() {
  // Columns first, then rows. The position is the level minus 1, and each product must be even
  // because the cards are dealt in pairs: 12, 16, 20, 24 and 30.
  static const std::vector<BoardLayout> layouts{{3, 4}, {4, 4}, {4, 5}, {4, 6}, {5, 6}};
  return layouts;
}

void BuildBoard(SceneObject& parent) {
  SceneObject& backgroundObject = scenekit::Fill(parent, "Background");
  // Starts with the same gray of 0.2 and blur of 1 that GameInit sets for a fresh deal.
  auto& background = scenekit::AddImage(backgroundObject, "", Color::Gray(0.2f));
  background.raycastTarget = false;
  background.material = std::make_shared<engine::Material>("Blur");
  background.material->SetFloat("_GaussianBlurFade", 1);

  SceneObject& contents = scenekit::Fill(parent, "UIContents");
  SceneObject& header = scenekit::Place(contents, "Header", {0, 0, 720, 236});
  scenekit::AddImage(header, "", Color{0.05f, 0.05f, 0.12f, 0.55f}).raycastTarget = false;
  SceneObject& title = scenekit::Place(header, "Stage", {40, 36, 640, 64});
  auto& stageLabel = scenekit::AddLabel(title, "", 44, Color::White(), true);
  SceneObject& timer = scenekit::Place(header, "Timer", {40, 108, 640, 70});
  auto& timerLabel = scenekit::AddLabel(timer, "", 56, Color{1, 0.93f, 0.7f, 1}, true);
  timerLabel.SetEnabled(false);
  SceneObject& progress = scenekit::Place(header, "CountProgress", {60, 192, 600, 18});
  auto& slider = progress.AddComponent<engine::Slider>();

  SceneObject& boards = scenekit::Fill(contents, "Boards");
  std::vector<engine::Handle<SceneObject>> containers;
  int level = 1;
  for (const BoardLayout& layout : BoardLayouts()) containers.emplace_back(&BuildContainer(boards, level++, layout));

  engine::Scene* scene = parent.scene();
  SceneObject& managerObject = scene->CreateObject("GameManager");
  auto& manager = managerObject.AddComponent<GameManager>();
  manager.goCardContainerList = containers;
  manager.uiBackground = &background;
  manager.goUIContents = &contents;
  manager.uiTimer = &timerLabel;
  manager.uiStage = &stageLabel;
  manager.uiCountProgress = &slider;
}
