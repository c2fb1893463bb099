/*
 * Gives its object's image a blur material once, then compares sprites every frame and copies the
 * source's over when they differ, null included, so a cleared source clears the echo too.
 */
#include "ui/PictureEcho.h"

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/core/ui/Material.h"

namespace gameui {

void PictureEcho::OnCreate() {
  if (engine::Image* image = object().GetComponent<engine::Image>()) {
    image->material = std::make_shared<engine::Material>("Blur");
    image->material->SetFloat("_GaussianBlurFade", 1);
  }
}

void PictureEcho::OnFrame() {
  engine::Image* image = object().GetComponent<engine::Image>();
  const engine::Image* from = source.get();
  if (!image || !from || image->sprite == from->sprite) return;
  image->sprite = from->sprite;
}

}  // namespace gameui
