#pragma once

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Types.h"
#include "engine/core/ui/Widgets.h"

// The root every scene lays its screens out in, "Canvas", over the design screen.
engine::SceneObject& AddCanvas(engine::Scene& scene);

// An image on `object` (laid out over the design screen) that grows with the screen, so that a
// screen of another ratio shows it past the design's edges instead of black bars.
engine::Image& AddScreenImage(engine::SceneObject& object, const std::string& spritePath, engine::Color color,
                              bool raycastTarget = true);
