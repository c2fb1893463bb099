#pragma once

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/ui/Widgets.h"
#include "frame/BasePanelScript.h"

// The shared confirm / cancel popup.
class DefaultPopupScript : public engine::Component {
 public:
  engine::Handle<engine::Label> uiMessage;
  // Enter confirms: the key presses it, and a player using the keys finds the focus on it.
  engine::Handle<engine::Button> uiConfirm;
  std::function<void()> onConfirm;
  std::function<void()> onCancel;

  void Setup(const std::string& msg, std::function<void()> confirm, std::function<void()> cancel) {
    if (auto* label = uiMessage.get()) label->text = msg;
    onConfirm = std::move(confirm);
    onCancel = std::move(cancel);
  }
  void Show();
  void Close() { object().SetActive(false); }
  void DoOnClickConfirm() {
    engine::Handle<DefaultPopupScript> self(this);
    if (onConfirm) onConfirm();
    if (self) Close();
  }
  void DoOnClickCancel() {
    engine::Handle<DefaultPopupScript> self(this);
    if (onCancel) onCancel();
    if (self) Close();
  }
};
