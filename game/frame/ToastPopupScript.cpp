#include "frame/ToastPopupScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

void ToastPopupScript::Show(const std::string& message) {
  const double now = engine::GameTime().appTime();
  // Closes that fell due while the toast was away have closed nothing and are gone.
  std::erase_if(closeDue_, [now](double due) { return due <= now; });
  if (!message.empty())
    if (auto* label = uiMessage.get()) {
      label->text = message;
      FitLines(message);
    }
  object().SetActive(true);
  closeDue_.push_back(now + kShowSeconds);
}

void ToastPopupScript::FitLines(const std::string& message) {
  engine::Label& label = *uiMessage;
  engine::Transform& box = object().transform();
  engine::Transform& text = label.object().transform();
  if (builtHeight_ == 0) {
    builtHeight_ = box.size.y;
    builtLabelHeight_ = text.size.y;
  }
  // An estimate by characters, a little generous for the game's font: an average Latin letter
  // is about half an em wide, a Hangul or CJK character a whole one. The messages the game
  // shows are held to fitting by its tests.
  float ems = 0;
  for (unsigned char c : message)
    if ((c & 0xC0) != 0x80) ems += c >= 0xE1 ? 1.f : 0.6f;
  const float perLine = text.size.x / label.fontSize;
  const int lines = std::max(2, static_cast<int>(std::ceil(ems / perLine - 0.25f)));
  const float grow = static_cast<float>(lines - 2) * label.fontSize * 1.25f;
  // Grown upward: the toast keeps its bottom edge above the banner.
  box.localPosition.y -= (grow - grownBy_) / 2;
  box.size.y = builtHeight_ + grow;
  text.size.y = builtLabelHeight_ + grow;
  grownBy_ = grow;
}

void ToastPopupScript::OnFrame() {
  const double now = engine::GameTime().appTime() + 1e-5;
  if (std::erase_if(closeDue_, [now](double due) { return due <= now; }) > 0) Close();
}
