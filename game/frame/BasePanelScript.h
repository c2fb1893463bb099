#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// Base of every panel: shows and hides its own object. Showing or hiding runs the panel's
// own reactions (its OnShow / OnHide), once per change.
class BasePanelScript : public engine::Component {
 public:
  void Enable() { object().SetActive(true); }
  void Disable() { object().SetActive(false); }
  // The panel's close operation; a panel that can be closed supplies its own.
  virtual void DoOnClickClose() {}

  // What the main scene's back key does; none leaves it to ask whether to quit the game.
  static void SetBackAction(std::function<void()> action);
  // Closes `panel` while it lives; none for no panel.
  static std::function<void()> CloseAction(BasePanelScript* panel);

 protected:
  // For OnShow: the back key runs `action` while this panel is shown. Hiding the panel clears
  // the back key's action, even one another panel has set meanwhile, or with `heir` hands it
  // to the heir's close (a popup giving the key back to the panel under it).
  void SetBackActionWhileShown(std::function<void()> action, BasePanelScript* heir = nullptr);
  // A panel that overrides it calls it too.
  void OnHide() override;

 private:
  bool holdsBackAction_ = false;
  engine::Handle<BasePanelScript> backHeir_;
};
