#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Graphics.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Tween.h"
#include "engine/core/ui/Widgets.h"

// One card on the board: its pair id, its face, the flip animations, and its click.
class CardObject : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> goFront;
  engine::Handle<engine::Image> uiImage;
  std::shared_ptr<const engine::Sprite> frontImage;

  std::int32_t id() const { return id_; }
  void setId(std::int32_t id) { id_ = id; }

  // Takes the pair id and face and puts the card (back) on the board; the face side is left as it is.
  void Setup(std::int32_t id, std::shared_ptr<const engine::Sprite> frontImage);
  // Slides the card into its place on the board, `order` cards into the deal.
  void DealIn(int order);
  void EnableCard();
  void DisableCard();
  void RemoveCard();
  void DoOnClickCard();

  bool faceUp() const;
  // Where the card lies once dealt, in its parent's frame, whatever motion it is in.
  engine::Vec3 homePosition() const { return homeKnown_ ? home_ : transform().localPosition; }
  void Dump(nlohmann::ordered_json& out) const override;

 private:
  // Flips around the vertical axis: squeeze to edge-on, switch the face, widen again.
  void Flip(bool toFront, float halfSeconds);

  std::int32_t id_ = 0;
  // Where the board put the card, taken at its first deal, so a deal cut short by the next
  // one never leaves the card out of place.
  engine::Vec3 home_;
  bool homeKnown_ = false;
  engine::TweenRef deal_;
};
