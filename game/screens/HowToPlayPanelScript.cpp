#include "screens/HowToPlayPanelScript.h"

#include "engine/core/Engine.h"

void HowToPlayPanelScript::OnShow() {
  SetBackActionWhileShown(CloseAction(this), parentPanel.get());
  auto* left = uiFaceLeft.get();
  auto* right = uiFaceRight.get();
  if (!left || !right || left->sprite) return;
  // Read when first shown, so that opening the settings never decodes the card atlas.
  auto atlas = engine::Resources().LoadAtlas("Images/Atlas/UICard");
  if (!atlas) return;
  auto face = atlas->GetSprite("card_a_05");
  left->sprite = face;
  right->sprite = face;
}
