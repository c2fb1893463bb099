#include "play/ItemObject.h"

#include <nlohmann/json.hpp>

#include "frame/MainSceneScript.h"
#include "play/GameManager.h"
#include "services/ADXManager.h"
#include "services/AnalyticsEvents.h"
#include "services/AnalyticsManager.h"

const char* ItemTypeName(ITEMTYPE type) {
  switch (type) {
    case ITEMTYPE::SHOWALL: return "SHOWALL";
    case ITEMTYPE::RANDOMDELETE: return "RANDOMDELETE";
    case ITEMTYPE::ADDTIME: return "ADDTIME";
  }
  return "";
}

void ItemObject::OnShow() {
  useItem = false;
  if (auto* image = curImage.get()) image->color = engine::Color::White();
  if (auto* ad = goAd.get()) ad->SetActive(true);
}

void ItemObject::DoOnClickThis() {
  if (useItem) return;
  if (*ItemTypeName(type) == '\0') return;
  engine::Handle<ItemObject> self(this);
  ADXManager::i()->ShowRewardedAd(
      [self] {
        if (self) self->Reward();
      },
      [] {
        if (auto* hub = MainSceneScript::i()) hub->ShowToast(ADXManager::kNoAdsMessage);
      });
}

void ItemObject::Reward() {
  GameManager& gm = *GameManager::i();
  gm.SetState(GAMESTATE::WAIT);
  switch (type) {
    case ITEMTYPE::SHOWALL: {
      gm.ShowAllCard();
      engine::Handle<GameManager> manager(&gm);
      StartTask(GameManager::InvokeAction(
                    [manager] {
                      if (manager) manager->DisableAllCard();
                    },
                    1),
                "InvokeAction");
      break;
    }
    case ITEMTYPE::RANDOMDELETE: gm.DeleteRandomCard(); break;
    case ITEMTYPE::ADDTIME: gm.AddTimer(); break;
  }
  useItem = true;
  if (auto* image = curImage.get()) image->color = engine::Color::Gray(0.5f);
  if (auto* ad = goAd.get()) ad->SetActive(false);
  UseItemEvent event;
  event.itemName(ItemTypeName(type));
  event.stageId(gm.stageData ? gm.stageData->id : 0);
  AnalyticsManager::i()->Record(event);
}

void ItemObject::Dump(nlohmann::ordered_json& out) const {
  out["itemType"] = ItemTypeName(type);
  out["used"] = useItem;
}
