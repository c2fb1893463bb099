/*
 * Registers the shaders, then opens InitScene; a requested stage rides on a scene-loaded hook, set
 * before that first load, that waits for the title and then for the main scene.
 */
#include "Boot.h"

#include "StageShortcut.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "frame/GameShaders.h"
#include "frame/MainSceneScript.h"
#include "frame/TitleSceneScript.h"

void BootGame(std::optional<int> stage) {
  RegisterGameShaders();
  auto& scenes = engine::Scenes();
  if (stage) {
    // Through the title as a start tap would go, then straight to the stage.
    scenes.onSceneLoaded = [id = *stage](engine::Scene& scene) {
      if (scene.name() == "TitleScene") {
        for (auto& root : scene.roots())
          if (root->GetComponent<TitleSceneScript>()) root->AddComponent<TitleShortcut>();
        return;
      }
      if (scene.name() != "MainScene") return;
      for (auto& root : scene.roots())
        if (root->GetComponent<MainSceneScript>()) root->AddComponent<StageShortcut>().stageId = id;
      // Cleared once the stage is handed over, so a later load of MainScene gets no shortcut.
      engine::Scenes().onSceneLoaded = nullptr;
    };
  }
  scenes.LoadSceneNow("InitScene");
}
