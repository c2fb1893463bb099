#include "frame/ScreenExpendScript.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

engine::Vec3 ScreenExpendScript::ScaleFor(engine::Vec2 screenPixels) const {
  float factor = 1;
  // A degenerate screen or design leaves the object at its plain zoom instead of dividing by 0.
  if (screenPixels.x > 0 && screenPixels.y > 0 && screenWidth > 0 && screenHeight > 0) {
    const float actual = screenPixels.x / screenPixels.y;
    const float design = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    factor = actual > design ? actual / design : design / actual;
  }
  return {factor * zoomSize, factor * zoomSize, zoomSize};
}

void ScreenExpendScript::OnStart() {
  transform().localScale = ScaleFor(engine::Engine::Current().application().screenSize());
}

void ScreenExpendScript::OnScreenChanged(const engine::ScreenFrame&) {
  transform().localScale = ScaleFor(engine::Engine::Current().application().screenSize());
}
