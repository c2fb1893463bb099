#pragma once

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/Widgets.h"
#include "play/ItemType.h"

// An in-game item button: paid for by a rewarded ad, usable once until it is shown again.
class ItemObject : public engine::Component {
 public:
  ITEMTYPE type = ITEMTYPE::SHOWALL;
  engine::Handle<engine::SceneObject> goAd;
  engine::Handle<engine::Image> curImage;
  engine::Handle<engine::Label> uiCaption;

  void DoOnClickThis();
  bool used() const { return useItem; }
  void Dump(nlohmann::ordered_json& out) const override;

 protected:
  void OnShow() override;

 private:
  void Reward();
  // Greys the whole button (its face, icon and caption) once used, and quiets its click.
  void ShowUsed(bool used);
  // A small sideways shake: the tap was seen, and refused.
  void Shake();

  bool useItem = false;
  bool lookKnown_ = false;
  engine::Color faceColor_;
  engine::Color captionColor_;
  float homeX_ = 0;
};
