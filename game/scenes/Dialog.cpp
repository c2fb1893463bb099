/*
 * Assembles the common frame of a dialog: a dimming scrim, a titled card over it and the component
 * that animates both. BuildDialog returns the root and the card for the caller to fill, while
 * KeepCentred places the card anew when the screen changes.
 */
#include "scenes/Dialog.h"

#include <algorithm>

#include "engine/core/ui/Layout.h"
#include "scenes/ScreenFit.h"
#include "ui/DialogAppear.h"
#include "ui/Palette.h"

engine::SceneObject& AddScrim(engine::SceneObject& parent, std::string name, float alpha) {
  engine::SceneObject& scrim = engine::FillFollowing(parent, std::move(name));
  engine::AddImage(scrim, "", gameui::WithAlpha(gameui::kScrim, alpha));
  return scrim;
}

DialogParts BuildDialog(engine::SceneObject& parent, const std::string& name, const std::string& title,
                        engine::RectF cardRect) {
  engine::SceneObject& root = engine::FillFollowing(parent, name);
  engine::SceneObject& scrim = AddScrim(root, "Scrim");
  engine::SceneObject& card = engine::Place(root, "Card", cardRect);
  KeepCentred(card, root);
  engine::AddImage(card, "Images/UI/panel", gameui::kPanel);
  auto& appear = root.AddComponent<gameui::DialogAppear>();
  appear.goCard = &card;
  appear.uiScrim = scrim.GetComponent<engine::Image>();
  // The title's 540 units and a margin of 30 on either side make up the 600 width that CentredCard
  // gives.
  engine::SceneObject& heading = engine::Place(card, "Title", {30, 30, 540, 70});
  engine::AddLabel(heading, title, 44, gameui::kInk, true);
  return {root, card};
}

void KeepCentred(engine::SceneObject& card, engine::SceneObject& root) {
  // The size is taken once, so a card resized later would go back to this size at the next screen
  // change.
  const engine::Vec2 size = card.transform().size;
  engine::OnScreenChange(card, [&card, &root, size](const engine::ScreenFrame& frame) {
    const LocalScreen screen = LocalScreenOf(root, frame);
    // With a safe area from 0 to 1280 and a banner at 1180, a card 1100 high is centred at 90 and
    // ends at 1190, past 1172, so it moves up to 72. A card too tall for that stops at the safe
    // area's top and may still reach the banner.
    engine::RectF rect = engine::CentreIn(screen.safe, size);
    // Clear of the banner, which lies over everything, where the height allows.
    if (rect.Intersect(screen.banner).w > 0 && rect.y + rect.h > screen.banner.y - 8)
      rect.y = std::max(screen.safe.y, screen.banner.y - 8 - rect.h);
    engine::SetRect(card, rect);
  });
}

engine::RectF CentredCard(float height) { return {60, (engine::kDesignHeight - height) / 2, 600, height}; }
