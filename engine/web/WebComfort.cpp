/*
 * Hands vibration patterns and the wish to keep the screen on to the page's script. An empty
 * pattern stops here and calls nothing.
 */
#include "engine/web/WebComfort.h"

extern "C" {
int veyrin_web_can_vibrate();
void veyrin_web_vibrate(const int* pattern, int count);
void veyrin_web_keep_awake(int on);
}

namespace engine {

bool WebHaptics::available() { return veyrin_web_can_vibrate() != 0; }

void WebHaptics::Vibrate(std::span<const int> pattern) {
  if (!pattern.empty()) veyrin_web_vibrate(pattern.data(), static_cast<int>(pattern.size()));
}

void WebScreenAwake::KeepAwake(bool on) { veyrin_web_keep_awake(on ? 1 : 0); }

}  // namespace engine
