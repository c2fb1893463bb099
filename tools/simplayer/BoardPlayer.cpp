#include "simplayer/BoardPlayer.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/ui/UiSystem.h"
#include "play/CardObject.h"
#include "play/GameManager.h"

namespace simplayer {

namespace {
// Longest the game may take to show a tapped card's face or turn a pair back.
constexpr double kCardSettleSeconds = 2;
}  // namespace

BoardPlayer::BoardPlayer(engine::Engine& engine, float frameSeconds, const PlayerModel& model, Dice& dice)
    : engine_(engine), frame_(frameSeconds), model_(model), dice_(dice), memory_(model, dice) {
  for (const auto& card : GameManager::i()->cardList) cards_.push_back(card);
}

CardObject* BoardPlayer::At(int place) const {
  CardObject* card = cards_[static_cast<std::size_t>(place)].get();
  return card && card->object().activeSelf() ? card : nullptr;
}

bool BoardPlayer::Ended() const { return GameManager::i()->state == GAMESTATE::END; }

double BoardPlayer::Now() const { return engine_.time().time(); }

void BoardPlayer::StepUntil(const std::function<bool()>& done, double seconds) {
  const double until = Now() + seconds;
  while (!done() && !Ended() && Now() < until) engine_.Step(frame_);
}

void BoardPlayer::StepTo(double when) {
  // A frame that would end within a tenth of itself past the moment still counts as reaching it,
  // so float sums of the frame never add a whole frame.
  while (!Ended() && Now() + frame_ * 0.1 < when) engine_.Step(frame_);
}

std::string BoardPlayer::FaceOf(const CardObject& card) {
  const engine::Image* image = card.uiImage.get();
  if (image && image->sprite) return image->sprite->name;
  return card.frontImage ? card.frontImage->name : std::string();
}

double BoardPlayer::NextTapDelay() {
  return std::max(model_.minTapSeconds, model_.tapSeconds * std::exp(model_.tapSpread * dice_.Normal()));
}

int BoardPlayer::PickUnknown(int except) {
  std::vector<int> unknown, facedown;
  for (int place = 0; place < static_cast<int>(cards_.size()); ++place) {
    CardObject* card = At(place);
    if (!card || card->faceUp() || place == except) continue;
    facedown.push_back(place);
    if (!memory_.FaceAt(place)) unknown.push_back(place);
  }
  const std::vector<int>& from = unknown.empty() ? facedown : unknown;
  if (from.empty()) return -1;
  return from[static_cast<std::size_t>(dice_.Below(static_cast<int>(from.size())))];
}

std::string BoardPlayer::Turn(int place) {
  CardObject* card = At(place);
  if (!card) throw std::logic_error("the player tapped a place without a card");
  const engine::Vec2 at = card->object().WorldRect().Center();
  engine_.ui().Inject({engine::InputKind::PointerDown, at});
  engine_.ui().Inject({engine::InputKind::PointerUp, at});
  engine::Handle<CardObject> tapped(card);
  StepUntil([&] { return !tapped || tapped->faceUp(); }, kCardSettleSeconds);
  if (Ended() || !tapped || !tapped->faceUp()) return {};
  const std::string face = FaceOf(*tapped);
  memory_.See(place, face);
  return face;
}

PlayResult BoardPlayer::Play() {
  GameManager& gm = *GameManager::i();
  if (cards_.empty()) throw std::runtime_error("no board is dealt");
  const int count = static_cast<int>(cards_.size());
  auto all = [&](bool faceUp) {
    return std::all_of(cards_.begin(), cards_.end(), [&](const auto& c) { return c && c->faceUp() == faceUp; });
  };
  // The preview: the whole board face up; the player takes in a few cards of it, in no order.
  const double lookTime = gm.stageData ? gm.stageData->lookTime : 0;
  StepUntil([&] { return all(true); }, lookTime + kCardSettleSeconds);
  if (all(true)) {
    int taken = model_.perfectMemory ? count
                                     : std::min(model_.previewCap,
                                                static_cast<int>(std::floor(model_.previewCardsPerSecond * lookTime)));
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    for (int i = 0; i < taken && i < count; ++i) {
      std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(i + dice_.Below(count - i))]);
      const int place = order[static_cast<std::size_t>(i)];
      memory_.See(place, FaceOf(*At(place)));
    }
  }
  StepUntil([&] { return all(false); }, lookTime + kCardSettleSeconds);

  PlayResult result;
  double lastMove = Now();
  while (!Ended()) {
    int first = -1, second = -1;
    if (auto pair = memory_.KnownPair()) first = pair->first;
    if (first < 0) first = PickUnknown(-1);
    if (first < 0) throw std::runtime_error("no card left to turn on a board still in play");
    // Each tap is planned from the moment the last one was planned for, not from the frame it
    // landed in, so rounding to whole frames never adds up over a play.
    const double firstTap = lastMove + NextTapDelay();
    StepTo(firstTap);
    if (Ended()) break;
    const std::string face = Turn(first);
    if (face.empty()) break;
    if (auto match = memory_.PlaceOf(face, first); match && At(*match)) second = *match;
    if (second < 0) second = PickUnknown(first);
    if (second < 0) throw std::runtime_error("a card turned up with no other card left on the board");
    StepTo(firstTap + NextTapDelay());
    if (Ended()) break;
    if (Turn(second).empty()) break;
    ++result.turns;
    // The game checks the pair after a pause, then takes it off or turns it back down.
    engine::Handle<CardObject> a(At(first)), b(At(second));
    auto settled = [&](const engine::Handle<CardObject>& c) { return !c || !c->object().activeSelf() || !c->faceUp(); };
    StepUntil([&] { return settled(a) && settled(b); }, kCardSettleSeconds);
    if (!At(first)) memory_.Forget(first);
    if (!At(second)) memory_.Forget(second);
    lastMove = Now();
  }
  result.seconds = gm.startTime;
  result.cleared =
      std::all_of(cards_.begin(), cards_.end(), [](const auto& c) { return !c || !c->object().activeSelf(); });
  return result;
}

}  // namespace simplayer
