#pragma once

#include <memory>

#include "engine/core/AudioClip.h"
#include "engine/core/Component.h"

// Plays a click when the button it sits on is clicked, or when a pointer goes down on an
// object that has a pointer trigger instead.
class ButtonSfx : public engine::Component {
 public:
  std::shared_ptr<const engine::AudioClip> clip;

  void DoOnClick();

 protected:
  void OnStart() override;
};
