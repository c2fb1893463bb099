#include "scenes/SceneKit.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace scenekit {

engine::SceneObject& Place(engine::SceneObject& parent, std::string name, engine::RectF rect) {
  engine::SceneObject& child = parent.AddChild(std::move(name));
  const engine::Vec2 size = parent.transform().size;
  child.transform().localPosition = {rect.x + rect.w / 2 - size.x / 2, rect.y + rect.h / 2 - size.y / 2, 0};
  child.transform().size = {rect.w, rect.h};
  return child;
}

engine::SceneObject& Fill(engine::SceneObject& parent, std::string name) {
  const engine::Vec2 size = parent.transform().size;
  return Place(parent, std::move(name), {0, 0, size.x, size.y});
}

std::shared_ptr<const engine::Sprite> LoadSprite(const std::string& path) {
  auto& store = engine::Resources();
  auto sprite = store.LoadSprite(path);
  if (!sprite) engine::LogWarning(store.lastError());
  return sprite;
}

engine::Image& AddImage(engine::SceneObject& object, const std::string& spritePath, engine::Color color) {
  auto& image = object.AddComponent<engine::Image>();
  if (!spritePath.empty()) image.sprite = LoadSprite(spritePath);
  image.color = color;
  return image;
}

engine::Label& AddLabel(engine::SceneObject& object, std::string text, float fontSize, engine::Color color,
                        bool bold, engine::TextAlign align) {
  auto& label = object.AddComponent<engine::Label>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.color = color;
  label.bold = bold;
  label.align = align;
  return label;
}

}  // namespace scenekit
