#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/Widgets.h"

namespace gameui {

// Each time its dialog is shown, the card grows in with a small overshoot while the scrim
// under it fades up, and its first button takes the focus. Hiding stays immediate, as the game's rules ask; with
// reduced motion the dialog simply appears.
class DialogAppear : public engine::Component {
 public:
  static constexpr float kSeconds = 0.22f;
  static constexpr float kStartScale = 0.88f;

  engine::Handle<engine::SceneObject> goCard;
  engine::Handle<engine::Image> uiScrim;

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  void Settle();
  float scrimAlpha_ = -1;
};

}  // namespace gameui
