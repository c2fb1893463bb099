#include "scenes/GameScenes.h"

#include "scenes/Board.h"
#include "scenes/SceneKit.h"
#include "scenes/SoundRig.h"

namespace {
engine::SceneObject& BuildCanvas(engine::Scene& scene) {
  engine::SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.transform().localPosition = {engine::kDesignWidth / 2, engine::kDesignHeight / 2, 0};
  canvas.transform().size = {engine::kDesignWidth, engine::kDesignHeight};
  return canvas;
}

void BuildMainScene(engine::Scene& scene) {
  BuildSoundManager(scene);
  engine::SceneObject& canvas = BuildCanvas(scene);
  engine::SceneObject& ingame = scenekit::Fill(canvas, "Ingame");
  BuildBoard(ingame);
}
}  // namespace

void RegisterGameScenes(engine::SceneManager& scenes) { scenes.Register("MainScene", BuildMainScene); }
