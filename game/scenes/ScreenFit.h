#pragma once

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Types.h"
#include "engine/core/services/AdNetwork.h"
#include "engine/core/ui/Layout.h"

// The screen as one of the game's screens lays itself out in it: rectangles in the frame of
// the screen's root object (origin its top left), which covers the visible screen.
struct LocalScreen {
  engine::RectF visible;
  engine::RectF safe;
  // Where the banner docks (see engine::BannerSlot); what takes taps ends above its top.
  engine::RectF banner;
  bool landscape = false;

  // The design's 720 wide column, centred in the safe part.
  float columnX() const { return safe.x + (safe.w - engine::kDesignWidth) / 2; }
  float safeBottom() const { return safe.y + safe.h; }
  float safeRight() const { return safe.x + safe.w; }
  // Landscape screens split down the middle of the safe part.
  float splitX() const { return safe.x + safe.w / 2; }
};

// The banner's height in design pixels: the design's width at the banner's ratio.
inline constexpr float kBannerHeight =
    static_cast<float>(static_cast<int>(engine::kDesignWidth * engine::kBannerSize.height / engine::kBannerSize.width));

inline LocalScreen LocalScreenOf(const engine::SceneObject& root, const engine::ScreenFrame& frame) {
  return {engine::ToLocal(root, frame.visible), engine::ToLocal(root, frame.safe),
          engine::ToLocal(root, engine::BannerSlot(frame, kBannerHeight)), frame.landscape()};
}
