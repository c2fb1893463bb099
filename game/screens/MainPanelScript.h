#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/BaseTable.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/Widgets.h"
#include "frame/BasePanelScript.h"
#include "screens/ChapterItemScript.h"
#include "screens/StageItemScript.h"

namespace engine {
class RecyclingGrid;
}

// The lobby: one chapter at a time with its header, three chapter cards and the list of its
// stages; starts the selected stage and opens the shop, gallery and settings.
class MainPanelScript : public BasePanelScript {
 public:
  engine::Handle<engine::Label> uiTitle;
  engine::Handle<engine::Label> uiDescription;
  engine::Handle<engine::Label> uiComment;
  engine::Handle<engine::Image> background;
  // START names the stage it plays, so paging to another chapter never hides which one.
  engine::Handle<engine::Label> uiStartCaption;
  // "Downloading 45%" on the stage list while the chapter's pictures are still on their way
  // (a browser page brings them after start); hidden once they are all there.
  engine::Handle<engine::Label> uiDownload;
  // The row of chapter cards, which slides in from the side it was paged to.
  engine::Handle<engine::SceneObject> goChapters;
  static constexpr float kPageSlideSeconds = 0.28f;
  static constexpr float kPageSlidePixels = 140;
  engine::Handle<ChapterItemScript> centerScript;
  engine::Handle<ChapterItemScript> leftScript;
  engine::Handle<ChapterItemScript> rightScript;
  engine::Handle<engine::SceneObject> goChildContents;
  // Copied for the stages in view by the list's RecyclingGrid; it lies outside goChildContents.
  engine::Handle<StageItemScript> stageItem;
  std::int32_t selectedChapterId = 0;
  std::int32_t selectedStageId = 0;
  // The items that exist now (the stages in view and a few beyond), in stage order.
  std::vector<engine::Handle<StageItemScript>> stageItemList;

  // "Images/backgrounds/background_" and the id with at least two digits.
  static std::string BackgroundPath(std::int32_t chapterId);
  // "CHAPTER " and the id without leading zeros.
  static std::string ChapterTitle(std::int32_t chapterId);
  // "START 1-4": the chapter and the stage's number in it; "START" for an unknown stage.
  static std::string StartCaption(std::int32_t stageId);

  void Init();
  void SetChapter(std::int32_t chapterId);
  void SetChapter(std::int32_t groupId, ChapterItemScript* target, bool useText);
  void SetStage(std::int32_t chapterId);
  // Redraws the cards and items after a clear without rebuilding the list or moving the selection;
  // while the lobby is hidden, its pictures are read when it shows again.
  void UpdateStageItems();
  // The paging handlers do not check the bounds; the scene offers them only while the
  // neighbour card is shown.
  void DoOnClickLeft();
  void DoOnClickRight();
  void DoOnClickStage(std::int32_t stageId);
  // The cards arrive from the right when paging forward (`direction` 1), from the left back.
  void SlideChapters(int direction);
  // The chapter cards' row was laid out at `x` (a new screen size): a slide under way ends there.
  void SetChaptersHome(float x);
  // Starts the selected stage, unless its pictures are still on their way: then it asks for them
  // first, and START shows how far they have come.
  void DoOnClickGameStart();
  // The stage starts as soon as its pictures are there, without a tap (a first run's first stage).
  void StartWhenReady(std::int32_t stageId);
  void DoOnClickShop() { CheckActivePanel("Shop"); }
  void DoOnClickGallery() { CheckActivePanel("Gallery"); }
  void DoOnClickSetting() { CheckActivePanel("Setting"); }
  void CheckActivePanel(const std::string& panelname);

 protected:
  void OnCreate() override;
  // The lobby lives on hidden while a stage plays: its pictures go while it is hidden, and
  // come back, with whatever changed meanwhile, before it is drawn again.
  void OnShow() override;
  void OnHide() override;
  // Follows the pictures still coming, while any are.
  void OnFrame() override;

 private:
  // The start caption and the download note for what is still coming of the selection.
  void ShowComing();
  void BindStageList(engine::RecyclingGrid& grid, std::int32_t chapterId);
  void ReleasePictures();

  bool picturesReleased_ = false;
  std::uint64_t seenArrivals_ = 0;
  bool startWhenReady_ = false;

  float chaptersHomeX_ = 0;
  bool chaptersHomeKnown_ = false;
};
