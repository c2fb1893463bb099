#include "scenes/InitScene.h"

#include "frame/InitSceneScript.h"
#include "scenes/SceneKit.h"
#include "scenes/SoundRig.h"

void BuildInitScene(engine::Scene& scene) {
  BuildSoundManager(scene);
  engine::SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.transform().localPosition = {engine::kDesignWidth / 2, engine::kDesignHeight / 2, 0};
  canvas.transform().size = {engine::kDesignWidth, engine::kDesignHeight};
  scenekit::AddImage(canvas, "", engine::Color{0.08f, 0.07f, 0.16f, 1});
  engine::SceneObject& title = scenekit::Place(canvas, "Title", {40, 560, 640, 120});
  scenekit::AddLabel(title, "Veyrin", 96, engine::Color::White(), true);
  engine::SceneObject& notice = scenekit::Fill(canvas, "Notice");
  scenekit::AddImage(notice, "", engine::Color{0.98f, 0.96f, 0.93f, 1});
  engine::SceneObject& text = scenekit::Place(notice, "Text", {60, 520, 600, 240});
  scenekit::AddLabel(text, "Rated for all ages.\nRemember to take regular breaks.", 34,
                     engine::Color{0.08f, 0.07f, 0.16f, 1});
  notice.SetActive(false);
  auto& script = scene.CreateObject("InitSceneScript").AddComponent<InitSceneScript>();
  script.goCanvas = &notice;
}
