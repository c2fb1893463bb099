#pragma once

#include "engine/core/Component.h"

// Taps the title's start control in the title's first frame, as the player would (`--stage N`
// goes through the title like a start tap).
class TitleShortcut : public engine::Component {
 protected:
  void OnStart() override;
};

// Deals a chosen stage in the main scene, as if the player had picked it, once the
// scene's own start step has run (`--stage N`).
class StageShortcut : public engine::Component {
 public:
  int stageId = 1;

 protected:
  void OnStart() override;
};
