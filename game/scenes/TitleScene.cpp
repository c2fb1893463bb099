#include "scenes/TitleScene.h"

#include "engine/core/Engine.h"
#include "engine/core/ui/KeyWidgets.h"
#include "frame/ScreenExpendScript.h"
#include "frame/TitleSceneScript.h"
#include "scenes/SceneKit.h"

using engine::Color;
using engine::SceneObject;

namespace {

// The picture behind the title: a sea of clouds at sunrise, with open sky for the name.
constexpr const char* kBackdrop = "Images/Illust/illust_305";

// A label with a soft dark copy under it, so white text reads on any part of the picture.
void AddShadowedLabel(SceneObject& parent, const std::string& name, engine::RectF rect, const std::string& text,
                      float size, bool bold, float shadowOffset, float shadowAlpha) {
  SceneObject& shadow = scenekit::Place(parent, name + "Shadow", {rect.x, rect.y + shadowOffset, rect.w, rect.h});
  scenekit::AddLabel(shadow, text, size, Color{0.10f, 0.08f, 0.22f, shadowAlpha}, bold);
  SceneObject& label = scenekit::Place(parent, name, rect);
  scenekit::AddLabel(label, text, size, Color::White(), bold);
}

}  // namespace

void BuildTitleScene(engine::Scene& scene) {
  SceneObject& canvas = scenekit::AddScreenRoot(scene, "Canvas");

  SceneObject& background = scenekit::Fill(canvas, "Background");
  scenekit::AddImage(background, kBackdrop);
  background.AddComponent<ScreenExpendScript>();

  AddShadowedLabel(canvas, "Logo", {0, 190, 720, 170}, "Veyrin", 148, true, 6, 0.45f);
  AddShadowedLabel(canvas, "Tagline", {60, 355, 600, 60}, "Match the pairs. Reveal the picture.", 32, false, 2,
                   0.7f);

  auto& script = scene.CreateObject("TitleSceneScript").AddComponent<TitleSceneScript>();

  // The whole screen starts the game: a tap anywhere, or Enter or Space.
  SceneObject& start = scenekit::Fill(canvas, "Start");
  scenekit::AddImage(start, "", Color{0, 0, 0, 0});
  // Grown with the picture, so a tap beside the design on a screen of another ratio starts too.
  SceneObject& area = scenekit::Fill(start, "Area");
  scenekit::AddImage(area, "", Color{0, 0, 0, 0});
  area.AddComponent<ScreenExpendScript>();
  auto& button = start.AddComponent<engine::Button>();
  button.AddListener(scenekit::Call(engine::Handle<TitleSceneScript>(&script), &TitleSceneScript::DoOnClickStart));
  start.AddComponent<engine::SubmitKeyClick>();
  // A dusky pill under the prompt keeps it readable over the bright clouds.
  SceneObject& pill = scenekit::Place(start, "Pill", {170, 1005, 380, 90});
  scenekit::AddImage(pill, "Images/UI/rounded_rect", Color{0.12f, 0.09f, 0.26f, 0.42f});
  SceneObject& prompt = scenekit::Place(start, "Prompt", {60, 1010, 600, 80});
  scenekit::AddLabel(prompt, "Tap to start", 44, Color::White(), true);
  auto& pulse = prompt.AddComponent<engine::AlphaPulse>();
  pulse.minAlpha = 0.55f;
  pulse.periodSeconds = 2.4f;

  SceneObject& version = scenekit::Place(canvas, "Version", {420, 1222, 280, 40});
  scenekit::AddLabel(version, "v" + engine::Engine::Current().application().version(), 22, Color{1, 1, 1, 0.75f},
                     false, engine::TextAlign::Right);
}
