/*
 * Ties each scene name to the function that builds it, so a scene can be requested by name.
 */
#include "scenes/GameScenes.h"

#include "scenes/InitScene.h"
#include "scenes/MainScene.h"
#include "scenes/TitleScene.h"

void RegisterGameScenes(engine::SceneManager& scenes) {
  scenes.Register("InitScene", BuildInitScene);
  scenes.Register("TitleScene", BuildTitleScene);
  scenes.Register("MainScene", BuildMainScene);
}
