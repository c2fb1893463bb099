#include "engine/core/ui/KeyWidgets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"

namespace engine {

void SubmitKeyClick::OnFrame() {
  if (!Engine::Current().ui().submitPressed()) return;
  if (Button* button = object().GetComponent<Button>(); button && button->interactable) button->Click();
}

float AlphaPulse::AlphaAt(double seconds) const {
  if (periodSeconds <= 0) return maxAlpha;
  // Starts bright, dims to the minimum half a period later, and comes back.
  const double phase = std::fmod(seconds, static_cast<double>(periodSeconds)) / periodSeconds;
  const float wave = static_cast<float>(0.5 + 0.5 * std::cos(2 * std::numbers::pi * phase));
  return minAlpha + (maxAlpha - minAlpha) * wave;
}

void AlphaPulse::OnStart() { startTime_ = Engine::Current().time().time(); }

void AlphaPulse::OnFrame() {
  Graphic* graphic = object().GetComponent<Graphic>();
  if (!graphic) return;
  const float alpha = AlphaAt(Engine::Current().time().time() - startTime_);
  // A 1/32 step of opacity hardly shows in a slow fade, and most frames then draw what the
  // last one did.
  const float levels = static_cast<float>(std::max(1, steps));
  graphic->color.a = std::round(alpha * levels) / levels;
}

}  // namespace engine
