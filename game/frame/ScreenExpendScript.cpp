#include "frame/ScreenExpendScript.h"

#include <algorithm>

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

void ScreenExpendScript::OnStart() { Apply(); }

void ScreenExpendScript::Apply() {
  const engine::Application& app = engine::Engine::Current().application();
  engine::Vec3 scale = ScaleFor(app.screenSize());
  // The visible rectangle is whole design pixels: the scale never falls short of it by the
  // fraction its rounding adds.
  const engine::RectF visible = app.visibleRect();
  if (screenWidth > 0 && screenHeight > 0) {
    const float cover =
        std::max(visible.w / static_cast<float>(screenWidth), visible.h / static_cast<float>(screenHeight));
    if (cover * zoomSize > scale.x) scale.x = scale.y = cover * zoomSize;
  }
  transform().localScale = scale;
}

void ScreenExpendScript::OnScreenChanged(const engine::ScreenFrame&) { Apply(); }
