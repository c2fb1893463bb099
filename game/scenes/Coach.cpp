/*
 * Builds the coach's hidden tip bubble, gives the CoachScript its parts and attaches it to the
 * GameManager. It runs after BuildBoard, because it searches the scene's roots for a manager that
 * must already be there.
 */
#include "scenes/Coach.h"

#include "engine/core/Scene.h"
#include "engine/core/ui/Layout.h"
#include "play/GameManager.h"
#include "screens/CoachScript.h"
#include "ui/Palette.h"

using engine::SceneObject;

CoachScript& BuildCoach(SceneObject& root, SceneObject& contents, SceneObject& header) {
  SceneObject& layer = engine::FillFollowing(root, "Coach");
  auto& coach = layer.AddComponent<CoachScript>();
  const float h = CoachScript::kBubbleHeight;
  SceneObject& bubble = engine::Place(layer, "Tip", {20, 336, 680, h});
  // Paper on the dark board, as the dialogs are; it takes the tap that closes it.
  engine::AddImage(bubble, "Images/UI/rounded_rect", gameui::kPanel);
  auto& trigger = bubble.AddComponent<engine::PointerTrigger>();
  trigger.entries.push_back(
      {engine::PointerEventKind::Click, {engine::Call(engine::Handle<CoachScript>(&coach), &CoachScript::Dismiss)}});
  SceneObject& icon = engine::Place(bubble, "Icon", {16, (h - 48) / 2, 48, 48});
  coach.uiIcon = &engine::AddImage(icon, "", gameui::kCalm, false);
  SceneObject& text = engine::Place(bubble, "Text", {76, 2, 590, h - 4});
  coach.uiText = &engine::AddLabel(text, "", 24, gameui::kInk, true, engine::TextAlign::Left);
  // Hidden from the start, so that an empty bubble neither shows nor takes taps.
  bubble.SetActive(false);
  coach.goBubble = &bubble;
  // Looked up once, here: the item bar and the pause button, which BuildBoard does not make, have
  // to be added before this call for the coach to find them.
  coach.goItems = contents.Find("Items");
  coach.goTitle = header.Find("Stage");
  coach.goPause = header.Find("Pause");
  for (auto& top : root.scene()->roots())
    if (auto* gm = top->GetComponent<GameManager>()) coach.Attach(*gm);
  return coach;
}
