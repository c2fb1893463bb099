#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/Widgets.h"
#include "frame/BasePanelScript.h"

// The shop: the card backs the player has earned by playing and those still to earn, nothing
// for sale. A tap on an earned back deals every board with it (CardBacks::Choose); a tap on
// one still locked says how to earn it. Opens and closes through the panel registry; while
// shown, the back key closes it.
class ShopPanelScript : public BasePanelScript {
 public:
  // One per back, in CardBacks::All()'s order.
  struct Item {
    int backId = 0;
    engine::Handle<engine::SceneObject> goChosen;
    engine::Handle<engine::SceneObject> goLock;
  };
  std::vector<Item> items;
  engine::Handle<engine::Label> uiStatus;

  void DoOnClickClose() override;
  void DoOnClickBack(int backId);
  // Shows which backs are earned and which is in use; the status line names the one in use.
  void Setup();

 protected:
  void OnShow() override;
};
