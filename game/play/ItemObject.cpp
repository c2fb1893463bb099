/*
 * Carries a rewarded item button through its use: a tap asks for an ad, the ad's reward callback
 * applies the item through the GameManager, and the button then stays greyed until OnShow readies
 * it again. The useItem flag links these steps, so a tap on a used button only shakes it. ShowUsed
 * has to run before Shake, since it learns the resting position that the shake swings around.
 */
#include "play/ItemObject.h"

#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "data/PlayerSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Tween.h"
#include "frame/MainSceneScript.h"
#include "play/GameManager.h"
#include "services/ADXManager.h"
#include "services/AnalyticsEvents.h"
#include "services/AnalyticsManager.h"
#include "sound/ButtonSfx.h"
#include "ui/Palette.h"

namespace {
constexpr float kShakeSeconds = 0.35f;
constexpr float kShakePixels = 9;
}  // namespace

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
  ShowUsed(false);
  if (auto* ad = goAd.get()) ad->SetActive(true);
}

void ItemObject::ShowUsed(bool used) {
  auto* face = object().GetComponent<engine::Image>();
  auto* caption = uiCaption.get();
  // Learned once, before the first tint: a later reading could take the greyed colours or a
  // mid-shake position for the normal ones.
  if (!lookKnown_) {
    if (face) faceColor_ = face->color;
    if (caption) captionColor_ = caption->color;
    homeX_ = object().transform().localPosition.x;
    lookKnown_ = true;
  }
  if (face) face->color = used ? gameui::kItemUsedFace : faceColor_;
  if (caption) caption->color = used ? gameui::kItemUsedText : captionColor_;
  if (auto* image = curImage.get()) image->color = used ? gameui::kItemUsed : engine::Color::White();
  if (auto* sfx = object().GetComponent<ButtonSfx>()) sfx->SetEnabled(!used);
  if (!used) {
    // The shake is stopped before the position is set, or its next step would move the button off
    // again.
    engine::Engine::Current().tweens().KillAll(object());
    object().transform().localPosition.x = homeX_;
  }
}

void ItemObject::Shake() {
  if (PlayerSettings::ReduceMotion()) return;
  auto& tweens = engine::Engine::Current().tweens();
  tweens.KillAll(object());
  const float home = homeX_;
  tweens
      .Value(object(), 0, 1, kShakeSeconds,
             [home](engine::SceneObject& target, float t) {
               // Three full swings that fade out: at t = 1/12 the sine is 1 and the offset is 9 *
               // 11/12 = 8.25 pixels; at t = 1 the factor (1 - t) leaves the button at home.
               const float swing = std::sin(t * 3 * 2 * std::numbers::pi_v<float>) * (1 - t);
               target.transform().localPosition.x = home + kShakePixels * swing;
             })
      .SetEase(engine::Ease::Linear);
}

void ItemObject::DoOnClickThis() {
  if (useItem) {
    Shake();
    return;
  }
  // A type outside the enumeration has an empty name and no case in Reward, so no ad is asked for.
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
      // The cards are hidden again by a delayed call, which checks this handle in case the manager
      // has gone by then.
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
  ShowUsed(true);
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
