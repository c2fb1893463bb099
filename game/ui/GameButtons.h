#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/AudioClip.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Types.h"
#include "engine/core/ui/Widgets.h"

// The game's own buttons: they click with the game's sound.
namespace gameui {

// The corners of the interface's shapes as the asset tools draw them, in the sprites' pixels.
inline constexpr float kRoundedRectCorner = 24;
inline constexpr float kFrameCorner = 8;
inline constexpr float kCardBackCorner = 16;
inline constexpr float kCardBackWidth = 180;

// The corner radius a sliced `image` shows over `size` when its sprite's corners are
// `spriteCorner`: drawn unscaled, and shrunk with the borders where `size` cannot hold them.
float SlicedCorner(const engine::Image& image, engine::Vec2 size, float spriteCorner);
// Lets the focus ring of `button` follow the corners of the sliced `image` it draws.
void FollowCorners(engine::Button& button, const engine::Image& image, float spriteCorner);

// The buttons' click sound.
std::shared_ptr<const engine::AudioClip> ClickClip();
// Makes `object` a button with the click sound; `action` runs on click.
engine::Button& AddClickable(engine::SceneObject& object, std::function<void()> action);

struct GameButton {
  engine::Button& button;
  engine::Label& caption;  // on the button's child "Label"
};
// A tinted rounded button with a centred caption and the click sound; `action` runs on click.
GameButton AddButton(engine::SceneObject& parent, std::string name, engine::RectF rect, std::string caption,
                     engine::Color color, std::function<void()> action);
// A rounded button showing the icon sprite at `iconPath` instead of a caption.
engine::Button& AddIconButton(engine::SceneObject& parent, std::string name, engine::RectF rect,
                              const std::string& iconPath, engine::Color color, std::function<void()> action);

}  // namespace gameui
