/*
 * Keeps the object tree: who owns whom, what is active, and where things lie in the world. Parents
 * own their children and scenes own the roots, so only a root carries a scene pointer and other
 * objects climb to find it. Changes that can alter visibility end in ReconcileTree, which lets the
 * components of the subtree catch up with the new state. World position and scale are worked out
 * from the parents on each call, not stored.
 */
#include "engine/core/SceneObject.h"

#include <cassert>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {

SceneObject::SceneObject(std::string name, Scene* scene, SceneObject* parent)
    : name_(std::move(name)), scene_(scene), parent_(parent) {}

SceneObject::~SceneObject() = default;

// One inactive ancestor is enough to make the object inactive, whatever its own flag says.
bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

Scene* SceneObject::scene() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

bool SceneObject::underOverlay() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  // Only the root's mark counts; one set further down has no effect here.
  return o->overlay_;
}

bool SceneObject::surviveSceneChange() const {
  Scene* s = scene();
  return s && s == &Scenes().persistentScene();
}

void SceneObject::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  ReconcileTree();
}

void SceneObject::ReconcileTree() {
  // Snapshot first: a reaction may show, hide or destroy other objects of the subtree.
  std::vector<Handle<SceneObject>> objects;
  std::vector<const SceneObject*> stack{this};
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    objects.emplace_back(const_cast<SceneObject*>(o));
    // Pushed in reverse so that children come off the stack in order: a root R with children A and
    // B, where A has a child A1, is visited as R, A, A1, B.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  for (auto& handle : objects) {
    SceneObject* o = handle.get();
    if (!o) continue;
    std::vector<Handle<Component>> components;
    for (auto& c : o->components_) components.emplace_back(c.get());
    for (auto& c : components)
      if (Component* component = c.get()) component->Reconcile();
  }
}

SceneObject& SceneObject::AddChild(std::string name) {
  children_.push_back(std::unique_ptr<SceneObject>(new SceneObject(std::move(name), nullptr, this)));
  return *children_.back();
}

// Roots are counted among their scene's roots. Gives -1 while the object is not in its parent's
// list, as with a copy not yet put in place.
int SceneObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene()->roots();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

// Moves the object with its subtree to the end of the new parent's children, or to the end of its
// scene's roots when `parent` is null.
void SceneObject::SetParent(SceneObject* parent) {
  if (parent == parent_) return;
  for (SceneObject* p = parent; p; p = p->parent_) assert(p != this && "an object cannot become its own descendant");
  std::unique_ptr<SceneObject> self;
  if (parent_) {
    auto& list = parent_->children_;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == this) {
        self = std::move(*it);
        list.erase(it);
        break;
      }
  } else {
    self = scene()->Detach(*this);
  }
  if (parent) {
    parent_ = parent;
    scene_ = nullptr;
    parent->children_.push_back(std::move(self));
  } else {
    // The scene must be read while `parent_` is still set, since a child finds it only by
    // climbing.
    Scene* target = scene();
    parent_ = nullptr;
    target->Adopt(std::move(self));
  }
  ReconcileTree();
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
  for (auto& child : children_)
    if (child->name_ == name) return child.get();
  return nullptr;
}

// "Panel/Title" looks for Panel among the children, then Title below it. An empty path gives this
// object, and a slash at the end changes nothing. Inactive objects are found too.
SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* current = this;
  while (!path.empty() && current) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    current = current->FindChild(part);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(current);
}

std::string SceneObject::Path() const { return parent_ ? parent_->Path() + "/" + name_ : name_; }

Vec3 SceneObject::WorldScale() const {
  Vec3 s = transform_.localScale;
  if (parent_) {
    Vec3 p = parent_->WorldScale();
    s = {s.x * p.x, s.y * p.y, s.z * p.z};
  }
  return s;
}

// The parent's scale stretches the local offset: a parent at (100, 50) with scale 2 puts a child
// at local (10, 5) at (120, 60). The object's own scale plays no part.
Vec2 SceneObject::WorldPosition() const {
  if (!parent_) return {transform_.localPosition.x, transform_.localPosition.y};
  Vec2 p = parent_->WorldPosition();
  Vec3 s = parent_->WorldScale();
  return {p.x + transform_.localPosition.x * s.x, p.y + transform_.localPosition.y * s.y};
}

// The position is the centre of the rectangle. At (120, 60), size 40 by 20 with world scale 2
// gives 80 by 40 from corner (80, 40). Absolute scales keep a mirrored object's width and height
// from turning negative.
RectF SceneObject::WorldRect() const {
  Vec2 c = WorldPosition();
  Vec3 s = WorldScale();
  float w = transform_.size.x * std::fabs(s.x), h = transform_.size.y * std::fabs(s.y);
  return {c.x - w / 2, c.y - h / 2, w, h};
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  if (c.uiKind() != Component::UiKind::None) uiComponents_.push_back(&c);
  // Must come before Reconcile, which may put the component on phase lists that are sorted by its
  // order number.
  Scenes().RegisterComponent(c);
  c.Reconcile();
}

}  // namespace engine
