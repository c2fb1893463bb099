/*
 * Uses the three items on a dealt board and checks their effect, their single use per showing and
 * their return after a retry. A test deals a stage, waits until the cards lie face down, then
 * calls Use, which goes through the rewarded ad before the reward arrives. Time is advanced by
 * hand with Wait and Frames, so the checks depend on exact delays. A second fixture offers no ad
 * at all, and the last test follows the button's look, shake and sound.
 */
#include <functional>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "frame/MainSceneScript.h"
#include "play/GameManager.h"
#include "play/ItemObject.h"
#include "screens/GameClearPanelScript.h"
#include "screens/GameOverPanelScript.h"
#include "screens/GamePausePanelScript.h"
#include "screens/IngamePanelScript.h"
#include "services/ADXManager.h"
#include "sound/SoundManager.h"
#include "support/GameFixture.h"
#include "support/StageLimits.h"

namespace {

class ItemTest : public testing_support::GameFixture {
 protected:
  // Set before the test body calls Boot, which is when the ads settings have to be in place.
  void SetUp() override { adsSettings_ = "reward=0.1"; }
  GameManager& gm() { return *GameManager::i(); }
  ItemObject& Item(const char* name) {
    return *engine_->scenes()
                .FindPath(std::string("Canvas/Ingame/UIContents/Items/") + name)
                ->GetComponent<ItemObject>();
  }
  // Waits 0.3 seconds beyond the preview so that the cards have finished turning face down and can
  // be selected.
  void DealAndWait(int stage) {
    Boot(stage);
    Wait(static_cast<float>(gm().stageData->lookTime) + 0.3f);
  }
  // Uses the item, lets the rewarded ad count down and closes it; the game holds still under
  // the ad, and the reward arrives in the first frame step after it.
  void Use(ItemObject& item) {
    item.DoOnClickThis();
    Wait(0.2f);
    // Without an ad on screen the game is not held and there is nothing to close, as when a used
    // item is tried again.
    if (engine_->application().held()) CloseFullScreenAd();
  }
  int FaceUp() {
    int n = 0;
    for (auto& c : gm().cardList)
      if (c->faceUp()) ++n;
    return n;
  }
};

TEST_F(ItemTest, ShowAllTurnsEveryCardUpForASecondAndKeepsTheHeldCard) {
  DealAndWait(1);
  CardObject* held = gm().cardList[0].get();
  held->DoOnClickCard();
  Wait(0.3f);
  Use(Item("ShowAll"));
  Wait(0.3f);
  EXPECT_EQ(FaceUp(), 12);
  EXPECT_EQ(gm().state, GAMESTATE::WAIT) << "the reward returns the game to WAIT";
  Wait(1);
  // The held card is turned down with the rest, so being selected and being face up are separate
  // here: the next check finds it still selected.
  EXPECT_EQ(FaceUp(), 0);
  EXPECT_EQ(gm().selectedCard[0].get(), held) << "the held card stays held";
  EXPECT_TRUE(Item("ShowAll").used());
  EXPECT_EQ(Item("ShowAll").curImage->color, engine::Color::Gray(0.5f));
  EXPECT_FALSE(Item("ShowAll").goAd->activeSelf());
}

TEST_F(ItemTest, RandomDeleteRemovesOnePairAndSharpensThePicture) {
  DealAndWait(2);
  Use(Item("RandomDelete"));
  Wait(1.1f + GameManager::kClearingSeconds);
  int removed = 0;
  std::map<int, int> removedById;
  for (auto& c : gm().cardList)
    if (!c->object().activeSelf()) {
      ++removed;
      // Counting by id tells a real pair from two single cards: cards of two different ids would
      // also make removed 2, but leave two entries in the map.
      ++removedById[c->id()];
    }
  EXPECT_EQ(removed, 2);
  ASSERT_EQ(removedById.size(), 1u) << "both cards of one pair";
  EXPECT_NEAR(gm().uiBackground->material->GetFloat("_GaussianBlurFade"), 0.875f, 1e-6);
}

TEST_F(ItemTest, AddTimeRaisesTheLimitAndTheNextSelectionRestartsTheTimer) {
  DealAndWait(1);
  const int limit = testing_support::StageTimeLimit(1);
  gm().cardList[0]->DoOnClickCard();
  // Five seconds on the clock before the item, so a timer that went on from there would be far
  // from the three frames expected below.
  Wait(5);
  Use(Item("AddTime"));
  EXPECT_FLOAT_EQ(gm().time, limit + 10);
  gm().cardList[1]->DoOnClickCard();
  Frames(2);
  // The timer's first step runs at once, then one per frame.
  EXPECT_NEAR(gm().startTime, 3 * kFrame, 1e-4) << "the selection after an item starts from the full limit";
  // Three frames off the raised limit leave the whole seconds one lower: with a limit of 60, the
  // clock starts at 70 and reads 69 before the point.
  EXPECT_EQ(gm().uiTimer->text.substr(0, gm().uiTimer->text.find('.')), std::to_string(limit + 9));
}

TEST_F(ItemTest, AnItemWorksOncePerShowing) {
  DealAndWait(1);
  Use(Item("AddTime"));
  // The second use must leave the limit at 10 seconds more, not 20.
  Use(Item("AddTime"));
  EXPECT_FLOAT_EQ(gm().time, testing_support::StageTimeLimit(1) + 10) << "a used item does nothing";
  gm().GameOver();
  gm().GameInit();
  EXPECT_FALSE(Item("AddTime").used()) << "shown again by the deal after an ending, it is usable again";
}

TEST_F(ItemTest, EveryRetryButtonMakesTheItemsUsableAgain) {
  DealAndWait(1);
  IngamePanelScript& ingame = *MainSceneScript::i()->ingamePanelScript;
  // The retry buttons of the three panels, each reached as a player reaches it.
  struct RetryRoute {
    const char* name;
    std::function<void()> retry;
  };
  // All routes run on one board in turn, so each starts with the item the retry before it made
  // usable. The lambdas capture by reference and must not outlive this test.
  const RetryRoute routes[] = {
      {"pause",
       [&] {
         ingame.OnClickPause();
         ingame.gamePausePanelScript->DoOnClickRetry();
       }},
      {"game over",
       [&] {
         gm().GameOver();
         ingame.gameOverPanelScript->DoOnClickRetry();
       }},
      {"clear",
       [&] {
         gm().GameClear();
         // The clear panel comes up with a delay, so its retry button is pressed only after a
         // second.
         Wait(1);
         ingame.gameClearPanelScript->DoOnClickRetry();
       }},
  };
  for (const RetryRoute& route : routes) {
    SCOPED_TRACE(route.name);
    Wait(1);  // the next rewarded ad loads
    Use(Item("AddTime"));
    ASSERT_TRUE(Item("AddTime").used());
    route.retry();
    EXPECT_EQ(gm().stageData->id, 1);
    EXPECT_FLOAT_EQ(gm().time, testing_support::StageTimeLimit(1)) << "the stage's own limit again";
    EXPECT_FALSE(Item("AddTime").used());
    EXPECT_EQ(Item("AddTime").curImage->color, engine::Color::White());
    EXPECT_TRUE(Item("AddTime").goAd->activeSelf());
  }
}

// The preview lasts its full time after a retry, whatever the last deal had pending.
TEST_F(ItemTest, NothingPendingFromTheLastDealTurnsTheNewPreviewDown) {
  struct Case {
    const char* name;
    bool showAll;  // else the retry comes during the first preview
  };
  // Each case retries while a face-down is still due. With a preview of 3 seconds left after 1,
  // the old one would fall 2 seconds into the new preview, before the check at 2.8; the new one is
  // over by the check at 3.3.
  for (const Case& c : {Case{"show-all's face-down", true}, Case{"the first preview's face-down", false}}) {
    SCOPED_TRACE(c.name);
    Boot(1);
    const float look = static_cast<float>(gm().stageData->lookTime);
    if (c.showAll) {
      Wait(look + 0.3f);
      Use(Item("ShowAll"));
      Wait(0.3f);
    } else {
      Wait(1);
    }
    ASSERT_EQ(FaceUp(), 12);
    IngamePanelScript& ingame = *MainSceneScript::i()->ingamePanelScript;
    ingame.OnClickPause();
    ingame.gamePausePanelScript->DoOnClickRetry();
    Wait(look - 0.2f);
    EXPECT_EQ(FaceUp(), 12) << "the new preview is not cut short";
    Wait(0.5f);
    EXPECT_EQ(FaceUp(), 0) << "and ends on time";
    // Ends this case's game so that the next one boots afresh. GoogleTest calls TearDown again
    // after the body, so it has to bear a second call.
    TearDown();
  }
}

class NoAdItemTest : public ItemTest {
 protected:
  // Replaces the base fixture's SetUp instead of adding to it, so the reward setting is not in
  // force here.
  void SetUp() override { adsSettings_ = "fill=0"; }
};

TEST_F(NoAdItemTest, WithoutAnAdTheToastShowsAndTheItemStaysUsable) {
  DealAndWait(1);
  Item("AddTime").DoOnClickThis();
  auto& toast = *MainSceneScript::i()->toastScript;
  EXPECT_TRUE(toast.object().activeSelf());
  EXPECT_EQ(toast.uiMessage->text, ADXManager::kNoAdsMessage);
  EXPECT_FALSE(Item("AddTime").used());
  EXPECT_FLOAT_EQ(gm().time, testing_support::StageTimeLimit(1));
}

TEST(ItemTypeTest, NamesAreTheEnumerationsOwn) {
  EXPECT_STREQ(ItemTypeName(ITEMTYPE::SHOWALL), "SHOWALL");
  EXPECT_STREQ(ItemTypeName(ITEMTYPE::RANDOMDELETE), "RANDOMDELETE");
  EXPECT_STREQ(ItemTypeName(ITEMTYPE::ADDTIME), "ADDTIME");
  // A number outside the enumeration gets a string too, not a null pointer, which EXPECT_STREQ
  // would tell apart.
  EXPECT_STREQ(ItemTypeName(static_cast<ITEMTYPE>(7)), "");
}

TEST_F(ItemTest, AUsedItemLooksUsedAndATapOnItShakesItWithoutTheClick) {
  DealAndWait(1);
  ItemObject& item = Item("AddTime");
  engine::SceneObject& button = item.object();
  // Colours and position are read before the item is used, as they are what it must return to.
  const engine::Color face = button.GetComponent<engine::Image>()->color;
  const engine::Color caption = item.uiCaption->color;
  const float homeX = button.transform().localPosition.x;
  Use(item);
  ASSERT_TRUE(item.used());
  EXPECT_NE(button.GetComponent<engine::Image>()->color, face) << "expected the whole button greyed, not only its icon";
  EXPECT_NE(item.uiCaption->color, caption);

  // The effect may have no entry in the map before it is first played, which counts as zero
  // requests.
  auto clicks = [] {
    auto& effects = SoundManager::i()->sfxObjects;
    auto it = effects.find("sfx-click");
    return it == effects.end() ? std::size_t{0} : it->second->requests().size();
  };
  // Taken after the item was used, so only the taps below can change the count.
  const std::size_t before = clicks();
  engine::Button* control = button.GetComponent<engine::Button>();
  // Goes through the button, unlike Use, because the click sound and its refusal belong to the
  // button's path.
  control->Click();
  Frames(3);
  EXPECT_NE(button.transform().localPosition.x, homeX) << "expected a shake";
  EXPECT_EQ(clicks(), before) << "a refused tap must not click";
  Wait(0.5f);
  EXPECT_FLOAT_EQ(button.transform().localPosition.x, homeX) << "the shake ends where it began";

  gm().Retry();
  // Shown again by the next stage's contents, it is whole again.
  button.parent()->SetActive(false);
  button.parent()->SetActive(true);
  EXPECT_FALSE(item.used());
  EXPECT_EQ(button.GetComponent<engine::Image>()->color, face);
  EXPECT_EQ(item.uiCaption->color, caption);
  control->Click();
  Frames(1);
  EXPECT_EQ(clicks(), before + 1) << "a usable item clicks";
}

}  // namespace
