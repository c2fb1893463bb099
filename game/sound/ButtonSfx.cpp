#include "sound/ButtonSfx.h"

#include "engine/core/SceneObject.h"
#include "engine/core/ui/Widgets.h"
#include "sound/SoundManager.h"

void ButtonSfx::OnStart() {
  // The callback holds a handle, not `this`, so it can check that the component still exists.
  engine::Handle<ButtonSfx> self(this);
  auto play = [self] {
    if (self) self->DoOnClick();
  };
  if (auto* button = object().GetComponent<engine::Button>()) {
    button->AddListener(play);
    return;
  }
  if (auto* trigger = object().GetComponent<engine::PointerTrigger>())
    trigger->entries.push_back({engine::PointerEventKind::Down, {play}});
}

void ButtonSfx::DoOnClick() {
  // Disabled, it stays quiet: a button that refuses a tap must not sound as if it took it.
  if (!clip || !enabled()) return;
  SoundManager::i()->PlaySFX(clip, SoundLayer::UI, 1, false);
}
