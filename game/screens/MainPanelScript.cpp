/*
 * Runs the stage selection: a chapter card with its neighbours on either side, the list of the
 * chapter's stages and the start button. Paging goes through SetChapter, which refills the cards,
 * the background and the list; a tap on a stage goes through DoOnClickStage. OnFrame watches for
 * pictures that arrive, redraws, and carries out a start asked for by StartWhenReady. While
 * picturesReleased_ is set, texts and states still follow changes, but the cards, items and
 * background are told not to show pictures until OnShow clears it.
 */
#include "screens/MainPanelScript.h"

#include <algorithm>
#include <cstdio>

#include "data/ChapterStages.h"
#include "data/ComingPictures.h"
#include "data/DataManager.h"
#include "data/PlayerSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Tween.h"
#include "engine/core/ui/Layout.h"
#include "engine/core/ui/Material.h"
#include "engine/core/ui/RecyclingGrid.h"
#include "frame/MainSceneScript.h"
#include "play/GameManager.h"
#include "ui/Pictures.h"

namespace {
const UserData* Progress() { return DataManager::i()->userData(); }

// 0 stands for a stage not cleared, and also for missing progress.
std::int32_t ClearValue(std::int32_t stageId) {
  const UserData* progress = Progress();
  return progress ? progress->GetStageClearData(stageId) : 0;
}
}  // namespace

// At least two digits: chapter 3 gives "Images/backgrounds/background_03".
std::string MainPanelScript::BackgroundPath(std::int32_t chapterId) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", static_cast<int>(chapterId));
  return std::string("Images/backgrounds/background_") + digits;
}

std::string MainPanelScript::ChapterTitle(std::int32_t chapterId) { return "CHAPTER " + std::to_string(chapterId); }

// Group 2, number 5 gives "START 2-5"; an id missing from the table gives the bare word.
std::string MainPanelScript::StartCaption(std::int32_t stageId) {
  const auto& stages = BaseTable::Stage::GetDictionary();
  auto found = stages.find(stageId);
  if (found == stages.end()) return "START";
  return "START " + std::to_string(found->second->groupId) + "-" + std::to_string(found->second->number);
}

void MainPanelScript::OnCreate() {
  // The background gets a material of its own, so that changes to it do not reach other images
  // sharing the first one.
  if (engine::Image* image = background.get())
    image->material = image->material ? image->material->Copy() : std::make_shared<engine::Material>();
  // Emptied before Init, whose grid binding fills it again.
  stageItemList.clear();
  Init();
}

void MainPanelScript::Init() {
  const UserData* progress = Progress();
  const std::int32_t last = progress ? progress->GetLastKnownStageId() : 0;
  // A last known id of 0 means no stage yet, so the selection begins at stage 1.
  selectedStageId = last == 0 ? 1 : last;
  const auto& stage = BaseTable::Stage::Get(selectedStageId, last == 0 ? "a first run" : "the progress's last stage");
  // This can move selectedStageId on, since SetStage selects the stage after the last one cleared
  // in the chapter.
  SetChapter(stage->groupId);
  selectedChapterId = stage->groupId;
  // SetChapter may already have run ShowComing, but with the earlier selectedChapterId; this call
  // makes the download note match the chapter now shown.
  ShowComing();
}

void MainPanelScript::SetChapter(std::int32_t chapterId) {
  // The chapter paged to comes before the rest still on their way.
  ComingPictures::Hurry(ComingPictures::OfChapter(chapterId));
  SetChapter(chapterId, centerScript.get(), true);
  SetStage(chapterId);
  if (ChapterItemScript* left = leftScript.get()) {
    // Chapters count from 1, so the first one has no left neighbour.
    const bool shown = chapterId - 1 > 0;
    if (shown) SetChapter(chapterId - 1, left, false);
    left->object().SetActive(shown);
  }
  if (ChapterItemScript* right = rightScript.get()) {
    const bool shown = BaseTable::HasStages(chapterId + 1);
    if (shown) SetChapter(chapterId + 1, right, false);
    right->object().SetActive(shown);
  }
}

