#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Graphics.h"
#include "engine/core/Platform.h"
#include "engine/core/Types.h"
#include "engine/core/ui/Material.h"

namespace engine {

// Something drawn in the object's rectangle; with `raycastTarget` it also catches pointers.
class Graphic : public Component {
 public:
  Graphic() : Component(UiKind::Graphic) {}
  Color color = Color::White();
  bool raycastTarget = true;

  virtual void Draw(Canvas& canvas, RectF rect) const = 0;
  void Dump(nlohmann::ordered_json& out) const override;
};

// How an Image fills its rectangle with its sprite.
enum class ImageDrawMode {
  Sliced,     // a sprite with borders keeps them unscaled (see SpriteBorder); one without stretches
  Stretched,  // the whole sprite stretched over the rectangle, whatever its borders
};

// A sprite (or a plain colour when it has none), tinted by `color`. A material whose shader is
// registered (see Shaders.h) draws the sprite its way; `preserveAspect` fits the whole sprite,
// stretched, inside the rectangle.
class Image : public Graphic {
 public:
  std::shared_ptr<const Sprite> sprite;
  std::shared_ptr<Material> material;
  bool preserveAspect = false;
  ImageDrawMode drawMode = ImageDrawMode::Sliced;

  // How Draw fills the rectangle now: "fill" (no sprite), "shader", "fitted", "sliced" or "stretched".
  const char* EffectiveDrawMode() const;

  void Draw(Canvas& canvas, RectF rect) const override;
  void Dump(nlohmann::ordered_json& out) const override;
};

class Label : public Graphic {
 public:
  Label() {
    raycastTarget = false;
    color = Color::Black();
  }
  std::string text;
  float fontSize = 32;
  TextAlign align = TextAlign::Center;
  bool bold = false;

  void Draw(Canvas& canvas, RectF rect) const override;
  void Dump(nlohmann::ordered_json& out) const override;
};

// A horizontal bar showing `value` in [0, 1].
class Slider : public Graphic {
 public:
  Slider() {
    raycastTarget = false;
    color = Color{0.3f, 0.85f, 0.55f, 1};
  }
  Color backgroundColor{0, 0, 0, 0.35f};
  void SetValue(float value);
  float value() const { return value_; }

  void Draw(Canvas& canvas, RectF rect) const override;
  void Dump(nlohmann::ordered_json& out) const override;

 private:
  float value_ = 0;
};

// Runs its click actions when a pointer goes down and up over it (or its children).
class Button : public Component {
 public:
  bool interactable = true;
  // How far the corners of the shape it draws are rounded, in design pixels: the focus ring
  // follows them.
  float cornerRadius = 0;
  void AddListener(std::function<void()> action) { onClick_.push_back(std::move(action)); }
  void RemoveAllListeners() { onClick_.clear(); }
  // Runs the actions as a completed click would.
  void Click();
  int listenerCount() const { return static_cast<int>(onClick_.size()); }
  void Dump(nlohmann::ordered_json& out) const override;

 private:
  std::vector<std::function<void()>> onClick_;
};

// Takes the back key for an overlay (see SceneObject::SetOverlay): the topmost overlay with a
// shown handler gets the key, and the scenes below do not hear it.
class BackKeyHandler : public Component {
 public:
  std::function<void()> onBack;
};

enum class PointerEventKind { Down, Up, Click };

// Per-object relay of pointer events to a list of entries.
class PointerTrigger : public Component {
 public:
  struct Entry {
    PointerEventKind kind;
    std::vector<std::function<void()>> handlers;
  };
  std::vector<Entry> entries;
  void Fire(PointerEventKind kind);
};

// Clips its children to its rectangle and lets a drag move its content.
class ScrollView : public Component {
 public:
  ScrollView() : Component(UiKind::ScrollView) {}
  Handle<class SceneObject> content;
  bool horizontal = false;
  bool vertical = true;
  // Told after the content moved, within the same call: a list that keeps items only for
  // what shows (RecyclingGrid) has them in place before the next key or hit test.
  std::function<void()> onScrolled;

  // Moves the content by a drag delta, kept inside the view.
  void ScrollBy(Vec2 delta);
  void Dump(nlohmann::ordered_json& out) const override;
};

nlohmann::ordered_json ColorToJson(Color c);

}  // namespace engine
