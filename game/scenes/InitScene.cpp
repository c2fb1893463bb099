/*
 * Builds the start-up scene: sound first, then a canvas with the title, and on the same canvas a
 * full-screen notice with a rating mark and a text. The notice is left hidden and handed to
 * InitSceneScript, so showing it is up to that script.
 */
#include "scenes/InitScene.h"

#include "frame/InitSceneScript.h"
#include "frame/ScreenExpendScript.h"
#include "scenes/SceneKit.h"
#include "scenes/SoundRig.h"

using engine::Color;
using engine::SceneObject;

void BuildInitScene(engine::Scene& scene) {
  BuildSoundManager(scene);
  SceneObject& canvas = scenekit::AddScreenRoot(scene, "Canvas");
  SceneObject& background = scenekit::Fill(canvas, "Background");
  scenekit::AddImage(background, "", scenekit::kInk);
  background.AddComponent<ScreenExpendScript>();
  SceneObject& title = scenekit::Place(canvas, "Title", {40, 560, 640, 120});
  scenekit::AddLabel(title, "Veyrin", 96, Color::White(), true);

  // The notice for players in Korea: the game's rating and a reminder to take breaks.
  SceneObject& notice = scenekit::Fill(canvas, "Notice");
  SceneObject& paper = scenekit::Fill(notice, "Background");
  scenekit::AddImage(paper, "", scenekit::kPanel);
  paper.AddComponent<ScreenExpendScript>();
  // The rating's round mark, as Korean players know it from every game box.
  SceneObject& badge = scenekit::Place(notice, "Badge", {300, 300, 120, 120});
  scenekit::AddImage(badge, "Images/UI/circle", Color{0.18f, 0.62f, 0.32f, 1});
  SceneObject& all = scenekit::Fill(badge, "Text");
  scenekit::AddLabel(all, "ALL", 40, Color::White(), true);
  SceneObject& rating = scenekit::Place(notice, "Rating", {60, 440, 600, 80});
  // The words mean that the game is suitable for all ages.
  scenekit::AddLabel(rating, "전체 이용가", 52, scenekit::kInk, true);
  SceneObject& text = scenekit::Place(notice, "Text", {60, 540, 600, 240});
  // Says that too much play can disturb normal daily life and asks players to take proper breaks.
  scenekit::AddLabel(text, "과도한 게임 이용은 정상적인 일상생활에\n지장을 줄 수 있습니다.\n적절한 휴식을 취하며 즐겨 주세요.", 32,
                     scenekit::kInk);
  notice.SetActive(false);
  auto& script = scene.CreateObject("InitSceneScript").AddComponent<InitSceneScript>();
  // The field receives the notice, not the object named Canvas.
  script.goCanvas = &notice;
}
