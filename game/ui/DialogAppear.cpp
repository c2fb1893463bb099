/*
 * Grows the card from 0.88 scale and fades the scrim up from zero on each show. OnShow first calls
 * Settle, which cancels running tweens and sets the finished look, so returning early for reduced
 * motion leaves the dialog complete. OnHide uses the same reset.
 */
#include "ui/DialogAppear.h"

#include "data/PlayerSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Tween.h"
#include "engine/core/ui/UiSystem.h"

namespace gameui {

void DialogAppear::OnShow() {
  engine::SceneObject* card = goCard.get();
  // A player on the keys finds the focus on the dialog's first button, not where it was under it.
  if (card) {
    const auto buttons = card->GetComponentsInChildren<engine::Button>(false);
    if (!buttons.empty()) engine::Engine::Current().ui().focus().SetFocus(buttons.front());
  }
  engine::Image* scrim = uiScrim.get();
  // Taken once, while the member is still -1 and before any fade starts; a later show could
  // otherwise read a half-faded value as the full one.
  if (scrim && scrimAlpha_ < 0) scrimAlpha_ = scrim->color.a;
  Settle();
  if (!card || PlayerSettings::ReduceMotion()) return;
  auto& tweens = engine::Engine::Current().tweens();
  tweens
      .Value(*card, kStartScale, 1, kSeconds,
             [](engine::SceneObject& target, float scale) {
               target.transform().localScale = {scale, scale, 1};
             })
      .SetEase(engine::Ease::OutBack);
  if (scrim) {
    const float full = scrimAlpha_;
    // The tween looks the image up through a handle at each step, as it may be gone before the
    // fade ends.
    engine::Handle<engine::Image> image(scrim);
    tweens
        .Value(scrim->object(), 0, full, kSeconds * 0.8f,
               [image](engine::SceneObject&, float alpha) {
                 if (engine::Image* i = image.get()) i->color.a = alpha;
               })
        .SetEase(engine::Ease::OutQuad);
  }
}

void DialogAppear::OnHide() { Settle(); }

void DialogAppear::Settle() {
  auto& tweens = engine::Engine::Current().tweens();
  if (engine::SceneObject* card = goCard.get()) {
    tweens.KillAll(*card);
    card->transform().localScale = {1, 1, 1};
  }
  if (engine::Image* scrim = uiScrim.get()) {
    tweens.KillAll(scrim->object());
    if (scrimAlpha_ >= 0) scrim->color.a = scrimAlpha_;
  }
}

}  // namespace gameui
