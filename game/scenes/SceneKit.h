#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Types.h"
#include "engine/core/ui/Widgets.h"

// Small helpers for laying out scene content in code.
namespace scenekit {

// The colours the screens share.
inline constexpr engine::Color kInk{0.08f, 0.07f, 0.16f, 1};
inline constexpr engine::Color kPanel{0.98f, 0.96f, 0.93f, 1};
inline constexpr engine::Color kAccent{0.93f, 0.45f, 0.36f, 1};
inline constexpr engine::Color kCalm{0.32f, 0.45f, 0.78f, 1};
inline constexpr engine::Color kMuted{0.45f, 0.45f, 0.52f, 1};
// The lobby's night blue, also behind every panel of the main scene.
inline constexpr engine::Color kNight{0.09f, 0.08f, 0.17f, 1};

// A click action that calls `method` on the component behind `handle` while it lives.
template <class T>
std::function<void()> Call(engine::Handle<T> handle, void (T::*method)()) {
  return [handle, method] {
    if (T* t = handle.get()) (t->*method)();
  };
}

// A root object of `scene` covering the design screen, for a scene's canvas or backdrop.
engine::SceneObject& AddScreenRoot(engine::Scene& scene, std::string name);
// A child of `parent` covering `rect`, given in the parent's own frame (origin its top left).
engine::SceneObject& Place(engine::SceneObject& parent, std::string name, engine::RectF rect);
// A child filling its parent.
engine::SceneObject& Fill(engine::SceneObject& parent, std::string name);

// An image showing the sprite at `spritePath` (a plain colour when the path is empty).
engine::Image& AddImage(engine::SceneObject& object, const std::string& spritePath,
                        engine::Color color = engine::Color::White());
engine::Label& AddLabel(engine::SceneObject& object, std::string text, float fontSize, engine::Color color,
                        bool bold = false, engine::TextAlign align = engine::TextAlign::Center);

// The buttons' click sound.
std::shared_ptr<const engine::AudioClip> ClickClip();
// A tinted rounded button with a centred caption and the click sound; `action` runs on click.
engine::Button& AddButton(engine::SceneObject& parent, std::string name, engine::RectF rect, std::string caption,
                          engine::Color color, std::function<void()> action);
// A rounded button showing the icon sprite at `iconPath` instead of a caption.
engine::Button& AddIconButton(engine::SceneObject& parent, std::string name, engine::RectF rect,
                              const std::string& iconPath, engine::Color color, std::function<void()> action);
// A dark full-screen layer that takes every tap beneath a popup or overlay.
engine::SceneObject& AddScrim(engine::SceneObject& parent, std::string name, float alpha = 0.6f);

// The sprite at `path`, reporting a missing one as a warning that names it.
std::shared_ptr<const engine::Sprite> LoadSprite(const std::string& path);

}  // namespace scenekit
