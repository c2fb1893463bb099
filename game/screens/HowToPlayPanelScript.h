#pragma once

#include "engine/core/Object.h"
#include "engine/core/ui/Widgets.h"
#include "frame/BasePanelScript.h"

// "How to play", opened from the settings: the coach's lines again, each beside a small picture.
class HowToPlayPanelScript : public BasePanelScript {
 public:
  // The two matching faces of the turn's picture, drawn from the card atlas once the page shows.
  engine::Handle<engine::Image> uiFaceLeft;
  engine::Handle<engine::Image> uiFaceRight;
  // The panel whose close the back key goes back to.
  engine::Handle<BasePanelScript> parentPanel;

  void DoOnClickClose() override { Disable(); }

 protected:
  void OnShow() override;
};
