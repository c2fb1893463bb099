/*
 * Creates the canvas root and its screen-filling images, where a ScreenExpendScript on the image's
 * own object does the growing.
 */
#include "scenes/Canvas.h"

#include "engine/core/ui/Layout.h"
#include "frame/ScreenExpendScript.h"

engine::SceneObject& AddCanvas(engine::Scene& scene) { return engine::AddScreenRoot(scene, "Canvas"); }

engine::Image& AddScreenImage(engine::SceneObject& object, const std::string& spritePath, engine::Color color,
                              bool raycastTarget) {
  auto& image = engine::AddImage(object, spritePath, color, raycastTarget);
  object.AddComponent<ScreenExpendScript>();
  return image;
}
