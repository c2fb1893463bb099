/*
 * Activates the popup first, then moves the focus to its confirm button if it has one.
 */
#include "frame/DefaultPopupScript.h"

#include "engine/core/Engine.h"
#include "engine/core/ui/UiSystem.h"

void DefaultPopupScript::Show() {
  object().SetActive(true);
  if (engine::Button* confirm = uiConfirm.get()) engine::Engine::Current().ui().focus().SetFocus(confirm);
}
