#pragma once

#include "frame/BasePanelScript.h"

// Panels that close through the panel registry; while shown, the back key closes them.
class ShopPanelScript : public BasePanelScript {
 public:
  void DoOnClickClose() override;

 protected:
  void OnShow() override;
  void OnHide() override;
};

class GalleryPanelScript : public BasePanelScript {
 public:
  void DoOnClickClose() override;

 protected:
  void OnShow() override;
  void OnHide() override;
};

class SettingPanelScript : public BasePanelScript {
 public:
  void DoOnClickBack();

 protected:
  void OnShow() override;
  void OnHide() override;
};
