#include "engine/core/ui/KeyWidgets.h"

#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"

namespace engine {

namespace {
// 1/48 of full opacity is below what the eye tells apart in a slow fade.
constexpr float kAlphaSteps = 48;
}  // namespace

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
  graphic->color.a = std::round(alpha * kAlphaSteps) / kAlphaSteps;
}

}  // namespace engine
