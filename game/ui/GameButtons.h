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
