#include "scenes/TitleScene.h"

#include "engine/core/Engine.h"
#include "engine/core/ui/KeyWidgets.h"
#include "engine/core/ui/Layout.h"
#include "frame/TitleSceneScript.h"
#include "scenes/Canvas.h"
#include "ui/Palette.h"

using engine::Color;
using engine::SceneObject;

// A sea of clouds at sunrise, with open sky for the name.
const char* const kTitleBackdrop = "Images/Illust/illust_305";

namespace {

// Over the brightest sky the band must still leave the white name 4.5 : 1.
constexpr float kLogoBandAlpha = 0.62f;

// A label with a soft dark copy under it, so white text reads on any part of the picture.
void AddShadowedLabel(SceneObject& parent, const std::string& name, engine::RectF rect, const std::string& text,
                      float size, bool bold, float shadowOffset, float shadowAlpha) {
  SceneObject& shadow = engine::Place(parent, name + "Shadow", {rect.x, rect.y + shadowOffset, rect.w, rect.h});
  engine::AddLabel(shadow, text, size, gameui::WithAlpha(gameui::kTitleShadow, shadowAlpha), bold);
  SceneObject& label = engine::Place(parent, name, rect);
  engine::AddLabel(label, text, size, Color::White(), bold);
}

}  // namespace

void BuildTitleScene(engine::Scene& scene) {
  SceneObject& canvas = AddCanvas(scene);

  SceneObject& background = engine::Fill(canvas, "Background");
  AddScreenImage(background, kTitleBackdrop, Color::White());

  // Where the screen is wider than the picture, the picture is cut to its bright middle: a
  // dusky band keeps the name readable there.
  SceneObject& band = engine::Place(canvas, "LogoBand", {0, 170, engine::kDesignWidth, 250});
  engine::AddImage(band, "", gameui::WithAlpha(gameui::kTitleShadow, kLogoBandAlpha), false);
  AddShadowedLabel(canvas, "Logo", {0, 190, engine::kDesignWidth, 170}, "Veyrin", 148, true, 6, 0.45f);
  // The tagline lies on the bright sky in portrait, where the band is not: a dusky pill of the
  // band's strength keeps it 4.5 : 1 there.
  SceneObject& taglinePill = engine::Place(canvas, "TaglinePill", {20, 351, 680, 68});
  engine::AddImage(taglinePill, "Images/UI/rounded_rect", gameui::WithAlpha(gameui::kTitleShadow, kLogoBandAlpha));
  AddShadowedLabel(canvas, "Tagline", {34, 355, 652, 60}, "Match the pairs. Reveal the picture.", 32, false, 2, 0.7f);

  auto& script = scene.CreateObject("TitleSceneScript").AddComponent<TitleSceneScript>();

  // The whole screen starts the game: a tap anywhere, or Enter or Space.
  SceneObject& start = engine::Fill(canvas, "Start");
  engine::AddImage(start, "", gameui::kInvisible);
  // Grown with the picture, so a tap beside the design on a screen of another ratio starts too.
  SceneObject& area = engine::Fill(start, "Area");
  AddScreenImage(area, "", gameui::kInvisible);
  engine::AddButton(start, engine::Call(engine::Handle<TitleSceneScript>(&script), &TitleSceneScript::DoOnClickStart));
  start.AddComponent<engine::SubmitKeyClick>();
  // A dusky pill under the prompt keeps it readable over the bright clouds.
  SceneObject& pill = engine::Place(start, "Pill", {170, 1005, 380, 90});
  engine::AddImage(pill, "Images/UI/rounded_rect", gameui::kPromptPill);
  // Within the pill, so the prompt drawn larger stays on it.
  SceneObject& prompt = engine::Place(start, "Prompt", {184, 1010, 352, 80});
  engine::AddLabel(prompt, "Tap to start", 44, Color::White(), true);
  auto& pulse = prompt.AddComponent<engine::AlphaPulse>();
  // At its faintest the prompt still reads 3 : 1 on its pill.
  pulse.minAlpha = 0.75f;
  pulse.periodSeconds = 2.4f;

  // On a dusky pill of its own: the clouds at the corner are as bright as the sky.
  SceneObject& versionPill = engine::Place(canvas, "VersionPill", {540, 1214, 160, 48});
  engine::AddImage(versionPill, "Images/UI/rounded_rect", gameui::WithAlpha(gameui::kTitleShadow, kLogoBandAlpha));
  SceneObject& version = engine::Place(canvas, "Version", {540, 1214, 160, 48});
  engine::AddLabel(version, "v" + engine::Engine::Current().application().version(), 24, gameui::kVersionText, false);
  // The name and the prompt stay in the middle; the version docks to the safe bottom right.
  engine::OnScreenChange(
      canvas, [&canvas, &version, &versionPill, &band, &taglinePill, &start](const engine::ScreenFrame& frame) {
        const engine::RectF safe = engine::ToLocal(canvas, frame.safe);
        engine::SetRect(start, engine::ToLocal(canvas, frame.visible));
        engine::SetRect(version, {safe.x + safe.w - 180, safe.y + safe.h - 66, 160, 48});
        engine::SetRect(versionPill, {safe.x + safe.w - 180, safe.y + safe.h - 66, 160, 48});
        const engine::RectF visible = engine::ToLocal(canvas, frame.visible);
        engine::SetRect(band, {visible.x, 170, visible.w, 250});
        band.SetActive(frame.landscape());
        taglinePill.SetActive(!frame.landscape());
      });
}
