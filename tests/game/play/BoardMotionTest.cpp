/*
 * Checks the motion laid over the rules of the board: cards sliding in at the deal, matched pairs
 * lifting away, and the timer's alarm in the last seconds, along with the comfort settings that
 * change them. The rules act at once and the motion follows, so the tests read the card objects
 * for the rules and separate leaving pictures for the show. Waits are built from the motion
 * constants, which keeps them right if a duration changes. A comfort setting has to be stored
 * after the engine starts and before the stage is dealt.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "data/DataManager.h"
#include "data/PlayerSettings.h"
#include "data/UserData.h"
#include "play/CardMotion.h"
#include "play/GameManager.h"
#include "play/TimerAlarm.h"
#include "sound/SoundManager.h"
#include "support/BoardPlay.h"
#include "support/GameFixture.h"

namespace {

class BoardMotionTest : public testing_support::GameFixture {
 protected:
  GameManager& gm() { return *GameManager::i(); }
  // Starts with the comfort setting `key` on (none: the defaults), then deals `stage`.
  void BootWith(const char* key, int stage) {
    StartEngine();
    // Stored between the two calls: the preferences exist only once the engine has started, and
    // the deal in Boot already depends on the setting.
    if (key) engine_->prefs().SetInt(key, 1);
    Boot(stage);
  }
  void WaitPreview() { testing_support::WaitOutPreview(*engine_); }
  std::pair<CardObject*, CardObject*> FirstPair() { return testing_support::CardPairs(gm()).front(); }
  // The pictures of removed cards still on their way out.
  std::vector<engine::SceneObject*> Leaving() {
    // Found by the ending of their names among the card container's children. The pointers are
    // plain and last only as long as the pictures, so a test calls this again after a wait.
    std::vector<engine::SceneObject*> out;
    engine::SceneObject* board = gm().goCardContainer.get();
    for (auto& child : board->children())
      if (child->name().ends_with("Leaving")) out.push_back(child.get());
    return out;
  }
  std::size_t Requests(const std::string& effect) {
    auto it = SoundManager::i()->sfxObjects.find(effect);
    // An effect with no entry counts as no requests, which lets a test ask before the first sound.
    return it == SoundManager::i()->sfxObjects.end() ? 0 : it->second->requests().size();
  }
};

TEST_F(BoardMotionTest, AMatchedPairIsOutOfPlayAtOnceWhileItsPicturesLiftAndFade) {
  BootWith(nullptr, 1);
  WaitPreview();
  auto [a, b] = FirstPair();
  a->DoOnClickCard();
  b->DoOnClickCard();
  // Has to reach past the check of the pair, yet end while the pictures are still on their way.
  Wait(0.5f);
  ASSERT_FALSE(a->object().activeSelf()) << "the rules remove the pair when its check runs";
  ASSERT_FALSE(b->object().activeSelf());
  auto leaving = Leaving();
  ASSERT_EQ(leaving.size(), 2u) << "expected one leaving picture per card";
  const float y0 = leaving[0]->transform().localPosition.y;
  const float alpha0 = leaving[0]->GetComponent<engine::Image>()->color.a;
  Wait(CardMotion::kLeaveSeconds / 2);
  // Stops the test here if a picture is already gone, because the lines below still use the
  // pointers taken before the wait.
  ASSERT_EQ(Leaving().size(), 2u) << "still on its way half way through";
  EXPECT_LT(leaving[0]->transform().localPosition.y, y0) << "expected the picture to lift";
  EXPECT_GT(leaving[0]->transform().localScale.x, 1.f) << "expected it to grow";
  EXPECT_LT(leaving[0]->GetComponent<engine::Image>()->color.a, alpha0) << "expected it to fade";
  EXPECT_FALSE(leaving[0]->GetComponent<engine::Image>()->raycastTarget) << "a leaving picture takes no tap";
  // Together with the first half this passes the full duration, with 0.05 s to spare.
  Wait(CardMotion::kLeaveSeconds / 2 + 0.05f);
  EXPECT_TRUE(Leaving().empty()) << "expected the pictures gone once their motion ends";
}

TEST_F(BoardMotionTest, TheDealSlidesEveryCardHomeInACascade) {
  BootWith(nullptr, 2);
  // Right after the deal the last cards are still waiting below their places.
  const auto& cards = gm().cardList;
  ASSERT_GE(cards.size(), 4u);
  const float lastY = cards.back()->object().transform().localPosition.y;
  // Allows one stagger for every card, then one whole slide and a small margin, so even the last
  // card is home.
  Wait(CardMotion::kDealSeconds + CardMotion::kDealStaggerSeconds * static_cast<float>(cards.size()) + 0.05f);
  const float homeY = cards.back()->object().transform().localPosition.y;
  // y grows downward, so a larger value means the card started lower.
  EXPECT_GT(lastY, homeY + 10) << "expected the last card to arrive from below";
  for (auto& card : cards) EXPECT_FLOAT_EQ(card->object().transform().localScale.y, 1.f);
}

TEST_F(BoardMotionTest, ADealCutShortByARetryStillPutsEveryCardHome) {
  BootWith(nullptr, 2);
  Wait(CardMotion::kDealSeconds + 1);
  // The homes are taken after an undisturbed deal, as the measure for the interrupted one.
  std::vector<float> homes;
  for (auto& card : gm().cardList) homes.push_back(card->object().transform().localPosition.y);
  gm().Retry();
  Frames(3);
  // Comes three frames into the slide, when cards are away from their places. A deal that took the
  // current position for home would leave them displaced for good.
  gm().Retry();
  Wait(CardMotion::kDealSeconds + 1);
  for (std::size_t i = 0; i < homes.size(); ++i)
    EXPECT_FLOAT_EQ(gm().cardList[i]->object().transform().localPosition.y, homes[i]) << "card " << i;
}

TEST_F(BoardMotionTest, ReducedMotionDealsInPlaceAndRemovesWithoutPictures) {
  BootWith(PlayerSettings::kReduceMotionKey, 1);
  const float y = gm().cardList.back()->object().transform().localPosition.y;
  Frames(2);
  EXPECT_FLOAT_EQ(gm().cardList.back()->object().transform().localPosition.y, y) << "expected no slide";
  WaitPreview();
  auto [a, b] = FirstPair();
  a->DoOnClickCard();
  b->DoOnClickCard();
  Wait(0.5f);
  EXPECT_FALSE(a->object().activeSelf());
  EXPECT_TRUE(Leaving().empty());
}

TEST_F(BoardMotionTest, TheLastTenSecondsTurnTheTimerToTheAlarmAndTickEachSecond) {
  BootWith(nullptr, 1);
  WaitPreview();
  engine::Label* timer = gm().uiTimer.get();
  const engine::Color calm = timer->color;
  gm().cardList[0]->DoOnClickCard();
  // The click started the clock, so this leaves 10.5 s; the next 0.6 s bring it to 9.9, just
  // inside the alarm, for the first tick.
  Wait(gm().time - TimerAlarm::kLowSeconds - 0.5f);
  EXPECT_EQ(Requests("sfx-tick"), 0u);
  Wait(0.6f);
  EXPECT_NE(timer->color.g, calm.g) << "expected the alarm colour under ten seconds";
  EXPECT_EQ(Requests("sfx-tick"), 1u);
  EXPECT_GT(timer->object().transform().localScale.x, 1.f) << "expected a pulse with the tick";
  Wait(TimerAlarm::kPulseSeconds);
  EXPECT_FLOAT_EQ(timer->object().transform().localScale.x, 1.f);
  Wait(3);
  // From 9.9 s the pulse and three more seconds pass 9, 8 and 7, which adds three ticks to the
  // first.
  EXPECT_EQ(Requests("sfx-tick"), 4u) << "one tick for each whole second passed";
  gm().AddTimer();
  // Ten seconds are added to somewhat under seven, well above the limit, and the colour has to
  // return without a new deal.
  Wait(0.1f);
  EXPECT_EQ(timer->color.g, calm.g) << "ten more seconds end the alarm";
  gm().Retry();
  EXPECT_EQ(timer->color.g, calm.g);
}

TEST_F(BoardMotionTest, TheRelaxedTimerDoublesTheLimitAndTheClearStillCounts) {
  BootWith(PlayerSettings::kRelaxedTimerKey, 1);
  EXPECT_FLOAT_EQ(gm().time, 2.f * static_cast<float>(gm().stageData->time));
  testing_support::ClearBoard(*engine_);
  EXPECT_EQ(gm().state, GAMESTATE::END);
  // The relaxed timer must not keep a clear out of the stored progress.
  EXPECT_NE(DataManager::i()->userData()->GetStageClearData(1), 0) << "expected the clear recorded";
}

}  // namespace