void MainPanelScript::SetChapter(std::int32_t groupId, ChapterItemScript* target, bool useText) {
  // The last argument tells the card whether to show its pictures now; it is false while the panel
  // is hidden.
  if (target) target->Setup(groupId, BaseTable::StagesOf(groupId), !picturesReleased_);
  // Only the middle card passes true: the background and the texts belong to the chapter in view,
  // not to its neighbours.
  if (!useText) return;
  const auto& chapter = BaseTable::Chapter::Get(groupId, "the stage selection");
  if (engine::Image* image = background.get()) {
    image->object().SetActive(true);
    gameui::ShowPicture(*image, BackgroundPath(groupId), !picturesReleased_, false);
  }
  if (engine::Label* title = uiTitle.get()) title->text = ChapterTitle(groupId);
  if (engine::Label* description = uiDescription.get()) description->text = chapter->description;
  if (engine::Label* comment = uiComment.get()) comment->text = chapter->comment;
}

void MainPanelScript::SetStage(std::int32_t chapterId) {
  const auto& stages = BaseTable::StagesOf(chapterId);

  engine::SceneObject* contents = goChildContents.get();
  auto* grid = contents ? contents->GetComponent<engine::RecyclingGrid>() : nullptr;
  // The callbacks are renewed before the count is set, because bind holds the chapter it reads
  // from: the old one would fill the items with the previous chapter's stages.
  if (stageItem && grid) BindStageList(*grid, chapterId);
  if (grid) grid->SetCount(static_cast<int>(stages.size()));

  for (auto& handle : stageItemList)
    if (StageItemScript* item = handle.get()) item->stageId() == selectedStageId ? item->Enabled() : item->Disabled();

  // Ends up as the last cleared stage in list order, even if stages before it were skipped.
  std::shared_ptr<const BaseTable::Stage> lastCleared;
  for (const auto& stage : stages)
    if (ClearValue(stage->id) != 0) lastCleared = stage;
  if (!lastCleared) return;
  // With stages 11 to 15 and 12 the last cleared, 13 is selected. With 15 cleared, 16 is not in
  // this chapter and 15 is selected. With nothing cleared the selection stays as it was.
  const std::int32_t next = lastCleared->id + 1;
  const bool hasNext = std::any_of(stages.begin(), stages.end(), [next](const auto& s) { return s->id == next; });
  DoOnClickStage(hasNext ? next : lastCleared->id);
}

// A chapter can hold any number of stages: items exist for those in view, and
// stageItemList follows them, in stage order.
void MainPanelScript::BindStageList(engine::RecyclingGrid& grid, std::int32_t chapterId) {
  // The grid keeps these callbacks, so they hold handles and not plain pointers: each use checks
  // that the panel or the template still exists.
  engine::Handle<MainPanelScript> self(this);
  engine::Handle<StageItemScript> model = stageItem;
  grid.create = [model](engine::SceneObject& parent) -> engine::SceneObject* {
    return model ? &engine::Scenes().Instantiate(model->object(), parent) : nullptr;
  };
  grid.bind = [self, chapterId](engine::SceneObject& copy, int index) {
    MainPanelScript* panel = self.get();
    if (!panel) return;
    const auto& stages = BaseTable::StagesOf(chapterId);
    if (index < 0 || index >= static_cast<int>(stages.size())) return;
    const auto& stage = stages[static_cast<std::size_t>(index)];
    copy.SetName("Stage" + std::to_string(stage->id));
    StageItemScript* item = copy.GetComponent<StageItemScript>();
    item->onClick = [self](std::int32_t stageId) {
      if (MainPanelScript* owner = self.get()) owner->DoOnClickStage(stageId);
    };
    item->SetStage(stage, !panel->picturesReleased_);
    item->stageId() == panel->selectedStageId ? item->Enabled() : item->Disabled();
    auto& list = panel->stageItemList;
    // Takes out the item itself, so that binding it again cannot list it twice, and dead handles,
    // because the search below reads through the ones that remain.
    std::erase_if(list, [item](const auto& h) { return !h || h.get() == item; });
    // Goes in before the first larger id: stage 4 lands between 3 and 5, whichever order the grid
    // binds in.
    const auto at = std::find_if(list.begin(), list.end(), [&](const auto& h) { return h->stageId() > stage->id; });
    list.insert(at, engine::Handle<StageItemScript>(item));
  };
  // The item leaves stageItemList before it is cleared, so the loops over the list do not meet an
  // emptied one. It is cleared even if the panel has gone.
  grid.unbind = [self](engine::SceneObject& copy, int) {
    StageItemScript* item = copy.GetComponent<StageItemScript>();
    if (MainPanelScript* panel = self.get())
      std::erase_if(panel->stageItemList, [item](const auto& h) { return !h || h.get() == item; });
    item->Clear();
  };
}

