/*
 * Shows which card backs are earned and which one is in use, and lets a tap choose another.
 * CardBacks holds the choice and the rules for earning; Setup reads both afresh on every show and
 * after each successful choice, so the panel keeps no state of its own that could go stale.
 */
#include "screens/ShopPanelScript.h"

#include <algorithm>
#include <string>

#include "data/CardBacks.h"
#include "data/DataManager.h"
#include "data/UserData.h"
#include "frame/MainSceneScript.h"

namespace {
const CardBacks::Back* FindBack(int id) {
  for (const CardBacks::Back& back : CardBacks::All())
    if (back.id == id) return &back;
  return nullptr;
}

std::vector<int> Earned() {
  const UserData* progress = DataManager::i() ? DataManager::i()->userData() : nullptr;
  // Without progress to read, back 1 alone counts as earned.
  return progress ? CardBacks::EarnedIds(*progress, CardBacks::StarsEarned()) : std::vector<int>{1};
}

// With 2 backs earned out of 5, the line ends "2 of 5 backs earned."
std::string InUse(const CardBacks::Back& back, std::size_t earned) {
  return back.name + " is on every board. " + std::to_string(earned) + " of " +
         std::to_string(CardBacks::All().size()) + " backs earned.";
}
}  // namespace

void ShopPanelScript::OnShow() {
  SetBackActionWhileShown(CloseAction(this));
  Setup();
}

void ShopPanelScript::Setup() {
  const std::vector<int> earned = Earned();
  const int chosen = CardBacks::Chosen().id;
  for (Item& item : items) {
    const bool mine = std::find(earned.begin(), earned.end(), item.backId) != earned.end();
    if (auto* lock = item.goLock.get()) lock->SetActive(!mine);
    if (auto* frame = item.goChosen.get()) frame->SetActive(item.backId == chosen);
  }
  if (auto* status = uiStatus.get()) status->text = InUse(CardBacks::Chosen(), earned.size());
}

void ShopPanelScript::DoOnClickBack(int backId) {
  const CardBacks::Back* back = FindBack(backId);
  if (!back) return;
  // A refused choice changes only the status line: locks and frame still match, so Setup is not
  // run, and it would overwrite the hint with the back in use.
  if (!CardBacks::Choose(backId)) {
    if (auto* status = uiStatus.get()) status->text = back->name + ": " + CardBacks::HowToEarn(*back);
    return;
  }
  Setup();
}

void ShopPanelScript::DoOnClickClose() {
  if (MainSceneScript* hub = MainSceneScript::i()) hub->DisablePanel("Shop");
}
