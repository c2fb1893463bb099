#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Graphics.h"
#include "engine/core/Object.h"
#include "engine/core/Platform.h"
#include "engine/core/Types.h"
#include "engine/core/ui/Widgets.h"

// Screens laid out in code: objects placed by rectangles in design pixels, and the widgets put
// on them.
namespace engine {

class Scene;
class SceneObject;

// A root object of `scene` covering `rect` of the design screen (all of it unless given).
SceneObject& AddScreenRoot(Scene& scene, std::string name, RectF rect = {0, 0, kDesignWidth, kDesignHeight});
// A child of `parent` covering `rect`, given in the parent's own frame (origin its top left).
SceneObject& Place(SceneObject& parent, std::string name, RectF rect);
// A child filling its parent.
SceneObject& Fill(SceneObject& parent, std::string name);

// The sprite at `path`, reporting a missing one as a warning that names it.
std::shared_ptr<const Sprite> LoadSprite(const std::string& path);
// An image showing the sprite at `spritePath`; a plain colour when the path is empty or the
// sprite is missing. One that is no raycast target lets taps through to what lies under it.
Image& AddImage(SceneObject& object, const std::string& spritePath, Color color = Color::White(),
                bool raycastTarget = true);
Label& AddLabel(SceneObject& object, std::string text, float fontSize, Color color, bool bold = false,
                TextAlign align = TextAlign::Center);
// Makes `object` a button that runs `action` when clicked; without an action it runs nothing
// until one is added.
Button& AddButton(SceneObject& object, std::function<void()> action);

// A click action that calls `method` on the component behind `handle` while it lives.
template <class T>
std::function<void()> Call(Handle<T> handle, void (T::*method)()) {
  return [handle, method] {
    if (T* t = handle.get()) (t->*method)();
  };
}

}  // namespace engine