// Refills the cards and the items in view without going through SetStage, so the player's
// selection stays.
void MainPanelScript::UpdateStageItems() {
  SetChapter(selectedChapterId, centerScript.get(), true);
  if (ChapterItemScript* left = leftScript.get(); left && left->object().activeSelf())
    SetChapter(selectedChapterId - 1, left, false);
  // A clear can open the next chapter.
  if (BaseTable::HasStages(selectedChapterId + 1)) SetChapter(selectedChapterId + 1, rightScript.get(), false);
  // Hidden (a clear refreshes the lobby under the board), the pictures wait until it shows.
  for (auto& handle : stageItemList)
    if (StageItemScript* item = handle.get()) item->UpdateUI(!picturesReleased_);
}

void MainPanelScript::OnShow() {
  if (!picturesReleased_) return;
  // Must be cleared before the refresh, which reads it to decide whether pictures are shown.
  picturesReleased_ = false;
  UpdateStageItems();
}

void MainPanelScript::OnHide() {
  BasePanelScript::OnHide();
  ReleasePictures();
}

void MainPanelScript::ReleasePictures() {
  // Keeps later refreshes, such as the one after a clear, from bringing the pictures back while
  // the panel is hidden.
  picturesReleased_ = true;
  if (engine::Image* image = background.get()) image->sprite = nullptr;
  for (auto* card : {centerScript.get(), leftScript.get(), rightScript.get()})
    if (card) card->ReleasePictures();
  for (auto& handle : stageItemList)
    if (StageItemScript* item = handle.get()) item->ReleasePictures();
}

void MainPanelScript::DoOnClickLeft() {
  // The same three cards serve all chapters: they are refilled first, and the slide then only
  // moves the row.
  SetChapter(--selectedChapterId);
  SlideChapters(-1);
}

void MainPanelScript::DoOnClickRight() {
  SetChapter(++selectedChapterId);
  SlideChapters(1);
}

void MainPanelScript::SetChaptersHome(float x) {
  chaptersHomeX_ = x;
  chaptersHomeKnown_ = true;
  if (engine::SceneObject* row = goChapters.get()) {
    // A running slide still aims at the old home and would pull the row back there.
    engine::Engine::Current().tweens().KillAll(*row);
    row->transform().localPosition.x = x;
  }
}

void MainPanelScript::SlideChapters(int direction) {
  engine::SceneObject* row = goChapters.get();
  if (!row) return;
  // If no home was set, the first slide takes it from the row at rest. Reading it again later
  // could catch the row in the middle of a slide.
  if (!chaptersHomeKnown_) {
    chaptersHomeX_ = row->transform().localPosition.x;
    chaptersHomeKnown_ = true;
  }
  auto& tweens = engine::Engine::Current().tweens();
  // Quick paging starts each slide from home, so offsets do not add up. With reduced motion the
  // row simply stays there.
  tweens.KillAll(*row);
  row->transform().localPosition.x = chaptersHomeX_;
  if (PlayerSettings::ReduceMotion()) return;
  const float home = chaptersHomeX_, from = home + kPageSlidePixels * static_cast<float>(direction);
  row->transform().localPosition.x = from;
  tweens
      .Value(*row, from, home, kPageSlideSeconds,
             [](engine::SceneObject& target, float x) { target.transform().localPosition.x = x; })
      .SetEase(engine::Ease::OutCubic);
}

