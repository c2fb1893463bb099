#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

// Base of every panel: shows and hides its own object. Showing or hiding runs the panel's
// own reactions (its OnShow / OnHide), once per change.
class BasePanelScript : public engine::Component {
 public:
  void Enable() { object().SetActive(true); }
  void Disable() { object().SetActive(false); }
  // The panel's close operation; a panel that can be closed supplies its own.
  virtual void DoOnClickClose() {}
};
