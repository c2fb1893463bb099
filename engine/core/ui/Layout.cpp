#include "engine/core/ui/Layout.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

SceneObject& AddScreenRoot(Scene& scene, std::string name, RectF rect) {
  SceneObject& root = scene.CreateObject(std::move(name));
  root.transform().localPosition = {rect.x + rect.w / 2, rect.y + rect.h / 2, 0};
  root.transform().size = {rect.w, rect.h};
  return root;
}

SceneObject& Place(SceneObject& parent, std::string name, RectF rect) {
  SceneObject& child = parent.AddChild(std::move(name));
  const Vec2 size = parent.transform().size;
  child.transform().localPosition = {rect.x + rect.w / 2 - size.x / 2, rect.y + rect.h / 2 - size.y / 2, 0};
  child.transform().size = {rect.w, rect.h};
  return child;
}

SceneObject& Fill(SceneObject& parent, std::string name) {
  const Vec2 size = parent.transform().size;
  return Place(parent, std::move(name), {0, 0, size.x, size.y});
}

std::shared_ptr<const Sprite> LoadSprite(const std::string& path) {
  auto& store = Resources();
  auto sprite = store.LoadSprite(path);
  // One on its way is shown loading by its screen, not reported.
  if (!sprite && !store.Arriving(path)) LogWarning(store.lastError());
  return sprite;
}

Image& AddImage(SceneObject& object, const std::string& spritePath, Color color, bool raycastTarget) {
  auto& image = object.AddComponent<Image>();
  if (!spritePath.empty()) image.sprite = LoadSprite(spritePath);
  image.color = color;
  image.raycastTarget = raycastTarget;
  return image;
}

Label& AddLabel(SceneObject& object, std::string text, float fontSize, Color color, bool bold, TextAlign align) {
  auto& label = object.AddComponent<Label>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.color = color;
  label.bold = bold;
  label.align = align;
  return label;
}

Button& AddButton(SceneObject& object, std::function<void()> action) {
  auto& button = object.AddComponent<Button>();
  if (action) button.AddListener(std::move(action));
  return button;
}

}  // namespace engine
