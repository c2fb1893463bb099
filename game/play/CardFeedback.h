#pragma once

#include "engine/core/Graphics.h"
#include "engine/core/ui/Widgets.h"

class CardObject;

// What the player sees of a pair's verdict while both faces show, between the second card's
// turn and the check. The rules do not wait on any of it: the check comes when it always did.
namespace CardFeedback {

// The check waits this long after the second card; the second card's turn takes the first
// kTurnSeconds of it, so both faces show for the rest.
inline constexpr float kCheckSeconds = 0.5f;
inline constexpr float kTurnSeconds = 0.25f;
inline constexpr float kShownSeconds = kCheckSeconds - kTurnSeconds;

// The pair just turned: a match or a miss, shown on both cards.
void PlayVerdict(CardObject& first, CardObject& second);
// Both cards of a miss shake and wear a red edge; with reduced motion only the edge shows.
void PlayMiss(CardObject& card);
// Both cards of a pair wear a gold edge that flares and settles.
void PlayMatch(CardObject& card);
// The card turns back: its edge goes with the face.
void HideEdge(CardObject& card);
// Ends what is showing at once and puts the card back at `homeX` (the board is dealt again).
void Stop(CardObject& card, float homeX);

// The card's edge: the outline of its rounded shape.
class CardEdge : public engine::Graphic {
 public:
  CardEdge() { raycastTarget = false; }
  float thickness = 5;
  float radius = 0;
  void Draw(engine::Canvas& canvas, engine::RectF rect) const override;
};

}  // namespace CardFeedback
