/*
 * Turns layouts written as top-left rectangles into scene objects with images, labels and buttons.
 * Place does the conversion and nearly everything else rests on it: Fill calls it with the
 * parent's full size, and the button helpers call it for the button and for the caption or icon
 * inside. Sizes are read from the parent at the moment of the call, so a parent must have its
 * final size before children are added.
 */
#include "scenes/SceneKit.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sound/ButtonSfx.h"

namespace scenekit {

engine::SceneObject& AddScreenRoot(engine::Scene& scene, std::string name) {
  engine::SceneObject& root = scene.CreateObject(std::move(name));
  // Positions refer to an object's centre, so a root that covers the design screen sits at half
  // its width and height.
  root.transform().localPosition = {engine::kDesignWidth / 2, engine::kDesignHeight / 2, 0};
  root.transform().size = {engine::kDesignWidth, engine::kDesignHeight};
  return root;
}

engine::SceneObject& Place(engine::SceneObject& parent, std::string name, engine::RectF rect) {
  engine::SceneObject& child = parent.AddChild(std::move(name));
  const engine::Vec2 size = parent.transform().size;
  // Takes the rectangle's centre and measures it from the parent's centre. In a 720 by 1280
  // parent, {0, 0, 720, 400} has its centre at (360, 200) and gets the local position (0, -440).
  child.transform().localPosition = {rect.x + rect.w / 2 - size.x / 2, rect.y + rect.h / 2 - size.y / 2, 0};
  child.transform().size = {rect.w, rect.h};
  return child;
}

// The size is copied once; a later change of the parent does not reach the child.
engine::SceneObject& Fill(engine::SceneObject& parent, std::string name) {
  const engine::Vec2 size = parent.transform().size;
  return Place(parent, std::move(name), {0, 0, size.x, size.y});
}

std::shared_ptr<const engine::Sprite> LoadSprite(const std::string& path) {
  auto& store = engine::Resources();
  auto sprite = store.LoadSprite(path);
  // The error text is read straight after the failed load, while it still belongs to this path.
  // The caller gets null and the image stays without a sprite.
  if (!sprite) engine::LogWarning(store.lastError());
  return sprite;
}

engine::Image& AddImage(engine::SceneObject& object, const std::string& spritePath, engine::Color color) {
  auto& image = object.AddComponent<engine::Image>();
  // An empty path is a valid request for an image without a sprite, so it must not reach the
  // loader and log a warning.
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

std::shared_ptr<const engine::AudioClip> ClickClip() {
  auto& store = engine::Resources();
  auto clip = store.LoadClip("Sounds/sfx-click");
  if (!clip) engine::LogWarning(store.lastError());
  return clip;
}

engine::Button& AddButton(engine::SceneObject& parent, std::string name, engine::RectF rect, std::string caption,
                          engine::Color color, std::function<void()> action) {
  engine::SceneObject& object = Place(parent, std::move(name), rect);
  AddImage(object, "Images/UI/rounded_rect", color);
  auto& button = object.AddComponent<engine::Button>();
  // An empty action is allowed and adds no listener, so the caller can attach its own afterwards,
  // as the item bar does.
  if (action) button.AddListener(std::move(action));
  object.AddComponent<ButtonSfx>().clip = ClickClip();
  engine::SceneObject& text = Fill(object, "Label");
  // The text is 42% of the button's height, up to 40: a height of 76 gives about 32, while 124
  // would give 52 and is held at 40. The child's name "Label" is used by the lobby to find the
  // caption.
  AddLabel(text, std::move(caption), std::min(40.f, rect.h * 0.42f), engine::Color::White(), true);
  return button;
}

engine::Button& AddIconButton(engine::SceneObject& parent, std::string name, engine::RectF rect,
                              const std::string& iconPath, engine::Color color, std::function<void()> action) {
  auto& button = AddButton(parent, std::move(name), rect, "", color, std::move(action));
  // The inset comes from the width and is used on all four sides: a button of 84 gets about 15 and
  // an icon of about 54. The icon ignores taps, so they land on the button's own image.
  const float inset = rect.w * 0.18f;
  engine::SceneObject& icon = Place(button.object(), "Icon", {inset, inset, rect.w - 2 * inset, rect.h - 2 * inset});
  AddImage(icon, iconPath).raycastTarget = false;
  return button;
}

engine::SceneObject& AddScrim(engine::SceneObject& parent, std::string name, float alpha) {
  engine::SceneObject& scrim = Fill(parent, std::move(name));
  // Unlike decorative images, this one keeps its raycast target, which is what stops taps from
  // reaching things below. It is as large as its parent, so the parent must cover the screen.
  AddImage(scrim, "", engine::Color{0.02f, 0.02f, 0.06f, alpha});
  return scrim;
}

}  // namespace scenekit
