/*
 * Decides what an image shows while its picture may still be arriving: both loaders ask the
 * resource store first, clear the sprite and return false while the picture is coming, and load it
 * otherwise. With the sign wanted, they share one placeholder child per image, switched on and off
 * rather than rebuilt. Nothing here waits or retries, so a caller that got false has to call
 * again.
 */
#include "ui/Pictures.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/Layout.h"
#include "ui/Palette.h"

namespace gameui {

namespace {
constexpr const char* kComingMark = "Coming";

// A calm tile with the download sign over the image's place, made the first time a picture of
// it is still coming; the image's own fill stays under it.
void ShowComingMark(engine::Image& image, bool shown) {
  engine::SceneObject& object = image.object();
  engine::SceneObject* mark = object.FindChild(kComingMark);
  if (!mark) {
    if (!shown) return;
    mark = &engine::Fill(object, kComingMark);
    engine::AddImage(*mark, "", kComingTile, false);
    const engine::Vec2 size = object.transform().size;
    // On a 200 x 100 image the sign is 36 wide and sits at (82, 32).
    const float side = std::min(size.x, size.y) * 0.36f;
    engine::SceneObject& sign = engine::Place(*mark, "Icon", {(size.x - side) / 2, (size.y - side) / 2, side, side});
    engine::AddImage(sign, "Images/UI/icon_download", kComingSign, false);
  }
  mark->SetActive(shown);
}
}  // namespace

bool ShowPicture(engine::Image& image, const std::string& path, bool wanted, bool withSign) {
  const bool coming = wanted && engine::Resources().Arriving(path);
  if (withSign)
    ShowComingMark(image, coming);
  else if (coming)
    image.object().SetActive(false);
  if (!wanted || coming) {
    image.sprite = nullptr;
    // An unwanted picture counts as settled, so the result is true without a sprite.
    return !coming;
  }
  image.sprite = engine::LoadSprite(path);
  return true;
}

bool ShowShrunkPicture(engine::Image& image, const std::string& path, int maxWidth, int maxHeight, bool wanted) {
  auto& store = engine::Resources();
  const bool coming = wanted && store.Arriving(path);
  ShowComingMark(image, coming);
  if (!wanted || coming) {
    image.sprite = nullptr;
    return !coming;
  }
  image.sprite = store.LoadShrunkSprite(path, maxWidth, maxHeight);
  if (!image.sprite) engine::LogWarning(store.lastError());
  return true;
}

}  // namespace gameui
