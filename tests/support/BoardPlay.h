#pragma once

#include <utility>
#include <vector>

class CardObject;
class GameManager;

namespace engine {
class Engine;
}

namespace testing_support {

// The two cards of each pair on the dealt board, in pair id order, as a player who remembers
// every face knows them. A pair without exactly two cards fails the test and is left out.
std::vector<std::pair<CardObject*, CardObject*>> CardPairs(const GameManager& gm);

// Steps past the dealt board's preview, until every card lies face down and the first turn
// starts the timer.
void WaitOutPreview(engine::Engine& engine);

// Plays the dealt stage to its end with fixed frames: waits out the preview, then turns both
// cards of each pair in id order, letting each pair's check run before the next. Returns once
// the last pair is off the board, before the clear panel comes up.
void ClearBoard(engine::Engine& engine);

}  // namespace testing_support
