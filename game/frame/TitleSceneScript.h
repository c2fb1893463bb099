#pragma once

#include "engine/core/Component.h"

// The title scene's script: starts the title music, and on the start control's click loads the
// player's progress and moves on to the main scene.
class TitleSceneScript : public engine::Component {
 public:
  // Every click logs in and asks for the main scene again; a quick second tap does both twice.
  void DoOnClickStart();

 protected:
  void OnStart() override;
};
