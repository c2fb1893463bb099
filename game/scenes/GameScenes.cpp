/*
 * Ties each scene name to the function that builds it, then has GameLinks allow the game's own
 * addresses in the current application.
 */
#include "scenes/GameScenes.h"

#include "engine/core/Engine.h"
#include "scenes/InitScene.h"
#include "scenes/MainScene.h"
#include "scenes/TitleScene.h"
#include "services/GameLinks.h"

void RegisterGameScenes(engine::SceneManager& scenes) {
  scenes.Register("InitScene", BuildInitScene);
  scenes.Register("TitleScene", BuildTitleScene);
  scenes.Register("MainScene", BuildMainScene);
  GameLinks::AllowOwnAddresses(engine::Engine::Current().application());
}
