#pragma once

#include "engine/core/FrameTask.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "frame/BaseSceneScript.h"

// The first scene's script: sets the frame rate, starts the managers, shows the regional
// notice, and moves on to the title once advertising is ready.
class InitSceneScript : public BaseSceneScript<InitSceneScript> {
 public:
  engine::Handle<engine::SceneObject> goCanvas;

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  engine::FrameTask StartUp();
};
