/*
 * Runs the life of scene objects and their components: building and swapping scenes, stepping
 * components through a frame, copying subtrees and taking objects apart. DestroyImmediate runs the
 * destroy steps, unhooks the object and expires its handles, but the memory waits in the graveyard
 * until ReleaseDestroyed. Component code may destroy or hide other things while it runs, so the
 * phases walk snapshots of handles and look each one up again just before use. Registration gives
 * components rising order numbers, which the phase lists follow. LoadScene and Destroy only note a
 * request; ApplyPendingLoad and FlushDestroyed carry it out.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

SceneManager& Scenes() { return Engine::Current().scenes(); }

Scene::~Scene() = default;

SceneObject& Scene::CreateObject(std::string name) {
  roots_.push_back(std::unique_ptr<SceneObject>(new SceneObject(std::move(name), this, nullptr)));
  return *roots_.back();
}

// Hands the root to the caller, or gives null when the object is not a root of this scene. The
// object itself stays at its address, so pointers and handles to it hold.
std::unique_ptr<SceneObject> Scene::Detach(SceneObject& root) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it)
    if (it->get() == &root) {
      // Ownership must leave the slot before the erase, which would otherwise delete the object.
      auto owned = std::move(*it);
      roots_.erase(it);
      owned->scene_ = nullptr;
      return owned;
    }
  return nullptr;
}

void Scene::Adopt(std::unique_ptr<SceneObject> root) {
  root->scene_ = this;
  root->parent_ = nullptr;
  roots_.push_back(std::move(root));
}

SceneManager::SceneManager() : persistent_(std::make_unique<Scene>("Persistent")) {}

SceneManager::~SceneManager() {
  // Components may reach the engine in their destruction steps; tear down while it lives.
  UnloadActive();
  if (persistent_) {
    while (!persistent_->roots_.empty()) DestroyImmediate(*persistent_->roots_.back());
  }
  ReleaseDestroyed();
}

// A second registration under the same name replaces the first builder.
void SceneManager::Register(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }

bool SceneManager::HasScene(std::string_view name) const { return builders_.find(name) != builders_.end(); }

// The last request before the load wins. The name is not checked here; an unknown one makes
// LoadSceneNow throw later.
void SceneManager::LoadScene(std::string name) { pendingLoad_ = std::move(name); }

// The order matters to the searches below: where both scenes hold a match, the one in the loaded
// scene is found.
std::vector<Scene*> SceneManager::loadedScenes() const {
  std::vector<Scene*> out;
  if (active_) out.push_back(active_.get());
  out.push_back(persistent_.get());
  return out;
}

// Takes the last root afresh on each turn instead of iterating, because destroy steps may add or
// remove roots meanwhile.
void SceneManager::UnloadActive() {
  if (!active_) return;
  while (!active_->roots_.empty()) DestroyImmediate(*active_->roots_.back());
  active_.reset();
}

void SceneManager::LoadSceneNow(const std::string& name) {
  if (inFrameStep_)
    throw std::logic_error("LoadSceneNow(\"" + name +
                           "\") was called during a frame step, which would swap the scene under the code "
                           "running in it; use LoadScene, which loads it at the end of the frame");
  auto it = builders_.find(name);
  // Checked before anything is unloaded, so an unknown name leaves the loaded scene as it was.
  if (it == builders_.end()) throw std::runtime_error("no scene named \"" + name + "\" is registered");
  UnloadActive();
  active_ = std::make_unique<Scene>(name);
  ++loadCount_;
  Scene& scene = *active_;
  scene.building_ = true;
  it->second(scene);
  scene.building_ = false;
  // Every active object is created (and shown) before any start step runs.
  std::vector<Handle<SceneObject>> roots;
  // Handles, because reconciling one root may destroy another or add to the scene's root list.
  for (auto& root : scene.roots_) roots.emplace_back(root.get());
  for (auto& root : roots)
    if (SceneObject* r = root.get()) r->ReconcileTree();
  if (onSceneLoaded) onSceneLoaded(scene);
}

// Must run with the frame step mark cleared, or LoadSceneNow throws.
void SceneManager::ApplyPendingLoad() {
  if (!pendingLoad_) return;
  // The request is taken out before loading, so a LoadScene made by the builder or by
  // onSceneLoaded stays pending for the next call, and a load that throws is not tried again.
  std::string name = std::move(*pendingLoad_);
  pendingLoad_.reset();
  LoadSceneNow(name);
}

SceneObject& SceneManager::CreateObject(std::string name) {
  Scene& scene = active_ ? *active_ : *persistent_;
  return scene.CreateObject(std::move(name));
}

namespace {
// Depth first, with an object tested before its children. An inactive object ends the search of
// its whole branch, whatever its children's own flags say.
SceneObject* FindActiveByName(SceneObject& object, std::string_view name) {
  if (!object.activeSelf()) return nullptr;
  if (object.name() == name) return &object;
  for (auto& child : object.children())
    if (SceneObject* found = FindActiveByName(*child, name)) return found;
  return nullptr;
}
}  // namespace

SceneObject* SceneManager::FindObject(std::string_view name) const {
  for (Scene* scene : loadedScenes())
    for (auto& root : scene->roots())
      if (SceneObject* found = FindActiveByName(*root, name)) return found;
  return nullptr;
}

// For "Menu/Panel/Title", `first` is "Menu" and `rest` is "Panel/Title". Without a slash `rest` is
// empty, and Find then answers the root itself. Where several roots share the name, they are tried
// in turn until one has the rest of the path.
SceneObject* SceneManager::FindPath(std::string_view path) const {
  std::size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (Scene* scene : loadedScenes())
    for (auto& root : scene->roots())
      if (root->name() == first)
        if (SceneObject* found = root->Find(rest)) return found;
  return nullptr;
}

// The whole tree moves, even when called on a deep child, since only roots belong to a scene. A
// tree that is in no scene, or already among the survivors, is left alone.
void SceneManager::KeepAcrossScenes(SceneObject& object) {
  SceneObject* root = &object;
  while (root->parent()) root = root->parent();
  Scene* scene = root->scene();
  if (!scene || scene == persistent_.get()) return;
  persistent_->Adopt(scene->Detach(*root));
}

// The mark keeps an object from being queued twice. It is not cleared again here, so the request
// cannot be withdrawn.
void SceneManager::Destroy(SceneObject& object) {
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  destroyQueue_.emplace_back(&object);
}

// Works in three stages: destroy steps for the subtree, removal from the parent or scene, then
// expiry of the handles. A destroy step may itself destroy parts of this subtree or all of it, so
// both the parts and the target are looked up again through handles.
void SceneManager::DestroyImmediate(SceneObject& object) {
  Handle<SceneObject> target(&object);
  // Destruction steps run for the whole subtree before any memory goes.
  std::vector<Handle<SceneObject>> subtree;
  std::vector<SceneObject*> stack{&object};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    subtree.emplace_back(o);
    for (auto& child : o->children_) stack.push_back(child.get());
  }
  for (auto& handle : subtree) {
    SceneObject* o = handle.get();
    if (!o) continue;
    std::vector<Handle<Component>> components;
    for (auto& c : o->components_) components.emplace_back(c.get());
    for (auto& c : components)
      if (Component* component = c.get()) component->RunDestroy();
  }
  // None here means that a destroy step already took the target apart and put it in the graveyard.
  SceneObject* o = target.get();
  if (!o) return;
  std::unique_ptr<SceneObject> owned;
  if (SceneObject* parent = o->parent()) {
    auto& list = parent->children_;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == o) {
        owned = std::move(*it);
        list.erase(it);
        break;
      }
  } else if (Scene* scene = o->scene()) {
    owned = scene->Detach(*o);
  }
  // An object with neither a parent nor a scene that lists it has no owner to take it from.
  if (!owned) return;
  ExpireTree(*owned);
  graveyard_.push_back(std::move(owned));
}

// From here on handles read none although the memory is still there. That is how loops further up
// the call stack notice that an object they were about to visit is gone.
void SceneManager::ExpireTree(SceneObject& object) {
  std::vector<SceneObject*> stack{&object};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    for (auto& c : o->components_) c->ExpireHandles();
    o->ExpireHandles();
    for (auto& child : o->children_) stack.push_back(child.get());
  }
}

void SceneManager::ReleaseDestroyed() {
  // Releasing runs destructors, which may take more apart; go on until nothing is left.
  while (!graveyard_.empty() || !deadComponents_.empty()) {
    // Moved into locals so that destructors calling DestroyImmediate append to the emptied
    // members, not to the lists being freed. The locals die at the end of each turn, and the loop
    // then looks for new arrivals.
    auto objects = std::move(graveyard_);
    auto components = std::move(deadComponents_);
    graveyard_.clear();
    deadComponents_.clear();
  }
}

void SceneManager::DestroyImmediate(Component& component) {
  Handle<Component> handle(&component);
  component.RunDestroy();
  // The destroy step may have led to this same component being destroyed already; its entry is
  // then gone from the lists.
  if (!handle) return;
  // This list holds plain pointers, so the entry must go before the component is freed.
  std::erase(component.object_->uiComponents_, &component);
  auto& list = component.object_->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == &component) {
      std::unique_ptr<Component> owned = std::move(*it);
      list.erase(it);
      owned->ExpireHandles();
      deadComponents_.push_back(std::move(owned));
      break;
    }
}

// Builds the copy unregistered and without running a lifecycle step, recording each original with
// its copy in `context`. The parent link is set at once, but the caller must add the returned
// object to the parent's children.
std::unique_ptr<SceneObject> SceneManager::CloneTree(const SceneObject& original, SceneObject* parent,
                                                     CloneContext& context) {
  auto copy = std::unique_ptr<SceneObject>(new SceneObject(original.name_, nullptr, parent));
  copy->active_ = original.active_;
  copy->transform_ = original.transform_;
  context.Map(&original, copy.get());
  for (auto& c : original.components_) {
    // A component already destroyed but still in the list must not come back to life in the copy.
    if (c->destroyed_) continue;
    assert(c->cloner_ && "component type cannot be copied");
    if (!c->cloner_) continue;
    auto clone = c->cloner_(*c);
    context.Map(c.get(), clone.get());
    clone->object_ = copy.get();
    if (clone->uiKind() != Component::UiKind::None) copy->uiComponents_.push_back(clone.get());
    copy->components_.push_back(std::move(clone));
  }
  for (auto& child : original.children_) copy->children_.push_back(CloneTree(*child, copy.get(), context));
  return copy;
}

SceneObject& SceneManager::Instantiate(const SceneObject& original, SceneObject& parent) {
  CloneContext context;
  std::unique_ptr<SceneObject> copy;
  {
    CloneContext::Scope scope(context);
    copy = CloneTree(original, &parent, context);
    // Only now are all pairs known: a reference may point to an object that is cloned later than
    // its holder.
    context.Remap();
  }
  SceneObject& ref = *copy;
  // Lifecycle steps wait until the copy is in place with all its references mended.
  parent.children_.push_back(std::move(copy));
  // Registration comes before ReconcileTree because the phase lists compare order numbers, which a
  // component gets only here.
  std::vector<SceneObject*> stack{&ref};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    for (auto& c : o->components_) RegisterComponent(*c);
    for (auto& child : o->children_) stack.push_back(child.get());
  }
  ref.ReconcileTree();
  return ref;
}

void SceneManager::RegisterComponent(Component& component) {
  component.order_ = nextOrder_++;
  // Dropping dead handles costs a pass over the list, so it is done only as the list grows. With
  // 100 left alive the next pass comes at 256 entries, with 200 at 400.
  if (registry_.size() >= compactRegistryAt_) {
    std::erase_if(registry_, [](const Handle<Component>& h) { return !h; });
    compactRegistryAt_ = std::max<std::size_t>(256, registry_.size() * 2);
  }
  registry_.emplace_back(&component);
}

// Lists are appended in registration order, except task and call owners, which join when
// their first task or call is made.
void SceneManager::SortByOrder(std::vector<Handle<Component>>& list, bool& sorted) {
  if (sorted) return;
  // Expired handles go first, since the comparison below reads through each handle.
  std::erase_if(list, [](const Handle<Component>& h) { return !h; });
  std::stable_sort(list.begin(), list.end(),
                   [](const Handle<Component>& a, const Handle<Component>& b) { return a->order_ < b->order_; });
  sorted = true;
}

// Compares with the last entry only. After orders 3 and 7, adding 5 clears `sorted`; adding 9 next
// leaves it cleared until SortByOrder runs.
void SceneManager::Append(std::vector<Handle<Component>>& list, bool& sorted, Component& component) {
  if (!list.empty() && list.back() && list.back()->order_ > component.order_) sorted = false;
  list.emplace_back(&component);
}

void SceneManager::NoteStartPending(Component& component) {
  // The mark allows one entry per component. StepStart clears it on removal, so a component hidden
  // before its start can be listed again.
  if (component.inStartList_) return;
  component.inStartList_ = true;
  Append(startPending_, startPendingSorted_, component);
}

void SceneManager::NoteTasks(Component& component) {
  if (component.inTaskList_) return;
  component.inTaskList_ = true;
  Append(taskOwners_, taskOwnersSorted_, component);
}

void SceneManager::NoteInvokes(Component& component) {
  if (component.inInvokeList_) return;
  component.inInvokeList_ = true;
  Append(invokeOwners_, invokeOwnersSorted_, component);
}

// The plain pointers hold only until something is released, so callers that run component code
// should wrap them in handles first, as NotifyShown does.
std::vector<Component*> SceneManager::LiveComponents() {
  std::erase_if(registry_, [](const Handle<Component>& h) { return !h; });
  std::vector<Component*> out;
  out.reserve(registry_.size());
  for (auto& h : registry_) out.push_back(h.get());
  return out;
}

void SceneManager::StepStart(bool overlaysOnly) {
  if (startPending_.empty()) return;
  SortByOrder(startPending_, startPendingSorted_);
  std::vector<Handle<Component>> pending;
  for (auto& h : startPending_)
    if (Component* c = h.get(); c && c->created_ && !c->started_ && (!overlaysOnly || c->object_->underOverlay()))
      pending.push_back(h);
  // Started ones join the frame list; it is put back in registration order once, below.
  bool frameListSorted = true;
  // Checked again because an earlier start step may have hidden, started or destroyed this
  // component.
  for (auto& h : pending)
    if (Component* c = h.get(); c && !c->started_ && c->isActiveAndEnabled()) {
      c->RunStart();
      if (Component* still = h.get(); still && !still->destroyed_) Append(frameList_, frameListSorted, *still);
    }
  SortByOrder(frameList_, frameListSorted);
  // Hidden before their start, they come back when shown again.
  std::erase_if(startPending_, [](const Handle<Component>& h) {
    Component* c = h.get();
    // Keeps those still shown but not started, such as components outside the overlays while the
    // game is held.
    if (c && !c->started_ && c->shown_) return false;
    if (c) c->inStartList_ = false;
    return true;
  });
}

// Components listed while this runs wait for the next frame. Hidden ones are skipped but stay
// listed, so they go on once shown again.
void SceneManager::StepFrame(bool overlaysOnly) {
  std::vector<Handle<Component>> list;
  list.reserve(frameList_.size());
  for (auto& h : frameList_)
    if (Component* c = h.get(); c && (!overlaysOnly || c->object_->underOverlay())) list.push_back(h);
  for (auto& h : list)
    if (Component* c = h.get(); c && c->started_ && c->isActiveAndEnabled()) c->RunFrame();
  std::erase_if(frameList_, [](const Handle<Component>& h) { return !h || h->frameless_; });
}

// Clearing the mark along with the entry lets NoteTasks or NoteInvokes list the component again
// later.
void SceneManager::PruneOwners(std::vector<Handle<Component>>& owners, bool Component::*listed,
                               bool (*busy)(const Component&)) {
  std::erase_if(owners, [&](const Handle<Component>& h) {
    Component* c = h.get();
    if (c && busy(*c)) return false;
    if (c) c->*listed = false;
    return true;
  });
}

void SceneManager::StepTasks(bool endOfFrame) {
  SortByOrder(taskOwners_, taskOwnersSorted_);
  std::vector<Handle<Component>> list;
  for (auto& h : taskOwners_)
    if (Component* c = h.get(); c && !c->tasks_.empty()) list.push_back(h);
  // Tasks of an object that is not active in the hierarchy are not stepped, but their owner stays
  // listed because its tasks remain.
  for (auto& h : list)
    if (Component* c = h.get(); c && !c->destroyed_ && c->object_->activeInHierarchy()) c->StepTasks(endOfFrame);
  PruneOwners(taskOwners_, &Component::inTaskList_, [](const Component& c) { return !c.tasks_.empty(); });
}

void SceneManager::StepInvokes() {
  SortByOrder(invokeOwners_, invokeOwnersSorted_);
  std::vector<Handle<Component>> list;
  for (auto& h : invokeOwners_)
    if (Component* c = h.get(); c && !c->invokes_.empty()) list.push_back(h);
  // Unlike StepTasks, this does not ask whether the object is active, so the calls of hidden
  // objects are stepped too.
  for (auto& h : list)
    if (Component* c = h.get(); c && !c->destroyed_) c->StepInvokes();
  PruneOwners(invokeOwners_, &Component::inInvokeList_, [](const Component& c) { return !c.invokes_.empty(); });
}

void SceneManager::NotifyShown(void (Component::*tell)(bool), bool value) {
  std::vector<Handle<Component>> list;
  for (Component* c : LiveComponents()) list.emplace_back(c);
  for (auto& h : list)
    if (Component* c = h.get(); c && c->created_ && c->isActiveAndEnabled()) (c->*tell)(value);
}

void SceneManager::NotifyApplicationPause(bool paused) { NotifyShown(&Component::RunApplicationPause, paused); }

void SceneManager::NotifyApplicationFocus(bool focused) { NotifyShown(&Component::RunApplicationFocus, focused); }

void SceneManager::FlushDestroyed() {
  // Objects queued by destroy steps during this pass go to the emptied queue and wait for the next
  // flush. An object destroyed along with an ancestor earlier in the pass reads none and is
  // skipped.
  auto queue = std::move(destroyQueue_);
  destroyQueue_.clear();
  for (auto& h : queue)
    if (SceneObject* o = h.get()) DestroyImmediate(*o);
}

}  // namespace engine
