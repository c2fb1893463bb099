/*
 * Builds the game's buttons in layers: AddIconButton wraps AddButton, which puts a face and a
 * label around AddClickable, the step that joins the action with a click sound. FollowCorners then
 * matches the button's corner radius to the drawn face. It needs the face image first, since the
 * sprite's borders decide the radius.
 */
#include "ui/GameButtons.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ui/Layout.h"
#include "sound/ButtonSfx.h"

namespace gameui {

// Scales the corner by the tighter axis and never above its given size. Borders of 30 + 30 on a
// width of 45 give a fit of 0.75, so a corner of 24 becomes 18.
float SlicedCorner(const engine::Image& image, engine::Vec2 size, float spriteCorner) {
  if (!image.sprite) return spriteCorner;
  const engine::SpriteBorder& b = image.sprite->border;
  float fit = 1;
  if (const int across = b.left + b.right; across > 0) fit = std::min(fit, size.x / static_cast<float>(across));
  if (const int down = b.top + b.bottom; down > 0) fit = std::min(fit, size.y / static_cast<float>(down));
  return spriteCorner * fit;
}

void FollowCorners(engine::Button& button, const engine::Image& image, float spriteCorner) {
  // The size is read at the time of the call, so a later resize needs another call.
  button.cornerRadius = SlicedCorner(image, button.object().transform().size, spriteCorner);
}

std::shared_ptr<const engine::AudioClip> ClickClip() {
  auto& store = engine::Resources();
  auto clip = store.LoadClip("Sounds/sfx-click");
  // A missing clip is logged and returned as null, with which ButtonSfx stays quiet.
  if (!clip) engine::LogWarning(store.lastError());
  return clip;
}

engine::Button& AddClickable(engine::SceneObject& object, std::function<void()> action) {
  auto& button = engine::AddButton(object, std::move(action));
  object.AddComponent<ButtonSfx>().clip = ClickClip();
  return button;
}

GameButton AddButton(engine::SceneObject& parent, std::string name, engine::RectF rect, std::string caption,
                     engine::Color color, std::function<void()> action) {
  engine::SceneObject& object = engine::Place(parent, std::move(name), rect);
  const auto& face = engine::AddImage(object, "Images/UI/rounded_rect", color);
  auto& button = AddClickable(object, std::move(action));
  FollowCorners(button, face, kRoundedRectCorner);
  engine::SceneObject& text = engine::Fill(object, "Label");
  auto& label =
      engine::AddLabel(text, std::move(caption), std::min(40.f, rect.h * 0.42f), engine::Color::White(), true);
  return {button, label};
}

engine::Button& AddIconButton(engine::SceneObject& parent, std::string name, engine::RectF rect,
                              const std::string& iconPath, engine::Color color, std::function<void()> action) {
  auto& button = AddButton(parent, std::move(name), rect, "", color, std::move(action)).button;
  // The width sets the inset on both axes: 100 by 80 gives 18, and an icon of 64 by 44.
  const float inset = rect.w * 0.18f;
  engine::SceneObject& icon =
      engine::Place(button.object(), "Icon", {inset, inset, rect.w - 2 * inset, rect.h - 2 * inset});
  engine::AddImage(icon, iconPath, engine::Color::White(), false);
  return button;
}

}  // namespace gameui
