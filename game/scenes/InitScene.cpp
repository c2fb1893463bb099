/*
 * Builds the start-up scene: the sound rig, a canvas with the title, a full-screen rating and rest
 * notice, and the start-up script. The notice is built complete but inactive, and InitSceneScript
 * receives it along with the next backdrop.
 */
#include "scenes/InitScene.h"

#include "engine/core/Engine.h"
#include "engine/core/ui/Layout.h"
#include "frame/InitSceneScript.h"
#include "scenes/Canvas.h"
#include "scenes/SoundRig.h"
#include "scenes/TitleScene.h"
#include "ui/Palette.h"

using engine::Color;
using engine::SceneObject;

void BuildInitScene(engine::Scene& scene) {
  BuildSoundManager(scene);
  SceneObject& canvas = AddCanvas(scene);
  SceneObject& background = engine::Fill(canvas, "Background");
  AddScreenImage(background, "", gameui::kInk);
  SceneObject& title = engine::Place(canvas, "Title", {40, 560, 640, 120});
  engine::AddLabel(title, "Veyrin", 96, Color::White(), true);

  // The notice for players in Korea: the game's rating and a reminder to take breaks.
  SceneObject& notice = engine::Fill(canvas, "Notice");
  SceneObject& paper = engine::Fill(notice, "Background");
  AddScreenImage(paper, "", gameui::kPanel);
  // The rating's round mark, as Korean players know it from every game box.
  SceneObject& badge = engine::Place(notice, "Badge", {300, 300, 120, 120});
  engine::AddImage(badge, "Images/UI/circle", gameui::kRatingBadge);
  SceneObject& all = engine::Fill(badge, "Text");
  engine::AddLabel(all, "ALL", 40, Color::White(), true);
  SceneObject& rating = engine::Place(notice, "Rating", {60, 440, 600, 80});
  engine::AddLabel(rating, "전체 이용가", 52, gameui::kInk, true);
  SceneObject& text = engine::Place(notice, "Text", {60, 540, 600, 240});
  engine::AddLabel(text,
                   "과도한 게임 이용은 정상적인 일상생활에\n지장을 줄 수 있습니다.\n적절한 휴식을 취하며 즐겨 주세요.",
                   32, gameui::kInk);
  notice.SetActive(false);
  auto& script = scene.CreateObject("InitSceneScript").AddComponent<InitSceneScript>();
  // goCanvas is given the notice object, not the scene's canvas, so switching it on or off leaves
  // the title alone.
  script.goCanvas = &notice;
  // The backdrop's texture is requested while this scene is built and handed to the script, ahead
  // of the scene that follows.
  script.nextBackdrop = engine::Resources().LoadTexture(kTitleBackdrop);
}
