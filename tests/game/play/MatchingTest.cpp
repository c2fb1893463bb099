/*
 * Drives the board by calling the cards' click handlers directly, then advances engine time to see
 * what the game manager makes of each selection. A test usually deals a stage, waits out the
 * preview, sorts the cards into pairs, clicks two of them and waits past the half second after
 * which they are compared. Results are read from the cards, the background's blur and brightness,
 * the recorded sound requests and the manager's state. A check is a timed task, so nothing is
 * decided until frames have run after the clicks.
 */
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "data/BaseTable.h"
#include "engine/core/ui/Material.h"
#include "play/GameManager.h"
#include "sound/SoundManager.h"
#include "support/BoardPlay.h"
#include "support/GameFixture.h"

namespace {

class MatchingTest : public testing_support::GameFixture {
 protected:
  GameManager& gm() { return *GameManager::i(); }
  // Deals the stage and waits until the preview is over and every card is face down.
  void DealAndWait(int stage) {
    Boot(stage);
    testing_support::WaitOutPreview(*engine_);
  }
  std::vector<std::pair<CardObject*, CardObject*>> Pairs() { return testing_support::CardPairs(gm()); }
  float Blur() { return gm().uiBackground->material->GetFloat("_GaussianBlurFade"); }
  float Gray() { return gm().uiBackground->color.r; }
  // Counts the requests recorded for one effect, with 0 for an effect that has no sound object.
  // Tests compare the counts before and after a step, so earlier sounds do not matter.
  std::size_t Requests(const std::string& effect) {
    auto it = SoundManager::i()->sfxObjects.find(effect);
    return it == SoundManager::i()->sfxObjects.end() ? 0 : it->second->requests().size();
  }
};

TEST_F(MatchingTest, EachMatchSharpensAndBrightensAndTheLastOneClears) {
  DealAndWait(2);
  auto pairs = Pairs();
  ASSERT_EQ(pairs.size(), 8u);
  pairs[0].first->DoOnClickCard();
  pairs[0].second->DoOnClickCard();
  Wait(0.5f);
  EXPECT_FALSE(pairs[0].first->object().activeSelf());
  EXPECT_FALSE(pairs[0].second->object().activeSelf());
  // The picture clears over a few tenths of a second, one small step a frame, never back.
  std::vector<float> blurs{Blur()};
  // One match of eight takes the blur from 1 to 1 - 1/8 = 0.875. The limit of 40 samples ends the
  // loop if the blur never gets there.
  while (blurs.size() < 40 && blurs.back() > 0.875f + 1e-6f) {
    Frames(1);
    blurs.push_back(Blur());
  }
  EXPECT_GE(blurs.size(), 12u) << "expected the blur to ease over several frames, not jump";
  EXPECT_LE(blurs.size(), 30u) << "expected the blur to settle within half a second";
  // Read backwards the samples must ascend, which means they never rise in playing order; equal
  // neighbours are allowed.
  EXPECT_TRUE(std::is_sorted(blurs.rbegin(), blurs.rend())) << "the blur only falls";
  EXPECT_NEAR(Blur(), 0.875f, 1e-6);
  EXPECT_NEAR(Gray(), 0.3f, 1e-6);
  for (std::size_t k = 1; k < pairs.size(); ++k) {
    pairs[k].first->DoOnClickCard();
    pairs[k].second->DoOnClickCard();
    Wait(0.5f);
  }
  Wait(GameManager::kClearingSeconds);
  EXPECT_NEAR(Blur(), 0, 1e-6);
  EXPECT_NEAR(Gray(), 1, 1e-6);
  EXPECT_EQ(gm().state, GAMESTATE::END) << "an empty board clears the stage";
}

TEST_F(MatchingTest, AMismatchTurnsBothBackAfterHalfASecondWithItsEffect) {
  DealAndWait(1);
  auto pairs = Pairs();
  CardObject* a = pairs[0].first;
  CardObject* b = pairs[1].first;
  a->DoOnClickCard();
  EXPECT_EQ(gm().state, GAMESTATE::RUNNING) << "the first selection starts the timer";
  b->DoOnClickCard();
  Wait(0.25f);
  Frames(1);
  EXPECT_TRUE(a->faceUp());
  EXPECT_TRUE(b->faceUp()) << "the second card is fully up before its check";
  // Read after 0.25 s and a frame, before the check falls due at 0.5 s, so the next 0.25 s must
  // add exactly one request.
  const std::size_t misses = Requests("sfx-failed2");
  Wait(0.25f);
  EXPECT_EQ(Requests("sfx-failed2"), misses + 1);
  Wait(0.1f);
  Frames(1);
  EXPECT_FALSE(a->faceUp());
  EXPECT_FALSE(b->faceUp());
  EXPECT_TRUE(a->object().activeSelf()) << "a mismatch removes nothing";
}

TEST_F(MatchingTest, ClickingTheHeldCardAgainDoesNothing) {
  DealAndWait(1);
  CardObject* a = Pairs()[0].first;
  a->DoOnClickCard();
  const std::size_t flips = Requests("sfx-woosh");
  // Calls SelectCard itself, so the manager has to refuse the held card whatever the click handler
  // does first.
  gm().SelectCard(a);
  EXPECT_EQ(Requests("sfx-woosh"), flips) << "no sound, no turn";
  EXPECT_EQ(gm().selectedCard[0].get(), a);
  EXPECT_FALSE(gm().selectedCard[1]);
}

TEST_F(MatchingTest, SeveralChecksCanBePendingAndResolveInTurnOrder) {
  DealAndWait(2);
  auto pairs = Pairs();
  pairs[0].first->DoOnClickCard();
  pairs[0].second->DoOnClickCard();
  // Five frames are about 0.083 s, so the checks fall due 0.5 s and 0.583 s after the first pair's
  // second click. The wait of 0.45 s ends at about 0.533 s, between the two, and the next 0.1 s
  // passes the second.
  Frames(5);
  pairs[1].first->DoOnClickCard();
  pairs[1].second->DoOnClickCard();
  EXPECT_EQ(gm().runningTaskCount(), 3) << "two pending checks and the timer";
  Wait(0.45f);
  EXPECT_FALSE(pairs[0].first->object().activeSelf());
  EXPECT_TRUE(pairs[1].first->object().activeSelf()) << "the later turn is checked later";
  Wait(0.1f);
  EXPECT_FALSE(pairs[1].first->object().activeSelf());
}

TEST_F(MatchingTest, SelectionsArePlayedWhilePausedAndIgnoredOnceEnded) {
  DealAndWait(1);
  auto pairs = Pairs();
  gm().SetState(GAMESTATE::PAUSE);
  pairs[0].first->DoOnClickCard();
  EXPECT_EQ(gm().selectedCard[0].get(), pairs[0].first) << "pause does not block selections";
  gm().SetState(GAMESTATE::END);
  pairs[0].second->DoOnClickCard();
  EXPECT_FALSE(gm().selectedCard[1]);
  EXPECT_EQ(gm().runningTaskCount(), 0) << "no check, and no timer since the first selection came while paused";
}

TEST_F(MatchingTest, AStoppedCheckNeverRuns) {
  DealAndWait(1);
  auto pairs = Pairs();
  pairs[0].first->DoOnClickCard();
  pairs[0].second->DoOnClickCard();
  gm().StopAllTasks();
  Wait(1);
  EXPECT_TRUE(pairs[0].first->object().activeSelf()) << "the pair stays on the board";
  EXPECT_NEAR(Blur(), 1, 1e-6);
}

// A stage without a preview (lookTime 0 or less) deals face down, even onto a board whose
// preview was still turning the cards up, and the first tap plays.
TEST_F(MatchingTest, WithoutAPreviewTheCardsAreDealtFaceDownAndTapsPlay) {
  for (int lookTime : {0, -1}) {
    SCOPED_TRACE(lookTime);
    Boot(1);
    Frames(3);
    // Edits a copy, so the stage that the manager pointed to until now keeps its look time.
    auto stage = std::make_shared<BaseTable::Stage>(*gm().stageData);
    stage->lookTime = lookTime;
    gm().stageData = stage;
    gm().Retry();
    Wait(1);
    auto pairs = Pairs();
    ASSERT_EQ(pairs.size(), 6u);
    for (auto& card : gm().cardList) {
      EXPECT_FALSE(card->faceUp()) << "expected every card face down, got one face up";
      EXPECT_EQ(card->transform().localScale.x, 1.f) << "expected the card at its full width";
    }
    EXPECT_EQ(gm().state, GAMESTATE::WAIT);
    pairs[0].first->DoOnClickCard();
    EXPECT_EQ(gm().state, GAMESTATE::RUNNING) << "the first tap starts the timer";
    pairs[0].second->DoOnClickCard();
    Wait(0.6f);
    EXPECT_FALSE(pairs[0].first->object().activeSelf()) << "expected the pair matched and removed";
    EXPECT_FALSE(pairs[0].second->object().activeSelf());
    pairs[1].first->DoOnClickCard();
    Wait(0.3f);
    EXPECT_TRUE(pairs[1].first->faceUp()) << "expected a tapped card to turn up";
    // Each pass needs a fresh engine. SetUp follows so that the next Boot, or the framework's own
    // TearDown after the last pass, finds a fixture that is set up.
    TearDown();
    SetUp();
  }
}

}  // namespace
