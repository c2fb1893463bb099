#pragma once

#include "frame/BasePanelScript.h"

// The shop: opens and closes through the panel registry; while shown, the back key closes it.
class ShopPanelScript : public BasePanelScript {
 public:
  void DoOnClickClose() override;

 protected:
  void OnShow() override;
};
