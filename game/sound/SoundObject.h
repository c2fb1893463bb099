#pragma once

#include "engine/core/Object.h"
#include "engine/core/audio/AudioSource.h"
#include "sound/SoundLayer.h"

// Starts its object's own sound each time the object is shown, if effects may sound on its
// layer; otherwise stops it.
class SoundObject : public engine::Component {
 public:
  SoundLayer soundLayer = SoundLayer::UI;
  engine::Handle<engine::AudioSource> audioSource;

 protected:
  void OnCreate() override;
  void OnShow() override;
};
