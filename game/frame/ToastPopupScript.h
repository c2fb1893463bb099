#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/core/ui/Widgets.h"

// A short message that closes itself after two seconds of game time.
class ToastPopupScript : public engine::Component {
 public:
  engine::Handle<engine::Label> uiMessage;

  // An empty message keeps the label's current text. Earlier closes are not cancelled.
  void Show(const std::string& message) {
    if (!message.empty())
      if (auto* label = uiMessage.get()) label->text = message;
    object().SetActive(true);
    engine::Handle<ToastPopupScript> self(this);
    Invoke([self] {
      if (self) self->Close();
    }, 2.0f);
  }
  void Close() { object().SetActive(false); }
};
