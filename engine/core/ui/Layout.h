#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Graphics.h"
#include "engine/core/Object.h"
#include "engine/core/Platform.h"
#include "engine/core/ScreenView.h"
#include "engine/core/Types.h"
#include "engine/core/ui/Widgets.h"

// Screens laid out in code: objects placed by rectangles in design pixels, and the widgets put
// on them.
namespace engine {

class Scene;
class SceneObject;

// Told when the screen's frame (its size, its ratio or its insets) changes. The engine tells
// every listener of the loaded scenes, shown or hidden, parents before their children, before
// the frame's input and drawing; a scene just loaded is told before its first frame.
class ScreenListener : public Component {
 public:
  virtual void OnScreenChanged(const ScreenFrame& frame) = 0;
};

// Runs `layout` on every change of the screen's frame.
class ScreenLayout : public ScreenListener {
 public:
  std::function<void(const ScreenFrame&)> layout;
  void OnScreenChanged(const ScreenFrame& frame) override {
    if (layout) layout(frame);
  }
};

// The current screen's frame (the design alone without an engine).
ScreenFrame CurrentScreenFrame();
// Tells every screen listener of the loaded scenes about `frame`.
void TellScreenListeners(const ScreenFrame& frame);

// A root object of `scene` covering the whole visible screen, following it as it changes. It
// is built over the design screen, so that what is placed in it at build time lies as in the
// design; layouts move what must follow the screen's edges.
SceneObject& AddScreenRoot(Scene& scene, std::string name);
// A root object of `scene` covering `rect` of the design screen.
SceneObject& AddScreenRoot(Scene& scene, std::string name, RectF rect);
// A child of `parent` covering `rect`, given in the parent's own frame (origin its top left).
SceneObject& Place(SceneObject& parent, std::string name, RectF rect);
// A child filling its parent.
SceneObject& Fill(SceneObject& parent, std::string name);
// A child filling its parent now and whenever the screen changes (after the parent moved).
SceneObject& FillFollowing(SceneObject& parent, std::string name);
// Moves `object` to cover `rect` of its parent's frame (origin the parent's top left); of the
// design screen for a root.
void SetRect(SceneObject& object, RectF rect);
// `object`'s rectangle in its parent's frame, as SetRect takes it.
RectF LocalRect(const SceneObject& object);
// A rectangle of design space in `object`'s own frame (origin its top left, scale ignored).
RectF ToLocal(const SceneObject& object, RectF designRect);
// Lays `object` out with `layout` whenever the screen's frame changes, the first time when
// the engine next looks (before the next frame) or now with `now`.
ScreenLayout& OnScreenChange(SceneObject& object, std::function<void(const ScreenFrame&)> layout, bool now = false);
// A rectangle of `size` centred in `outer` (it may stick out).
RectF CentreIn(RectF outer, Vec2 size);
// The smallest rectangle of `aspect` (width over height) covering `outer`, centred on it.
RectF Cover(RectF outer, float aspect);
// Where a banner `height` high docks, in design space: on the bottom edge of the safe part,
// the design's width wide; centred on a portrait screen, under the right half of a landscape one.
RectF BannerSlot(const ScreenFrame& frame, float height);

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
