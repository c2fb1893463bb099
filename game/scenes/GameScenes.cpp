#include "scenes/GameScenes.h"

#include "scenes/InitScene.h"
#include "scenes/MainScene.h"

void RegisterGameScenes(engine::SceneManager& scenes) {
  scenes.Register("InitScene", BuildInitScene);
  scenes.Register("MainScene", BuildMainScene);
}
