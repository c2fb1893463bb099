#include "ui/Pictures.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/Layout.h"

namespace gameui {

bool ShowPicture(engine::Image& image, const std::string& path, bool wanted) {
  if (!wanted) {
    image.sprite = nullptr;
    return true;
  }
  if (engine::Resources().Arriving(path)) {
    image.sprite = nullptr;
    image.object().SetActive(false);
    return false;
  }
  image.sprite = engine::LoadSprite(path);
  return true;
}

}  // namespace gameui
