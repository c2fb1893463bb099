#pragma once

#include <memory>

#include "engine/core/FrameTask.h"
#include "engine/core/Graphics.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "frame/BaseSceneScript.h"

// The first scene's script: sets the frame rate, starts the managers, shows the regional
// notice, and moves on to the title once advertising is ready.
class InitSceneScript : public BaseSceneScript<InitSceneScript> {
 public:
  engine::Handle<engine::SceneObject> goCanvas;
  // The next scene's largest picture, loaded as this one opens: where pictures decode beside
  // the game, it is ready by the time the title is built, instead of holding up its first frame.
  std::shared_ptr<const engine::Texture> nextBackdrop;

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  engine::FrameTask StartUp();
};
