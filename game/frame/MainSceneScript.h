#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/Object.h"
#include "frame/BasePanelScript.h"
#include "frame/BaseSceneScript.h"
#include "frame/DefaultPopupScript.h"
#include "frame/ToastPopupScript.h"

class MainPanelScript;
class ShopPanelScript;
class GalleryPanelScript;
class SettingPanelScript;
class IngamePanelScript;

// The hub of the main scene's screens: the panel registry, one panel at a time, the back
// key, the shared popup and toast.
class MainSceneScript : public BaseSceneScript<MainSceneScript> {
 public:
  std::function<void()> onEscape;
  engine::Handle<MainPanelScript> mainPanelScript;
  engine::Handle<ShopPanelScript> shopPanelScript;
  engine::Handle<GalleryPanelScript> galleryPanelScript;
  engine::Handle<SettingPanelScript> settingPanelScript;
  engine::Handle<IngamePanelScript> ingamePanelScript;
  engine::Handle<ToastPopupScript> toastScript;
  engine::Handle<DefaultPopupScript> defaultPopupScript;
  std::map<std::string, engine::Handle<BasePanelScript>> panelSet;
  engine::Handle<BasePanelScript> defaultPanel;

  static constexpr const char* kExitMessage =
      "If you leave now, these exciting moments might fade away. Are you sure you want to go?";
  static constexpr const char* kProgressSetAsideMessage =
      "Your saved progress could not be read; it was kept aside and a new game started.";
  static constexpr const char* kSaveFailedDiskFullMessage = "Progress cannot be saved: the disk is full";
  // Followed by the reason, e.g. "permission denied".
  static constexpr const char* kSaveFailedMessagePrefix = "Progress cannot be saved: ";

  BasePanelScript* GetPanel(const std::string& name) const;
  void EnablePanel(const std::string& panelName);
  void DisablePanel(const std::string& panelName);
  bool IsPanelEnabled(const std::string& panelName) const;
  void ShowToast(const std::string& message);
  void ShowPopup(const std::string& message, std::function<void()> onConfirm, std::function<void()> onCancel);

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  // Tells the player once when the preferences store starts failing to write.
  void NoticeSaveFailure();
  // Registration order, which EnablePanel follows when it hides the others.
  std::vector<std::string> panelOrder_;
};
