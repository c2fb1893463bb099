#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace engine {

// A loaded scene: it owns its root objects.
class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& name() const { return name_; }
  // A new, shown root object.
  SceneObject& CreateObject(std::string name);
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  // While a builder fills the scene, no lifecycle step runs; they run once it is complete.
  bool building() const { return building_; }

 private:
  friend class SceneObject;
  friend class SceneManager;
  std::unique_ptr<SceneObject> Detach(SceneObject& root);
  void Adopt(std::unique_ptr<SceneObject> root);

  std::string name_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  bool building_ = false;
};

// Scenes by name, the loaded scene, the objects that survive scene changes, destruction,
// copying, and the per-frame phases of every component.
class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  SceneManager();
  ~SceneManager();

  void Register(std::string name, Builder builder);
  bool HasScene(std::string_view name) const;
  // Replaces the loaded scene at the end of this frame.
  void LoadScene(std::string name);
  // Replaces it now; for start-up and tests. Inside a frame step it throws std::logic_error
  // (the scene being stepped would be swapped under its own code): use LoadScene there.
  void LoadSceneNow(const std::string& name);
  // Set by the engine while it steps a frame.
  void SetInFrameStep(bool inStep) { inFrameStep_ = inStep; }
  Scene* activeScene() const { return active_.get(); }
  // How many scenes were loaded so far: a new number means a new scene, even under the same name.
  std::uint64_t loadCount() const { return loadCount_; }
  Scene& persistentScene() const { return *persistent_; }
  // The loaded scene first, then the scene of the survivors.
  std::vector<Scene*> loadedScenes() const;

  // A new root object in the loaded scene (or among the survivors when none is loaded).
  SceneObject& CreateObject(std::string name);
  // An active object of this name at any depth.
  SceneObject* FindObject(std::string_view name) const;
  // A "/"-separated path from a root object's name; inactive objects are found too.
  SceneObject* FindPath(std::string_view path) const;
  template <class T>
  T* FindObjectOfType() const {
    for (Scene* scene : loadedScenes())
      for (auto& root : scene->roots())
        for (T* t : root->GetComponentsInChildren<T>(false))
          if (t->isActiveAndEnabled()) return t;
    return nullptr;
  }

  // Moves the object's root among the survivors of scene changes.
  void KeepAcrossScenes(SceneObject& object);
  // At the end of the frame.
  void Destroy(SceneObject& object);
  // Destroys now in every way that shows: the object leaves its parent, its hide and destroy
  // steps run, its tasks stop, and handles to it (and to its subtree and components) read
  // none. Its memory is released only at the end of the frame (ReleaseDestroyed), so code of
  // the object that is still running (a frame task or click handler destroying its own
  // object or an ancestor) runs on safely until it returns.
  void DestroyImmediate(SceneObject& object);
  void DestroyImmediate(Component& component);
  // Frees what DestroyImmediate took apart; the engine calls it when its frame step is over.
  void ReleaseDestroyed();
  // Objects and components destroyed but not yet released.
  std::size_t pendingReleaseCount() const { return graveyard_.size() + deadComponents_.size(); }
  // Copies `original` with its subtree and components under `parent`; handles inside the
  // copied subtree point into the copy.
  SceneObject& Instantiate(const SceneObject& original, SceneObject& parent);

  // Runs after each scene load, once the new scene's objects are created and shown.
  std::function<void(Scene&)> onSceneLoaded;

  // Frame phases, called by the engine.
  void RegisterComponent(Component& component);
  // What a component tells of itself so that each phase visits only the components it concerns.
  void NoteStartPending(Component& component);
  void NoteTasks(Component& component);
  void NoteInvokes(Component& component);
  // With `overlaysOnly`, only components under overlay roots step (the game is held).
  void StepStart(bool overlaysOnly = false);
  void StepFrame(bool overlaysOnly = false);
  // Tells every shown component that the application was suspended or went on.
  void NotifyApplicationPause(bool paused);
  void NotifyApplicationFocus(bool focused);
  void StepTasks(bool endOfFrame);
  void StepInvokes();
  void FlushDestroyed();
  void ApplyPendingLoad();

 private:
  std::vector<Component*> LiveComponents();
  static void SortByOrder(std::vector<Handle<Component>>& list, bool& sorted);
  static void Append(std::vector<Handle<Component>>& list, bool& sorted, Component& component);
  // Drops the owners with nothing left to do (`busy` false), clearing their `listed` mark.
  static void PruneOwners(std::vector<Handle<Component>>& owners, bool Component::*listed,
                          bool (*busy)(const Component&));
  void NotifyShown(void (Component::*tell)(bool), bool value);
  void UnloadActive();
  std::unique_ptr<SceneObject> CloneTree(const SceneObject& original, SceneObject* parent, CloneContext& context);

  // Expires the handles of the subtree's objects and components.
  static void ExpireTree(SceneObject& object);

  std::map<std::string, Builder, std::less<>> builders_;
  std::unique_ptr<Scene> active_;
  std::uint64_t loadCount_ = 0;
  std::vector<std::unique_ptr<SceneObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  bool inFrameStep_ = false;
  std::unique_ptr<Scene> persistent_;
  std::optional<std::string> pendingLoad_;
  std::vector<Handle<Component>> registry_;
  std::size_t compactRegistryAt_ = 256;
  std::uint64_t nextOrder_ = 1;
  // Shown and not started yet; started and not known to lack a frame step; with frame
  // tasks; with delayed calls. Each in registration order, which the phases follow.
  std::vector<Handle<Component>> startPending_;
  std::vector<Handle<Component>> frameList_;
  std::vector<Handle<Component>> taskOwners_;
  std::vector<Handle<Component>> invokeOwners_;
  bool startPendingSorted_ = true;
  bool taskOwnersSorted_ = true;
  bool invokeOwnersSorted_ = true;
  std::vector<Handle<SceneObject>> destroyQueue_;
};

SceneManager& Scenes();

}  // namespace engine
