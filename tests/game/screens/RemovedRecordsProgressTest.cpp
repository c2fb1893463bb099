/*
 * Starts the game over hand-written progress texts and compares what the lobby, the gallery and
 * the store hold before and after one stage is cleared. Each case runs in a fixed order: the text
 * goes into the preferences, the game boots and reads it, the lobby's choices are checked, then a
 * clear makes the game save. Stored texts are compared as whole strings, so the order of keys and
 * list entries counts as much as their values. The last test skips play and asks the loaded
 * progress object directly.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/DataManager.h"
#include "engine/core/ui/Widgets.h"
#include "frame/MainSceneScript.h"
#include "play/GameManager.h"
#include "screens/GalleryPanelScript.h"
#include "screens/MainPanelScript.h"
#include "support/GameFixture.h"

// Stored progress may name stages, illustrations, items or shop entries that a table update
// removed. The game starts and plays as if they were not there, and keeps them in the stored
// text, so that nothing the player earned is lost should the records come back.
namespace {

class RemovedRecordsProgressTest : public testing_support::GameFixture {
 protected:
  // A fresh game over `stored`, started through the title as a player does.
  void StartWith(const std::string& stored) {
    // One test walks through several stored texts, so the running game is ended by hand before the
    // next one starts.
    TearDown();
    StartEngine();
    // The store is emptied and filled before the boot, since the game reads its progress while
    // starting.
    engine_->prefs().DeleteAll();
    engine_->prefs().SetString("user-data", stored);
    BootThroughTitle();
  }
  std::string Stored() { return engine_->prefs().GetString("user-data", "<absent>"); }
  MainSceneScript& hub() { return *MainSceneScript::i(); }
  MainPanelScript& lobby() { return *hub().mainPanelScript; }
  std::string GalleryCount() {
    hub().EnablePanel("Gallery");
    Frames(1);
    GalleryPanelScript* gallery = hub().galleryPanelScript.get();
    // A missing panel or label yields a text no case expects, so the comparison fails instead of a
    // null being followed.
    std::string count = gallery && gallery->uiCount ? gallery->uiCount->text : "<no count>";
    hub().DisablePanel("Gallery");
    return count;
  }
  // Plays `stage` to a clear, which saves the progress.
  void ClearStage(int stage) {
    GameManager& gm = *GameManager::i();
    // After a first run the board is already open. Otherwise the lobby deals its own selected
    // stage: `stage` is not passed on, only checked against what was dealt.
    if (!hub().IsPanelEnabled("Ingame")) lobby().DoOnClickGameStart();
    // Stops as soon as cards and stage data are both there; after 120 frames it gives up and the
    // assertion below reports it.
    for (int i = 0; i < 120 && (gm.cardList.empty() || !gm.stageData); ++i) Frames(1);
    ASSERT_TRUE(gm.stageData && gm.stageData->id == stage) << "expected stage " << stage << " to be dealt";
    Wait(static_cast<float>(gm.stageData->lookTime) + 0.2f);
    gm.GameClear();
    Wait(1.5f);
  }
};

TEST_F(RemovedRecordsProgressTest, EntriesOfRemovedRecordsArePlayedAroundAndKeptWhenTheProgressIsSaved) {
  struct Case {
    const char* name;
    std::string stored;
    bool firstRun;  // no known stage is cleared: stage 1 is dealt at once, as on a first run
    // This and the next two fields are checked only when firstRun is false.
    int chapter;
    int selected;
    const char* galleryCount;
    std::string afterClear;  // the stored text once the selected stage is cleared
  };
  // New entries go to the end, unsorted. With 120, 60, 7 and 6 cleared, 7 is the highest known
  // stage, so 8 in chapter 2 is selected although 1 to 5 are open; clearing it appends "8":1 and
  // illustration 203.
  const Case cases[] = {
      {"a removed stage after the known ones",
       R"({"clearStageDataSet":{"1":1,"2":1,"99":1},"itemDataSet":{},"shopDataSet":{},"illustDataSet":[101,102]})",
       false, 1, 3, "2/40",
       R"({"clearStageDataSet":{"1":1,"2":1,"99":1,"3":1},"itemDataSet":{},"shopDataSet":{},"illustDataSet":[101,102,103]})"},
      {"removed stages first, known ones out of order",
       R"({"clearStageDataSet":{"120":1,"60":1,"7":1,"6":1},"itemDataSet":{},"shopDataSet":{},"illustDataSet":[]})",
       false, 2, 8, "0/40",
       R"({"clearStageDataSet":{"120":1,"60":1,"7":1,"6":1,"8":1},"itemDataSet":{},"shopDataSet":{},"illustDataSet":[203]})"},
      {"ids no table has: zero and below",
       R"({"clearStageDataSet":{"0":1,"-4":1,"3":1},"itemDataSet":{},"shopDataSet":{},"illustDataSet":[]})", false, 1,
       4, "0/40",
       R"({"clearStageDataSet":{"0":1,"-4":1,"3":1,"4":1},"itemDataSet":{},"shopDataSet":{},"illustDataSet":[104]})"},
      {"only removed stages",
       R"({"clearStageDataSet":{"99":1,"42":1},"itemDataSet":{},"shopDataSet":{},"illustDataSet":[]})", true, 1, 1,
       "0/40",
       R"({"clearStageDataSet":{"99":1,"42":1,"1":1},"itemDataSet":{},"shopDataSet":{},"illustDataSet":[101]})"},
      {"a removed illustration",
       R"({"clearStageDataSet":{"1":1},"itemDataSet":{},"shopDataSet":{},"illustDataSet":[999,101,-1]})", false, 1, 2,
       "1/40",
       R"({"clearStageDataSet":{"1":1,"2":1},"itemDataSet":{},"shopDataSet":{},"illustDataSet":[999,101,-1,102]})"},
      {"removed items and shop entries",
       R"({"clearStageDataSet":{"1":1},"itemDataSet":{"77":3,"1":2},"shopDataSet":{"55":2},"illustDataSet":[101]})",
       false, 1, 2, "1/40",
       R"({"clearStageDataSet":{"1":1,"2":1},"itemDataSet":{"77":3,"1":2},"shopDataSet":{"55":2},"illustDataSet":[101,102]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartWith(c.stored);
    // A fatal failure in a helper leaves only that helper, so the test has to stop itself here;
    // this also catches one from the previous case's ClearStage.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(DataManager::i()->lastCorruptBackupKey(), "") << "nothing is set aside: every entry was read";
    EXPECT_EQ(Stored(), c.stored) << "starting writes nothing";
    if (c.firstRun) {
      EXPECT_TRUE(hub().IsPanelEnabled("Ingame")) << "expected stage 1 dealt at once";
      ClearStage(1);
    } else {
      ASSERT_TRUE(hub().IsPanelEnabled("Main")) << "expected the lobby";
      EXPECT_EQ(lobby().selectedChapterId, c.chapter);
      EXPECT_EQ(lobby().selectedStageId, c.selected);
      EXPECT_EQ(GalleryCount(), c.galleryCount);
      ClearStage(c.selected);
    }
    EXPECT_EQ(Stored(), c.afterClear);
  }
}

TEST_F(RemovedRecordsProgressTest, TheHighestKnownClearIsTheLastStage) {
  // The highest known id, 4, stands between two removed ones and before a lower known one, so
  // neither the first nor the last entry gives the right answer.
  StartWith(R"({"clearStageDataSet":{"99":1,"4":1,"60":1,"2":1}})");
  const UserData& progress = *DataManager::i()->userData();
  EXPECT_EQ(progress.GetLastStageId(), 99) << "the stored form keeps every id";
  EXPECT_EQ(progress.GetLastKnownStageId(), 4);
  EXPECT_EQ(progress.GetStageClearData(99), 1);
}

}  // namespace
