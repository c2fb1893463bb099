/*
 * Carries out what the board asks of one card: taking a face, sliding in, turning and leaving.
 * Clicks go the other way, to GameManager, which decides whether the card turns. The active front
 * object is the record of which side shows.
 */
#include "play/CardObject.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Tween.h"
#include "play/CardFeedback.h"
#include "play/CardMotion.h"
#include "play/GameManager.h"
#include "sound/SoundManager.h"

void CardObject::Setup(std::int32_t id, std::shared_ptr<const engine::Sprite> front) {
  frontImage = std::move(front);
  id_ = id;
  if (auto* image = uiImage.get()) image->sprite = frontImage;
  object().SetActive(true);
}

void CardObject::DealIn(int order) {
  // Later deals reuse the first position, since the card may then be in mid-slide or mid-shake.
  if (!homeKnown_) {
    home_ = object().transform().localPosition;
    homeKnown_ = true;
  }
  CardFeedback::Stop(*this, home_.x);
  deal_.Kill();
  deal_ = CardMotion::PlayDealIn(object(), home_, order);
}

void CardObject::Flip(bool toFront, float halfSeconds) {
  auto& tweens = engine::Engine::Current().tweens();
  engine::Handle<CardObject> self(this);
  // The side changes only when the card is edge-on, so faceUp() still gives the old answer during
  // the first half. EnableCard's two halves of 0.125 s add up to CardFeedback::kTurnSeconds;
  // change them together.
  tweens.ScaleX(object(), 0, halfSeconds).OnComplete([self, toFront, halfSeconds] {
    CardObject* card = self.get();
    if (!card) return;
    if (auto* front = card->goFront.get()) front->SetActive(toFront);
    engine::Engine::Current().tweens().ScaleX(card->object(), 1, halfSeconds);
  });
}

void CardObject::EnableCard() {
  SoundManager::i()->PlaySFX("sfx-woosh", SoundLayer::UI, 1, false);
  Flip(true, 0.125f);
}

void CardObject::DisableCard() {
  CardFeedback::HideEdge(*this);
  Flip(false, 0.05f);
}

void CardObject::RemoveCard() {
  SoundManager::i()->PlaySFX("sfx-complate", SoundLayer::UI, 1, false);
  CardMotion::PlayLeaving(*this);
  // Being inactive is what marks a card as removed when GameManager counts the board.
  object().SetActive(false);
}

void CardObject::DoOnClickCard() {
  if (faceUp()) return;
  GameManager::i()->SelectCard(this);
}

bool CardObject::faceUp() const {
  auto* front = goFront.get();
  return front && front->activeSelf();
}

void CardObject::Dump(nlohmann::ordered_json& out) const {
  out["id"] = id_;
  out["face"] = frontImage ? nlohmann::ordered_json(frontImage->name) : nlohmann::ordered_json(nullptr);
  out["faceUp"] = faceUp();
}
