#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "engine/core/ui/Layout.h"

// Grows its object so that an object laid out for the design screen covers a screen of any
// other aspect ratio (a full-screen background shows no bars). It acts before its first frame
// and again whenever the screen's size changes.
class ScreenExpendScript : public engine::ScreenListener {
 public:
  std::int32_t screenWidth = static_cast<std::int32_t>(engine::kDesignWidth);
  std::int32_t screenHeight = static_cast<std::int32_t>(engine::kDesignHeight);
  float zoomSize = 1;

  // The scale the object takes on a screen of `screenPixels`: the ratio of the two aspect
  // ratios, the larger over the smaller (1 on the design's ratio), times `zoomSize`.
  engine::Vec3 ScaleFor(engine::Vec2 screenPixels) const;

 protected:
  void OnStart() override;
  void OnScreenChanged(const engine::ScreenFrame& frame) override;

 private:
  void Apply();
};
