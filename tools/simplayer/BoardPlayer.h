#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "simplayer/GameSession.h"
#include "simplayer/Memory.h"
#include "simplayer/PlayerModel.h"

class CardObject;

namespace engine {
class Engine;
}

namespace simplayer {

// One play of the dealt board by the simulated player. It sees what a player sees (which
// places still hold a card, the faces of the cards shown face up), never a face-down card's
// pair id, and taps cards where they are on screen, through the game's input.
class BoardPlayer {
 public:
  BoardPlayer(engine::Engine& engine, float frameSeconds, const PlayerModel& model, Dice& dice);
  // Plays until the stage ends, cleared or out of time.
  PlayResult Play();

 private:
  // The card at the place, when it is still on the board.
  CardObject* At(int place) const;
  bool Ended() const;
  // Steps whole frames until `done` holds, the stage ends or `seconds` of game time pass.
  void StepUntil(const std::function<bool()>& done, double seconds);
  // Steps until the game's clock reaches `when` (or the stage ends).
  void StepTo(double when);
  double Now() const;
  // The face shown by a card face up.
  static std::string FaceOf(const CardObject& card);
  // A place with a card lying face down that the player does not remember, or any face-down
  // one when it remembers them all; -1 when there is none.
  int PickUnknown(int except);
  // Taps the card and waits until its face shows; returns the face ("" when the stage ended).
  std::string Turn(int place);
  double NextTapDelay();

  engine::Engine& engine_;
  float frame_;
  const PlayerModel& model_;
  Dice& dice_;
  Memory memory_;
  std::vector<engine::Handle<CardObject>> cards_;
};

}  // namespace simplayer
