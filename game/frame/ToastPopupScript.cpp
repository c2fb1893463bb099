#include "frame/ToastPopupScript.h"

#include <algorithm>

#include "engine/core/Engine.h"

void ToastPopupScript::Show(const std::string& message) {
  const double now = engine::GameTime().appTime();
  // Closes that fell due while the toast was away have closed nothing and are gone.
  std::erase_if(closeDue_, [now](double due) { return due <= now; });
  if (!message.empty())
    if (auto* label = uiMessage.get()) label->text = message;
  object().SetActive(true);
  closeDue_.push_back(now + kShowSeconds);
}

void ToastPopupScript::OnFrame() {
  const double now = engine::GameTime().appTime() + 1e-5;
  if (std::erase_if(closeDue_, [now](double due) { return due <= now; }) > 0) Close();
}