void MainPanelScript::DoOnClickStage(std::int32_t stageId) {
  // Set before ShowComing, which takes the start button's caption from it.
  selectedStageId = stageId;
  ShowComing();
  for (auto& handle : stageItemList)
    if (StageItemScript* item = handle.get()) item->stageId() == stageId ? item->Enabled() : item->Disabled();
}

void MainPanelScript::DoOnClickGameStart() {
  const auto pictures = ComingPictures::OfStage(selectedStageId);
  // While pictures are still coming, the tap only moves them forward in the queue and the game
  // does not start.
  if (ComingPictures::Of(pictures).coming) {
    ComingPictures::Hurry(pictures);
    return;
  }
  // Dropped before the start, so that OnFrame does not start the stage a second time.
  startWhenReady_ = false;
  // Shown before the game is set up: the handler for a dealt board ignores an Ingame panel that is
  // not active.
  if (MainSceneScript* hub = MainSceneScript::i()) hub->EnablePanel("Ingame");
  GameManager::i()->SetStageData(selectedStageId);
  GameManager::i()->GameInit();
}

void MainPanelScript::StartWhenReady(std::int32_t stageId) {
  DoOnClickStage(stageId);
  // The request is not tied to stageId: OnFrame starts the stage selected at that moment, once its
  // pictures are there.
  startWhenReady_ = true;
  ComingPictures::Hurry(ComingPictures::OfStage(stageId));
}

void MainPanelScript::ShowComing() {
  const auto stage = ComingPictures::Of(ComingPictures::OfStage(selectedStageId));
  if (engine::Label* caption = uiStartCaption.get())
    // One word, which fits the button beside its icon; how far it has come is on the stage list.
    caption->text = stage.coming ? "LOADING" : StartCaption(selectedStageId);
  // The note follows the chapter in view and the caption the selected stage, so a ready stage can
  // offer its start while the rest of the chapter is loading.
  const auto chapter = ComingPictures::Of(ComingPictures::OfChapter(selectedChapterId));
  if (engine::Label* note = uiDownload.get()) {
    note->object().SetActive(chapter.coming);
    if (chapter.coming) note->text = ComingPictures::Caption(chapter);
  }
}

void MainPanelScript::OnFrame() {
  const std::uint64_t arrivals = ComingPictures::Arrivals();
  // Nothing on its way and nothing new: the common case, and every frame on the desktop.
  if (arrivals == seenArrivals_ && !engine::Resources().packages().AnyComing()) return;
  if (arrivals != seenArrivals_) {
    // Counted as seen even while the pictures are released, since OnShow reads them all again.
    seenArrivals_ = arrivals;
    // What arrived is drawn: the cards and the items read their pictures again.
    if (!picturesReleased_) UpdateStageItems();
  }
  // Also runs without a new arrival, so the texts keep up while something is on its way.
  ShowComing();
  if (startWhenReady_ && !ComingPictures::Of(ComingPictures::OfStage(selectedStageId)).coming &&
      object().activeInHierarchy())
    DoOnClickGameStart();
}

// Toggles the named panel: an enabled one is disabled, and the other way round.
void MainPanelScript::CheckActivePanel(const std::string& panelname) {
  MainSceneScript* hub = MainSceneScript::i();
  if (!hub) return;
  if (hub->IsPanelEnabled(panelname))
    hub->DisablePanel(panelname);
  else
    hub->EnablePanel(panelname);
}
