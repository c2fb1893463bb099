/*
 * Registers the panels by name at start and then chooses the opening screen: a player with no
 * known cleared stage goes straight into stage 1, or waits in the lobby while its pictures are
 * still coming. Panel switches go through the registry, whose handles yield null once a panel is
 * gone. Each frame reports a new save failure, then handles the back key with onEscape, which
 * panels set, or with the quit popup when it is empty.
 */
#include "frame/MainSceneScript.h"

#include "data/ComingPictures.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/ui/UiSystem.h"
#include "play/GameManager.h"
#include "screens/GalleryPanelScript.h"
#include "screens/IngamePanelScript.h"
#include "screens/MainPanelScript.h"
#include "screens/SettingPanelScript.h"
#include "screens/ShopPanelScript.h"
#include "services/ADXManager.h"

namespace {
// What the player is told about stored progress the game could not use, and where it went.
std::string ProgressNoticeText(const DataManager::ProgressNotice& notice) {
  using Kept = DataManager::ProgressNotice::Kept;
  switch (notice.kept) {
    case Kept::UnderKey: return MainSceneScript::kProgressSetAsideMessage;
    case Kept::InFile:
      return "Your saved progress could not be read. It was kept in " + notice.where + " in the game's data folder.";
    case Kept::Nowhere: break;
  }
  return "Your saved progress could not be read or copied. It is left as it was, and this game will not be saved.";
}
}  // namespace

void MainSceneScript::OnStart() {
  ADXManager::i()->LoadBannerAd();
  auto add = [this](const char* key, BasePanelScript* panel) {
    panelSet[key] = panel;
    // The map sorts its keys (Gallery, Ingame, Main...), so the order of registration is kept
    // separately.
    panelOrder_.push_back(key);
  };
  add("Main", mainPanelScript.get());
  add("Shop", shopPanelScript.get());
  add("Gallery", galleryPanelScript.get());
  add("Setting", settingPanelScript.get());
  add("Ingame", ingamePanelScript.get());
  defaultPanel = mainPanelScript.get();
  // Told at the first main scene after the fault, not at every one after it.
  if (auto notice = DataManager::i()->TakeProgressSetAsideNotice()) ShowToast(ProgressNoticeText(*notice));
  UserData* progress = DataManager::i()->userData();
  // Also true when the only stored stages are ones the Stage table no longer has.
  if (progress && progress->GetLastKnownStageId() == 0) {
    // A page still bringing the first stage's pictures shows the lobby until they are there.
    if (ComingPictures::Of(ComingPictures::OfStage(1)).coming) {
      if (MainPanelScript* lobby = mainPanelScript.get()) lobby->StartWhenReady(1);
      return;
    }
    EnablePanel("Ingame");
    GameManager::i()->SetStageData(1);
    GameManager::i()->GameInit();
  }
}

BasePanelScript* MainSceneScript::GetPanel(const std::string& name) const {
  auto it = panelSet.find(name);
  return it == panelSet.end() ? nullptr : it->second.get();
}

// Expects a registered name: an unknown one shows nothing, yet the loop still hides every panel.
void MainSceneScript::EnablePanel(const std::string& panelName) {
  if (BasePanelScript* panel = GetPanel(panelName)) panel->Enable();
  for (const std::string& key : panelOrder_) {
    if (key == panelName) continue;
    if (BasePanelScript* other = GetPanel(key)) other->Disable();
  }
}

void MainSceneScript::DisablePanel(const std::string& panelName) {
  if (BasePanelScript* panel = GetPanel(panelName)) panel->Disable();
  for (const std::string& key : panelOrder_)
    if (BasePanelScript* p = GetPanel(key); p && p->object().activeSelf()) return;
  // Reached only when no registered panel is active: closing Shop on its own brings up Main, but
  // closing it over an active Ingame changes nothing.
  if (BasePanelScript* fallback = defaultPanel.get()) fallback->Enable();
}

bool MainSceneScript::IsPanelEnabled(const std::string& panelName) const {
  BasePanelScript* panel = GetPanel(panelName);
  // Stricter than the activeSelf test in DisablePanel: an inactive parent or a disabled component
  // also counts as not enabled.
  return panel && panel->object().activeInHierarchy() && panel->enabled();
}

void MainSceneScript::ShowToast(const std::string& message) {
  if (auto* toast = toastScript.get()) toast->Show(message);
}

void MainSceneScript::ShowPopup(const std::string& message, std::function<void()> onConfirm,
                                std::function<void()> onCancel) {
  auto* popup = defaultPopupScript.get();
  if (!popup) return;
  popup->Setup(message, std::move(onConfirm), std::move(onCancel));
  popup->Show();
}

void MainSceneScript::NoticeSaveFailure() {
  // The store hands a failure out once per run of failed writes, so a scene loaded later does not repeat it.
  std::optional<engine::Prefs::SaveFailure> failure = engine::PlayerPrefs().TakeSaveFailureNotice();
  if (!failure) return;
  ShowToast(failure->diskFull ? std::string(kSaveFailedDiskFullMessage) : kSaveFailedMessagePrefix + failure->reason);
}

void MainSceneScript::OnFrame() {
  // Runs before the early return below, so a failure is reported on frames without a key press
  // too.
  NoticeSaveFailure();
  if (!engine::Engine::Current().ui().backKeyReleased()) return;
  if (onEscape) {
    // Runs a copy because the action may reassign onEscape, as a panel's OnHide does when it
    // closes; that would destroy the function while it is still running.
    auto action = onEscape;
    action();
    return;
  }
  ShowPopup(
      kExitMessage, [] { engine::Engine::Current().application().Quit(); }, nullptr);
}
