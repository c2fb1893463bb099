#pragma once

#include "engine/core/Component.h"

// Deals a chosen stage in the main scene, as if the player had picked it, once the
// scene's own start step has run (`--stage N`).
class StageShortcut : public engine::Component {
 public:
  int stageId = 1;

 protected:
  void OnStart() override;
};
