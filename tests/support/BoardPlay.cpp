/*
 * Plays a dealt board by calling the cards' click handler directly, without going through pointer
 * input. Cards are grouped into pairs by id, the preview is stepped away, and each pair is then
 * turned and given time to be checked.
 */
#include "support/BoardPlay.h"

#include <map>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "play/CardObject.h"
#include "play/GameManager.h"
#include "support/TestEngine.h"

namespace testing_support {

namespace {
// Past the end of the preview, when every card has turned face down.
constexpr float kAfterPreviewSeconds = 0.2f;
// Past the 0.5 s the game takes to check a turned pair.
constexpr float kPairCheckSeconds = 0.55f;
}  // namespace

std::vector<std::pair<CardObject*, CardObject*>> CardPairs(const GameManager& gm) {
  // The ordered map is what yields the pairs in ascending id order, whatever order the cards were
  // dealt in.
  std::map<int, std::vector<CardObject*>> byId;
  // The pointers are borrowed: the manager's card list keeps ownership, so they last only as long
  // as its cards.
  for (const auto& card : gm.cardList) byId[card->id()].push_back(card.get());
  std::vector<std::pair<CardObject*, CardObject*>> pairs;
  for (const auto& [id, cards] : byId) {
    if (cards.size() != 2) {
      ADD_FAILURE() << "expected two cards of pair id " << id << ", got " << cards.size();
      continue;
    }
    pairs.emplace_back(cards[0], cards[1]);
  }
  return pairs;
}

void WaitOutPreview(engine::Engine& engine) {
  const GameManager& gm = *GameManager::i();
  ASSERT_TRUE(gm.stageData) << "expected a dealt stage, got none";
  StepFor(engine, static_cast<float>(gm.stageData->lookTime) + kAfterPreviewSeconds);
}

void ClearBoard(engine::Engine& engine) {
  GameManager& gm = *GameManager::i();
  ASSERT_TRUE(gm.stageData) << "expected a dealt stage to clear, got none";
  WaitOutPreview(engine);
  const auto pairs = CardPairs(gm);
  ASSERT_FALSE(pairs.empty()) << "expected cards on the board, got none";
  for (const auto& [first, second] : pairs) {
    first->DoOnClickCard();
    second->DoOnClickCard();
    // 0.55 s outlasts the 0.5 s check, so the next pair is not turned while this one is still
    // pending.
    StepFor(engine, kPairCheckSeconds);
  }
  for (const auto& card : gm.cardList)
    EXPECT_FALSE(card->object().activeSelf())
        << "expected the board cleared, got card " << card->object().Path() << " still on it";
}

}  // namespace testing_support
