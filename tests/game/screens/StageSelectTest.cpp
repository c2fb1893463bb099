/*
 * Runs the lobby's chapter and stage selection in a booted game, from the stage preselected at
 * opening to the board that start launches. Saved progress comes first, then the boot, then
 * leaving the board, because the lobby derives its chapter, selection and locks from the clears it
 * finds. Tests then page, tap or clear a stage and read the result back from the scene: item
 * scales, active flags, sprite names and texts. Chapters hold five stages each, so stage ids run
 * 1-5, 6-10 and so on. The last fixture swaps the stage table for one 400-stage chapter to test
 * the scrolling list, and must put the shipped table back afterwards.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/BaseTable.h"
#include "data/DataManager.h"
#include "data/PlayerSettings.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/UiSystem.h"
#include "frame/MainSceneScript.h"
#include "play/GameManager.h"
#include "screens/GameClearPanelScript.h"
#include "screens/IngamePanelScript.h"
#include "screens/MainPanelScript.h"
#include "support/BoardPlay.h"
#include "support/GameFixture.h"

namespace {

using engine::SceneObject;

// Gives the tests short ways to start a game with chosen progress and to read the lobby. The
// readers return ids and names instead of objects where they can, so a failed comparison prints
// something a person can follow.
class StageSelectTest : public testing_support::GameFixture {
 protected:
  // A fresh game for the next case of a table.
  void Restart(const std::vector<int>& cleared) {
    // Only prepares the next game: the running one is torn down and the new progress written, but
    // nothing is booted. The caller must go on to OpenLobby or Boot before it uses hub() or
    // lobby() again.
    TearDown();
    WriteProgress(cleared);
  }
  // Boots on a stage, then leaves the board for the lobby as the player would.
  void OpenLobby(int stage = 1) {
    // A boot lands on the board with the Ingame panel up. Turning that panel off is what brings
    // Main back, so the assertion below checks the hub's own return path and not a panel the test
    // switched on.
    Boot(stage);
    hub().DisablePanel("Ingame");
    ASSERT_TRUE(hub().IsPanelEnabled("Main"));
  }
  // Looked up anew on each call, so hub() and lobby() follow the current game after a Restart. A
  // reference kept from before a Restart would belong to the game that was torn down.
  MainSceneScript& hub() { return *MainSceneScript::i(); }
  MainPanelScript& lobby() { return *hub().mainPanelScript; }
  // Null when the stage is not among the items now listed, for example stage 6 while chapter 1 is
  // shown. Tests that tap or read an item assert on the result first where the stage might be
  // absent.
  StageItemScript* Item(int stageId) {
    for (auto& handle : lobby().stageItemList)
      if (StageItemScript* item = handle.get(); item && item->stageId() == stageId) return item;
    return nullptr;
  }
  // An emptied handle is reported as -1 instead of being skipped, so an item that was destroyed
  // but left in the list spoils the comparison and is noticed.
  std::vector<int> ListedIds() {
    std::vector<int> ids;
    for (auto& handle : lobby().stageItemList) ids.push_back(handle ? handle->stageId() : -1);
    return ids;
  }
  // Finds the selection by its look, independent of selectedStageId. A selected item is scaled to
  // 1.1, so a limit of 1.05 tells it from the rest without an exact float comparison.
  std::vector<int> HighlightedIds() {
    std::vector<int> ids;
    for (auto& handle : lobby().stageItemList)
      if (handle && handle->transform().localScale.x > 1.05f) ids.push_back(handle->stageId());
    return ids;
  }
  // Reads the object's own flag and not that of its parents, so a lock or clear mark can be
  // checked while the whole lobby is hidden under the board. A null object counts as not shown.
  static bool Shown(const SceneObject* object) { return object && object->activeSelf(); }
  template <class T>
  static bool Shown(const engine::Handle<T>& component) {
    return component && component->object().activeSelf();
  }
  static std::string SpriteOf(const engine::Handle<engine::Image>& image) {
    return image && image->sprite ? image->sprite->name : "<none>";
  }
  // Gives "[1,2,3]", and "[]" for no ids. The size test is false only while the text is the bare
  // bracket, which keeps a comma from the front of the first id.
  static std::string Ids(const std::vector<int>& ids) {
    std::string out = "[";
    for (int id : ids) out += (out.size() > 1 ? "," : "") + std::to_string(id);
    return out + "]";
  }
  // The qualified name is needed: inside the class, plain ClearBoard would find this member and
  // not the helper in testing_support.
  void ClearBoard() { testing_support::ClearBoard(*engine_); }
};

// Needs no game, since both functions are static. Two digits are the least width and not a fixed
// one: 3 becomes "03", 12 stays as it is, and 105 must keep all three digits.
TEST(StageSelectNames, BackgroundPathsPadToTwoDigitsWhileTitlesDoNot) {
  struct Case {
    int chapter;
    const char* background;
    const char* title;
  };
  const Case cases[] = {
      {1, "Images/backgrounds/background_01", "CHAPTER 1"},      {3, "Images/backgrounds/background_03", "CHAPTER 3"},
      {9, "Images/backgrounds/background_09", "CHAPTER 9"},      {12, "Images/backgrounds/background_12", "CHAPTER 12"},
      {105, "Images/backgrounds/background_105", "CHAPTER 105"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MainPanelScript::BackgroundPath(c.chapter), c.background)
        << "chapter " << c.chapter << ": expected " << c.background << ", got "
        << MainPanelScript::BackgroundPath(c.chapter);
    EXPECT_EQ(MainPanelScript::ChapterTitle(c.chapter), c.title)
        << "chapter " << c.chapter << ": expected " << c.title << ", got " << MainPanelScript::ChapterTitle(c.chapter);
  }
}

// The last cleared stage fixes the chapter, and the stage after it is selected if it is in the
// same chapter. With 1 to 7 cleared, 7 lies in chapter 2 and 8 follows it there. With 1 to 5
// cleared, 6 would be in chapter 2, so the lobby stays on 5.
TEST_F(StageSelectTest, TheLobbyOpensOnTheChapterOfTheLastClearAndSelectsTheStageAfterIt) {
  struct Case {
    std::vector<int> cleared;
    int chapter;
    int selected;
  };
  const Case cases[] = {
      {{}, 1, 1},               // first run: stage 1
      {{1, 2}, 1, 3},           // the next stage of the chapter
      {{1, 2, 3, 4, 5}, 1, 5},  // a finished chapter keeps its last stage
      {{1, 2, 3, 4, 5, 6, 7}, 2, 8},
      {{1, 3}, 1, 4},  // the last cleared in table order
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 3, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("cleared " + Ids(c.cleared));
    Restart(c.cleared);
    OpenLobby(c.selected);
    EXPECT_EQ(lobby().selectedChapterId, c.chapter)
        << "expected chapter " << c.chapter << ", got " << lobby().selectedChapterId;
    EXPECT_EQ(lobby().selectedStageId, c.selected)
        << "expected stage " << c.selected << ", got " << lobby().selectedStageId;
    // Compares the full list, so a second highlighted item fails as surely as a missing one.
    EXPECT_EQ(Ids(HighlightedIds()), Ids({c.selected}));
    EXPECT_EQ(lobby().uiTitle->text, MainPanelScript::ChapterTitle(c.chapter));
    ASSERT_TRUE(Item(c.selected));
    EXPECT_FALSE(Shown(Item(c.selected)->goLock.get())) << "the preselected stage is playable";
  }
}

// Walks the chapters 1 to 8 and back to 1 in one lobby, so each chapter but the last is reached
// from both sides where it has two. Leftovers of the chapter shown before would turn up in the
// list, the child count or the arrows.
TEST_F(StageSelectTest, NeighbourCardsAndTheirArrowsShowOnlyWhereAChapterExists) {
  ClearedUpTo(2);
  OpenLobby();
  struct Case {
    int chapter;
    bool left;
    bool right;
    std::vector<int> listed;
  };
  // Paging right through every chapter to the last, then back to the first.
  constexpr int kChapters = 8;
  std::vector<Case> cases;
  // Works out what a chapter should show. Chapter 3 lists (3 - 1) * 5 + 1 to + 5, that is 11 to
  // 15, and has both neighbours; chapter 1 has no left card and chapter 8 no right one.
  auto at = [&](int chapter) {
    std::vector<int> listed;
    for (int n = 1; n <= 5; ++n) listed.push_back((chapter - 1) * 5 + n);
    cases.push_back({chapter, chapter > 1, chapter < kChapters, listed});
  };
  for (int chapter = 1; chapter <= kChapters; ++chapter) at(chapter);
  // Starts one below the last chapter because the loop above has just ended on it. Neighbouring
  // cases are therefore one page apart, which the single click per case below relies on.
  for (int chapter = kChapters - 1; chapter >= 1; --chapter) at(chapter);
  // The lobby opens on chapter 1 with two stages cleared, so the first case needs no click and
  // checks the state at opening.
  int shown = 1;
  for (const Case& c : cases) {
    if (c.chapter > shown) lobby().DoOnClickRight();
    if (c.chapter < shown) lobby().DoOnClickLeft();
    shown = c.chapter;
    SCOPED_TRACE("chapter " + std::to_string(c.chapter));
    EXPECT_EQ(lobby().selectedChapterId, c.chapter);
    EXPECT_EQ(Shown(lobby().leftScript), c.left) << "left card: expected " << c.left;
    EXPECT_EQ(Shown(lobby().rightScript), c.right) << "right card: expected " << c.right;
    // The arrows are children of the cards and have no rule of their own. They are tested with
    // activeInHierarchy below, since an arrow's own flag may stay set while its hidden card takes
    // it off the screen.
    SceneObject* leftArrow = lobby().leftScript->object().FindChild("Arrow");
    SceneObject* rightArrow = lobby().rightScript->object().FindChild("Arrow");
    ASSERT_TRUE(leftArrow && rightArrow);
    EXPECT_EQ(leftArrow->activeInHierarchy(), c.left) << "the left arrow must go with its card";
    EXPECT_EQ(rightArrow->activeInHierarchy(), c.right) << "the right arrow must go with its card";
    EXPECT_EQ(Ids(ListedIds()), Ids(c.listed));
    // No frame runs between the click and this count, so the old items must have left the
    // container by the time the click returns, not at some later clean-up.
    EXPECT_EQ(lobby().goChildContents->childCount(), static_cast<int>(c.listed.size()))
        << "a rebuild must leave only the new chapter's items";
    EXPECT_EQ(SpriteOf(lobby().background), "background_0" + std::to_string(c.chapter));
  }
  // A rebuild empties the container. A template inside it would be lost with the old items, and
  // the next page would have nothing to copy from.
  EXPECT_NE(lobby().stageItem->object().parent(), lobby().goChildContents.get())
      << "the template must lie outside the emptied container";
  EXPECT_FALSE(lobby().stageItem->object().activeSelf()) << "the template itself is never shown";
}

// Presses the real buttons where the test above calls the handlers, so it covers the link from
// each arrow to its direction of paging.
TEST_F(StageSelectTest, TheArrowButtonsPageTheChapters) {
  ClearedUpTo(2);
  OpenLobby();
  lobby().rightScript->object().FindChild("Arrow")->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(lobby().selectedChapterId, 2);
  EXPECT_EQ(lobby().uiTitle->text, "CHAPTER 2");
  lobby().leftScript->object().FindChild("Arrow")->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(lobby().selectedChapterId, 1);
}

TEST_F(StageSelectTest, PagingSlidesTheChapterCardsInFromTheSidePagedTo) {
  ClearedUpTo(5);
  OpenLobby();
  engine::SceneObject& row = *lobby().goChapters;
  // Taken before the first page turn, while the row is at rest. Every later position is judged
  // against it.
  const float home = row.transform().localPosition.x;
  lobby().DoOnClickRight();
  EXPECT_GT(row.transform().localPosition.x, home + 50) << "paging forward, the cards come from the right";
  float last = row.transform().localPosition.x;
  // An equal position is allowed, since the row may already have arrived; a step back to the right
  // is not.
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    EXPECT_LE(row.transform().localPosition.x, last) << "they only move towards their place";
    last = row.transform().localPosition.x;
  }
  Wait(MainPanelScript::kPageSlideSeconds);
  EXPECT_FLOAT_EQ(row.transform().localPosition.x, home);
  // The second page turn comes before any frame has run, while the row is still displaced to the
  // left. If a slide took its end point from where the row stands at that moment, the cards would
  // come to rest off their place.
  lobby().DoOnClickLeft();
  EXPECT_LT(row.transform().localPosition.x, home - 50) << "paging back, from the left";
  lobby().DoOnClickRight();
  Wait(MainPanelScript::kPageSlideSeconds);
  EXPECT_FLOAT_EQ(row.transform().localPosition.x, home) << "a page cut short by the next still ends in place";
}

// Expected texts come from the chapter table, so edits to the data do not break the loop. The name
// line joins name and age as "name(age)".
TEST_F(StageSelectTest, TheHeaderShowsTheChaptersTexts) {
  ClearedUpTo(2);
  OpenLobby();
  for (int chapter : {1, 2, 3}) {
    if (chapter > 1) lobby().DoOnClickRight();
    const auto& record = BaseTable::Chapter::GetDictionary().at(chapter);
    EXPECT_EQ(lobby().uiTitle->text, "CHAPTER " + std::to_string(chapter));
    EXPECT_EQ(lobby().uiDescription->text, record->description);
    EXPECT_EQ(lobby().uiComment->text, record->comment);
    EXPECT_EQ(lobby().centerScript->uiCharacterName->text, record->name + "(" + std::to_string(record->age) + ")");
    EXPECT_EQ(lobby().centerScript->uiDescription->text, record->job);
  }
  // The loop ends on chapter 3, so that chapter's card is still shown. A written-out text also
  // pins the loaded data, which the comparisons in the loop take from the same table as the lobby.
  EXPECT_EQ(lobby().centerScript->uiCharacterName->text, "Lyra Quill(27)");
  ASSERT_TRUE(lobby().background->material);
}

// Shown chapter and selected stage are separate. With stages 1 to 5 cleared, chapter 2 has no
// clear, so paging to it changes selectedChapterId alone; stage 5 has no item there to highlight,
// yet start must still play it.
TEST_F(StageSelectTest, AChapterWithoutAClearKeepsTheSelectionAndStartPlaysIt) {
  ClearedUpTo(5);
  OpenLobby();
  ASSERT_EQ(lobby().selectedStageId, 5);
  lobby().DoOnClickRight();
  EXPECT_EQ(lobby().selectedStageId, 5) << "chapter 2 has no clear: the selection stays in chapter 1";
  EXPECT_EQ(Ids(HighlightedIds()), "[]") << "nothing of chapter 2 is selected";
  lobby().DoOnClickGameStart();
  EXPECT_TRUE(hub().IsPanelEnabled("Ingame"));
  EXPECT_FALSE(hub().IsPanelEnabled("Main"));
  ASSERT_TRUE(GameManager::i()->stageData);
  EXPECT_EQ(GameManager::i()->stageData->id, 5) << "start plays the kept selection";
}

// The cases share one lobby, and each starts from the selection the one before left. Stage 3 is
// preselected; 4 and 5 are locked and leave it there, 1 takes it, a second tap on 4 leaves it on
// 1, then 2 and 3 take it in turn.
TEST_F(StageSelectTest, TappingAStageMovesTheHighlightUnlessItIsLocked) {
  ClearedUpTo(2);
  OpenLobby();
  struct Case {
    int tapped;
    int selected;  // afterwards
  };
  const Case cases[] = {{4, 3}, {5, 3}, {1, 1}, {4, 1}, {2, 2}, {3, 3}};
  for (const Case& c : cases) {
    StageItemScript* item = Item(c.tapped);
    ASSERT_TRUE(item);
    item->object().GetComponent<engine::Button>()->Click();
    EXPECT_EQ(lobby().selectedStageId, c.selected)
        << "tapping " << c.tapped << ": expected selection " << c.selected << ", got " << lobby().selectedStageId;
    EXPECT_EQ(Ids(HighlightedIds()), Ids({c.selected})) << "after tapping " << c.tapped;
    EXPECT_FLOAT_EQ(Item(c.selected)->transform().localScale.y, 1.1f);
    // Goes through all the items, so a ring left behind on the stage selected before fails too.
    // Ring, scale and caption are separate signs of one selection and must move together.
    for (auto& handle : lobby().stageItemList)
      EXPECT_EQ(Shown(handle->goSelected.get()), handle->stageId() == c.selected)
          << "the ring marks the selected stage alone; stage " << handle->stageId() << " after tapping " << c.tapped;
    EXPECT_EQ(lobby().uiStartCaption->text, "START 1-" + std::to_string(c.selected));
  }
}

// Stages 1 and 2 are cleared, so 3 is playable while 4 waits for 3 and 5 waits for 4. The toast
// names the stage directly before the tapped one, even when, as for 5, that stage is locked
// itself.
TEST_F(StageSelectTest, ALockedStageAnswersATapWithAShakeAndAToastNamingTheStageThatUnlocksIt) {
  struct Case {
    int tapped;
    bool reduceMotion;
    const char* toast;  // none: the tap selects the stage
  };
  const Case cases[] = {{4, false, "Clear stage 1-3 first"},
                        {5, false, "Clear stage 1-4 first"},
                        {5, true, "Clear stage 1-4 first"},
                        {3, false, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.tapped) + (c.reduceMotion ? " with reduced motion" : ""));
    Restart({1, 2});
    // Written after Restart, which ends the game before, and ahead of the boot in OpenLobby.
    engine_->prefs().SetInt(PlayerSettings::kReduceMotionKey, c.reduceMotion ? 1 : 0);
    OpenLobby();
    Frames(1);
    auto& toast = *hub().toastScript;
    // Closed first, so that a toast found active after the tap can only have come from the tap.
    toast.Close();
    StageItemScript* item = Item(c.tapped);
    ASSERT_TRUE(item);
    const float home = item->transform().localPosition.x;
    const engine::Vec2 at = item->object().WorldRect().Center();
    // Down and up at one point pass through the UI system as a finger would, so the locked item
    // must really receive the tap. Click() on the button would skip that part.
    engine_->ui().Inject({engine::InputKind::PointerDown, at});
    engine_->ui().Inject({engine::InputKind::PointerUp, at});
    // Keeps the largest distance from home to either side over 30 frames. A shake ends where it
    // began, so the final position alone could not show that there was one.
    float farthest = 0;
    for (int f = 0; f < 30; ++f) {
      Frames(1);
      farthest = std::max(farthest, std::fabs(item->transform().localPosition.x - home));
    }
    EXPECT_FLOAT_EQ(item->transform().localPosition.x, home) << "expected the item back in its place";
    EXPECT_FALSE(item->shaking());
    // The playable stage is the counter-case: selected by the same tap, with no toast and not a
    // pixel of movement.
    if (!c.toast) {
      EXPECT_FALSE(toast.object().activeSelf()) << "expected no toast for a playable stage";
      EXPECT_EQ(farthest, 0.f);
      EXPECT_EQ(lobby().selectedStageId, c.tapped);
      continue;
    }
    EXPECT_EQ(lobby().selectedStageId, 3) << "expected the selection kept";
    ASSERT_TRUE(toast.object().activeSelf()) << "expected a toast";
    EXPECT_EQ(toast.uiMessage->text, c.toast);
    if (c.reduceMotion)
      EXPECT_EQ(farthest, 0.f) << "expected no shake with reduced motion, got " << farthest << " px";
    else
      EXPECT_GT(farthest, 4.f) << "expected a shake, got " << farthest << " px";
  }
}

// The caption follows the selected stage and not the chapter on screen, so it still says 1-5 over
// chapter 2. Tiles show the number within the chapter, which is not the id from chapter 2 onwards.
TEST_F(StageSelectTest, StartNamesItsStageWhicheverChapterIsShownAndTilesShowTheirNumbers) {
  ClearedUpTo(5);
  OpenLobby();
  EXPECT_EQ(lobby().uiStartCaption->text, "START 1-5");
  for (auto& handle : lobby().stageItemList)
    EXPECT_EQ(handle->uiNumber->text, std::to_string(handle->stageData->number));
  lobby().DoOnClickRight();
  EXPECT_EQ(lobby().uiStartCaption->text, "START 1-5") << "a chapter without a playable stage keeps naming 1-5";
  EXPECT_EQ(MainPanelScript::StartCaption(999999), "START") << "an unknown stage is not named";
}

// With 1, 2 and 4 cleared, each lock depends on the stage just before and not on the highest
// clear. Stage 3 is open through 2, and its gap does not hold back 5. A cleared stage shows its
// picture, an uncleared one its silhouette, whether or not it is locked.
TEST_F(StageSelectTest, StageItemsShowTheirClearedPlayableAndLockedStates) {
  WriteProgress({1, 2, 4});
  OpenLobby(5);
  struct Case {
    int stage;
    bool picture;
    bool silhouette;
    bool clearMark;
    bool lock;
  };
  const Case cases[] = {
      {1, true, false, true, false}, {2, true, false, true, false},  {3, false, true, false, false},
      {4, true, false, true, false}, {5, false, true, false, false},  // 4 is cleared, so 5 is open
  };
  for (const Case& c : cases) {
    StageItemScript* item = Item(c.stage);
    ASSERT_TRUE(item) << "no item for stage " << c.stage;
    SCOPED_TRACE("stage " + std::to_string(c.stage));
    EXPECT_EQ(Shown(item->goIllustParent.get()), c.picture);
    EXPECT_EQ(Shown(item->uiSilhouette), c.silhouette);
    EXPECT_EQ(Shown(item->goClear.get()), c.clearMark);
    EXPECT_EQ(Shown(item->goLock.get()), c.lock);
    // Only the picture shown is decoded; the other holds none. The silhouette is the designer's
    // Images/Illust/<filename>_lock, not the thumbnail's.
    const std::string illust = "illust_10" + std::to_string(c.stage);
    EXPECT_EQ(SpriteOf(item->uiThumbnail), c.picture ? "thumbnail_" + illust : "<none>");
    EXPECT_EQ(SpriteOf(item->uiSilhouette), c.silhouette ? illust + "_lock" : "<none>");
  }
  // Chapter 1 has no locked stage with this progress, so the locked state is checked here: neither
  // 5 nor 6 is cleared.
  lobby().DoOnClickRight();
  EXPECT_TRUE(Shown(Item(6)->goLock.get())) << "stage 6 waits for stage 5 of the previous chapter";
  EXPECT_TRUE(Shown(Item(7)->goLock.get())) << "stage 7 waits for stage 6";
}

// Two rules meet on a card. The picture is that of the highest cleared stage of the chapter, but
// it is shown only once the chapter's first stage is cleared. With 7 alone cleared, chapter 2
// keeps its silhouette; with 1 to 7 cleared it shows 202, the picture of stage 7.
TEST_F(StageSelectTest, ChapterCardsShowTheHighestClearOrTheSilhouette) {
  struct Case {
    std::vector<int> cleared;
    int chapter;
    bool picture;
    const char* thumbnail;
  };
  const Case cases[] = {
      {{}, 1, true, "thumbnail_illust_101"},  // the first chapter never hides
      {{}, 2, false, "thumbnail_illust_201"},
      {{}, 3, false, "thumbnail_illust_301"},
      {{1, 2, 3, 4, 5, 6, 7}, 1, true, "thumbnail_illust_105"},
      {{1, 2, 3, 4, 5, 6, 7}, 2, true, "thumbnail_illust_202"},
      {{1, 2, 3, 4, 5, 6, 7}, 3, false, "thumbnail_illust_301"},
      {{7}, 2, false, "thumbnail_illust_202"},  // the first stage is what unveils the card
      {{6}, 2, true, "thumbnail_illust_201"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("cleared " + Ids(c.cleared) + ", chapter " + std::to_string(c.chapter));
    Restart(c.cleared);
    Boot(1);
    ChapterItemScript& card = *lobby().centerScript;
    // Setup puts any chapter on the centre card, so the cases need no paging. The thumbnail column
    // is compared only where the picture is expected.
    card.Setup(c.chapter);
    EXPECT_EQ(Shown(card.uiThumbnail), c.picture) << "picture shown: expected " << c.picture;
    EXPECT_EQ(Shown(card.uiSilhouette), !c.picture) << "silhouette shown: expected " << !c.picture;
    // Only the picture shown is decoded; the other holds none.
    EXPECT_EQ(SpriteOf(card.uiThumbnail), c.picture ? c.thumbnail : "<none>");
    EXPECT_EQ(SpriteOf(card.uiSilhouette),
              c.picture ? "<none>" : "thumbnail_chapter_0" + std::to_string(c.chapter) + "_lock");
  }
}

// Boots on stage 3 and stays on the board, so the clear reaches the lobby while it is hidden.
// Marks and locks must be right at once, but pictures are read only when the lobby is shown again.
TEST_F(StageSelectTest, AClearRefreshesTheLobbyInPlaceAndKeepsTheHighlight) {
  ClearedUpTo(2);
  Boot(3);
  // Addresses are compared, not contents: a rebuilt list would hold equal stage ids in new
  // objects.
  std::vector<StageItemScript*> before;
  for (auto& handle : lobby().stageItemList) before.push_back(handle.get());
  ASSERT_TRUE(Shown(Item(4)->goLock.get()));
  // Moves the selection off the stage being played, so that a refresh which selected the played or
  // the newly opened stage would be seen.
  lobby().DoOnClickStage(1);
  ClearBoard();
  // Gives the clear time to reach the result panel. The assertion below stops the test if it did
  // not, since all the later checks depend on stage 3 being cleared.
  Wait(0.8f);
  ASSERT_TRUE(hub().ingamePanelScript->gameClearPanelScript->object().activeSelf()) << "stage 3 was not cleared";
  std::vector<StageItemScript*> after;
  for (auto& handle : lobby().stageItemList) after.push_back(handle.get());
  EXPECT_EQ(after, before) << "the list must be refreshed, not rebuilt";
  EXPECT_TRUE(Shown(Item(3)->goClear.get())) << "stage 3 shows its cleared mark";
  EXPECT_TRUE(Shown(Item(3)->goIllustParent.get()));
  EXPECT_EQ(SpriteOf(Item(3)->uiThumbnail), "<none>") << "the hidden lobby reads no picture";
  EXPECT_FALSE(Shown(Item(4)->goLock.get())) << "stage 4 is unlocked";
  EXPECT_TRUE(Shown(Item(5)->goLock.get()));
  EXPECT_EQ(lobby().selectedStageId, 1) << "the selection does not move";
  EXPECT_EQ(Ids(HighlightedIds()), "[1]");

  hub().DisablePanel("Ingame");
  ASSERT_TRUE(hub().IsPanelEnabled("Main"));
  EXPECT_EQ(SpriteOf(Item(3)->uiThumbnail), "thumbnail_illust_103") << "the cleared stage's picture is read on return";
  EXPECT_EQ(SpriteOf(Item(3)->uiSilhouette), "<none>") << "and its silhouette let go";
  EXPECT_EQ(SpriteOf(lobby().centerScript->uiThumbnail), "thumbnail_illust_103") << "the centre card follows the clear";
}

// The lobby lives on under the board: hidden, it holds none of its pictures, and they are all
// back, as they were, before it is drawn again.
TEST_F(StageSelectTest, TheHiddenLobbyHoldsNoPicturesAndHasThemBackWhenShown) {
  ClearedUpTo(5);
  OpenLobby(3);
  // Collects the names in a fixed order, background first, then the centre and right cards, then
  // the stages, so that two calls compare position by position. The left card is left out because
  // chapter 1 has no neighbour there.
  auto pictures = [&] {
    std::vector<std::string> names{SpriteOf(lobby().background)};
    for (ChapterItemScript* card : {lobby().centerScript.get(), lobby().rightScript.get()})
      names.insert(names.end(), {SpriteOf(card->uiThumbnail), SpriteOf(card->uiSilhouette)});
    for (auto& handle : lobby().stageItemList)
      names.insert(names.end(), {SpriteOf(handle->uiThumbnail), SpriteOf(handle->uiSilhouette)});
    return names;
  };
  const std::vector<std::string> shown = pictures();
  ASSERT_EQ(shown[0], "background_01");
  ASSERT_GE(std::count_if(shown.begin(), shown.end(), [](const std::string& n) { return n != "<none>"; }), 5)
      << "expected the cards' and the stages' pictures shown";

  hub().EnablePanel("Ingame");
  for (const std::string& name : pictures()) EXPECT_EQ(name, "<none>") << "expected every picture let go";

  hub().DisablePanel("Ingame");
  EXPECT_EQ(pictures(), shown);
}

// Writes the clear straight into the user data and refreshes by hand, without a board. Stage 6
// opens chapter 2's card on the right, while shown chapter and selection stay, although a freshly
// opened lobby would follow the last clear.
TEST_F(StageSelectTest, ARefreshAlsoUnveilsTheNextChaptersCard) {
  ClearedUpTo(5);
  OpenLobby();
  ASSERT_FALSE(Shown(lobby().rightScript->uiThumbnail));
  DataManager::i()->userData()->StageClear(6, 1);
  lobby().UpdateStageItems();
  EXPECT_TRUE(Shown(lobby().rightScript->uiThumbnail)) << "chapter 2's first stage is cleared";
  EXPECT_EQ(SpriteOf(lobby().rightScript->uiThumbnail), "thumbnail_illust_201");
  EXPECT_EQ(lobby().selectedChapterId, 1);
  EXPECT_EQ(lobby().selectedStageId, 5);
}

TEST_F(StageSelectTest, ShopGalleryAndSettingsButtonsToggleTheirPanels) {
  ClearedUpTo(2);
  OpenLobby();
  struct Case {
    const char* button;
    const char* key;
    // A pointer to the handler, so that the table can name the button and the method that belong
    // together. The button is clicked to open the panel and the method called to close it, which
    // shows that both lead to the same toggle.
    void (MainPanelScript::*toggle)();
  };
  const Case cases[] = {
      {"Bottom/Shop", "Shop", &MainPanelScript::DoOnClickShop},
      {"Bottom/Gallery", "Gallery", &MainPanelScript::DoOnClickGallery},
      {"Header/Setting", "Setting", &MainPanelScript::DoOnClickSetting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    SceneObject* button = lobby().object().Find(c.button);
    ASSERT_TRUE(button && button->GetComponent<engine::Button>()) << "no button at " << c.button;
    button->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(hub().IsPanelEnabled(c.key)) << "the first tap opens " << c.key;
    EXPECT_FALSE(hub().IsPanelEnabled("Main"));
    (lobby().*c.toggle)();
    EXPECT_FALSE(hub().IsPanelEnabled(c.key)) << "the second tap closes " << c.key;
    EXPECT_TRUE(hub().IsPanelEnabled("Main")) << "the lobby comes back";
  }
}

// A chapter as long as a generated table may make it: the list keeps items for the stages in
// view, and follows the wheel to its end.
class LongChapterTest : public StageSelectTest {
 protected:
  // Far more stages than fit in the list, so one item per stage would be plainly visible in the
  // item count.
  static constexpr int kStages = 400;
  // The stage table outlives the fixture, so the shipped one must be loaded again or later tests
  // would see 400 stages in chapter 1. It is done before the base class tears the engine down, and
  // skipped if the table was never replaced.
  void TearDown() override {
    if (engine_ && replaced_) BaseTable::Stage::Load(true);
    StageSelectTest::TearDown();
  }
  // Every stage in chapter 1, each like the shipped stage 1, each opened by the one before.
  void OpenLongChapter() {
    WriteProgress({1, 2, 3});
    OpenLobby(1);
    // The table is stored by column: each "name:type" heading holds an array with one text per
    // stage, so all the arrays must end up equally long.
    nlohmann::ordered_json table = nlohmann::ordered_json::object();
    for (const char* h : {"id:int", "groupId:int", "illustId:int", "number:int", "level:int", "scores:list<int>",
                          "rewards:list<int>", "cardGroupId:int", "time:int", "lookTime:int", "prevStageId:int"})
      table[h] = nlohmann::ordered_json::array();
    for (int i = 1; i <= kStages; ++i) {
      // The first entry names std::pair to give the list its element type, which the braced
      // entries after it take on. Row 6 gets illustration 100 + 5 % 5 + 1 = 101, so the five
      // pictures repeat, and row 1 gets 0 as its previous stage.
      for (auto [h, v] : {std::pair{"id:int", std::to_string(i)},
                          {"groupId:int", std::string("1")},
                          {"illustId:int", std::to_string(100 + (i - 1) % 5 + 1)},
                          {"number:int", std::to_string(i)},
                          {"level:int", std::string("1")},
                          {"scores:list<int>", std::string("[100,200,300]")},
                          {"rewards:list<int>", std::string("[1]")},
                          {"cardGroupId:int", std::string("1")},
                          {"time:int", std::string("40")},
                          {"lookTime:int", std::string("3")},
                          {"prevStageId:int", std::to_string(i - 1)}})
        table[h].push_back(v);
    }
    // Set before the load, so that TearDown restores the shipped table even if the assertion below
    // leaves this function early.
    replaced_ = true;
    auto [list, map] = BaseTable::Stage::CommonLoad({{"Stage", table}}, true);
    ASSERT_EQ(list.size(), static_cast<std::size_t>(kStages)) << "the test table was rejected";
    // The lobby was built from the shipped table when the game booted; it takes up the new one
    // only when it is set up again.
    lobby().Init();
  }
  engine::RectF ListRect() { return engine_->scenes().FindPath("Canvas/Main/Stages/StageList")->WorldRect(); }
  // The pointer is placed over the middle of the list so that the list receives the scroll.
  // Positive notches move towards the last stage, negative ones back to the first.
  void Wheel(float notches) {
    engine_->ui().Inject(engine::InputEvent::Scroll(ListRect().Center(), {0, notches}));
    Frames(1);
  }
  // Narrower than ListedIds: the list also keeps items beyond its edges, and those have no width
  // in common with the list's rectangle. An item that only touches the edge is not counted either.
  std::vector<int> IdsInView() {
    std::vector<int> ids;
    for (auto& handle : lobby().stageItemList)
      if (handle && handle->object().WorldRect().Intersect(ListRect()).w > 0) ids.push_back(handle->stageId());
    return ids;
  }
  bool replaced_ = false;
};

TEST_F(LongChapterTest, TheListHoldsTheStagesInViewAndFollowsTheWheelToTheEnd) {
  OpenLongChapter();
  constexpr std::size_t kMostItems = 12;  // five or six in view, a margin each side, the two ends
  EXPECT_LE(lobby().stageItemList.size(), kMostItems) << "expected items for the stages in view only";
  // The first eight characters cover stages 1 to 4 and leave open whether a fifth or sixth is
  // partly in view.
  EXPECT_EQ(Ids(IdsInView()).substr(0, 8), "[1,2,3,4") << "the chapter starts at its first stage";
  EXPECT_EQ(lobby().selectedStageId, 4) << "the stage after the last clear is selected";
  EXPECT_EQ(Ids(HighlightedIds()), "[4]");
  const std::vector<int> listed = ListedIds();
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end())) << "in stage order: " << Ids(listed);

  // 500 notches in all, and stage 400 must still be in view at the end, so scrolling on must not
  // carry the list past its last stage.
  for (int frame = 0; frame < 50; ++frame) Wheel(10);
  const std::vector<int> shown = IdsInView();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), kStages) << "the wheel reaches the chapter's last stage";
  EXPECT_LE(lobby().stageItemList.size(), kMostItems);
  // Items are reused for other stages as the list moves, so a tile could keep the number of the
  // stage it showed before.
  for (auto& handle : lobby().stageItemList)
    EXPECT_EQ(handle->uiNumber->text, std::to_string(handle->stageData->number)) << "a recycled tile shows its own";
  EXPECT_EQ(Ids(HighlightedIds()), "[]") << "the selected stage is out of view, and no other tile took its ring";

  for (int frame = 0; frame < 50; ++frame) Wheel(-10);
  EXPECT_EQ(Ids(HighlightedIds()), "[4]") << "back at the start, the selected tile has its ring again";
}

}  // namespace
