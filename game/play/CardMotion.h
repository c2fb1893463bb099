#pragma once

#include "engine/core/SceneObject.h"
#include "engine/core/Tween.h"

class CardObject;

// The board's decorative motion. None of it changes when a card counts as dealt or removed:
// the rules act on the cards at once, and these only animate what the player sees.
namespace CardMotion {

inline constexpr float kLeaveSeconds = 0.3f;
inline constexpr float kDealSeconds = 0.32f;
inline constexpr float kDealStaggerSeconds = 0.02f;

// A removed card's picture lifts, grows a little and fades where the card was; the card itself
// is already out of play. Nothing shows with reduced motion.
void PlayLeaving(const CardObject& card);

// The card slides up into its place, `order` cards after the first of the deal. Returns the
// tween, so a new deal can stop one still running; with reduced motion the card is simply there.
engine::TweenRef PlayDealIn(engine::SceneObject& card, engine::Vec3 home, int order);

}  // namespace CardMotion
