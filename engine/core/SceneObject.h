#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace engine {

class Scene;

// Stacking orders of overlay roots (see SceneObject::SetOverlay), lowest drawn first.
namespace OverlayOrder {
inline constexpr int kBanner = 100;
// Advertisements and prompts that cover the whole screen and hold the game.
inline constexpr int kFullScreen = 200;
// Short notices the player must see even over a full-screen view.
inline constexpr int kNotice = 300;
}  // namespace OverlayOrder

// Placement of an object relative to its parent's centre, in design units (y down). A root
// object's position is relative to the top left of the screen.
struct Transform {
  Vec3 localPosition;
  Vec3 localScale{1, 1, 1};
  Vec2 size;  // width and height before scaling
};

class SceneObject : public Object {
 public:
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  // Shows or hides the object; setting the state it already has runs nothing.
  void SetActive(bool active);

  SceneObject* parent() const { return parent_; }
  Scene* scene() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  SceneObject* child(int index) const { return children_.at(index).get(); }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  SceneObject& AddChild(std::string name);
  // Moves the object under `parent` (none: to the root of its scene), last among the children.
  void SetParent(SceneObject* parent);
  int siblingIndex() const;

  // The first child (not descendant) with this name.
  SceneObject* FindChild(std::string_view name) const;
  // Follows "/"-separated child names from this object.
  SceneObject* Find(std::string_view path) const;
  // Names from the root object down to this one, joined by "/".
  std::string Path() const;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Vec2 WorldPosition() const;
  Vec3 WorldScale() const;
  // The object's rectangle on screen, scale of itself and its parents applied.
  RectF WorldRect() const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    if constexpr (std::is_copy_constructible_v<T>)
      component->cloner_ = [](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(c));
      };
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  // Depth first, this object first, children in order.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The components that draw or clip (Component::uiKind), in order: what drawing and hit
  // testing visit every frame, without touching the others.
  const std::vector<Component*>& uiComponents() const { return uiComponents_; }

  // Marked objects are kept when another scene is loaded.
  bool surviveSceneChange() const;

  // For root objects. An overlay draws above every other root (higher orders above lower)
  // and is hit first. While the game is held (Application::HoldGame) overlays are the one
  // part of the scenes that still gets start and frame steps and pointer input; their frame
  // tasks, delayed calls and tweens run on game time and wait with the game.
  void SetOverlay(int order) {
    overlay_ = true;
    overlayOrder_ = order;
  }
  bool isOverlay() const { return overlay_; }
  int overlayOrder() const { return overlayOrder_; }
  // Whether the object's root is an overlay.
  bool underOverlay() const;

 private:
  friend class Scene;
  friend class SceneManager;
  SceneObject(std::string name, Scene* scene, SceneObject* parent);

  void Attach(std::unique_ptr<Component> component);
  void ReconcileTree();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    for (auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
  }

  std::string name_;
  bool active_ = true;
  bool destroyPending_ = false;
  bool overlay_ = false;
  int overlayOrder_ = 0;
  Scene* scene_;  // the owning scene, for root objects
  SceneObject* parent_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<Component*> uiComponents_;
  std::vector<std::unique_ptr<SceneObject>> children_;
};

}  // namespace engine
