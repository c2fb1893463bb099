#pragma once

#include <span>

#include "engine/core/services/Haptics.h"

namespace engine {

// Vibration through navigator.vibrate; a browser without it (a desktop's, most of them) has none.
class WebHaptics final : public IHaptics {
 public:
  bool available() override;
  void Vibrate(std::span<const int> pattern) override;
};

// The screen held on through the Screen Wake Lock API. The browser lets go of the lock while
// the page is hidden; the page takes it again when shown, as long as the game still wants it.
// A browser without the API, or one that refuses the lock, leaves the screen to its timeout.
class WebScreenAwake final : public IScreenAwake {
 public:
  void KeepAwake(bool on) override;
};

}  // namespace engine
