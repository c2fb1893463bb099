/*
 * Drives one component through its life and holds its frame tasks and delayed calls. Reconcile
 * compares the wanted state with the created_ and shown_ flags and runs the hooks that close the
 * gap, while RunDestroy ends everything. Hooks and delayed calls may destroy the component itself,
 * so a Handle to it is tested before members are touched again.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeName.h"

namespace engine {

// The lifecycle flags, owner, order, tasks and delayed calls keep their defaults, so a copy begins
// its own life unattached.
Component::Component(const Component& other)
    : Object(other), enabled_(other.enabled_), uiKind_(other.uiKind_), cloner_(other.cloner_) {}

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }

bool Component::isActiveAndEnabled() const {
  return object_ && !destroyed_ && enabled_ && object_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Reconcile();
}

TaskRunner::TaskId Component::StartTask(FrameTask task, std::string name) {
  if (!object_ || !object_->activeInHierarchy() || destroyed_) {
    LogWarning("frame task \"" + name + "\" not started: " + TypeName() + " on \"" +
               (object_ ? object_->Path() : std::string("?")) + "\" is not active");
    return 0;
  }
  TaskRunner::TaskId id = tasks_.Start(std::move(task), std::move(name));
  if (!destroyed_ && !tasks_.empty()) Scenes().NoteTasks(*this);
  return id;
}

void Component::Invoke(std::function<void()> call, float delaySeconds) {
  invokes_.push_back({GameTime().time() + delaySeconds, std::move(call)});
  if (order_ != 0) Scenes().NoteInvokes(*this);
}

void Component::StepInvokes() {
  if (invokes_.empty()) return;
  // The small margin lets a call due at 2.000005 run in the frame at time 2.0.
  const double now = GameTime().time() + 1e-5;
  Handle<Component> self(this);
  // Calls due now are taken out first: a call may schedule or cancel others.
  std::vector<std::function<void()>> due;
  // Due calls keep the order they were added in, not that of their due times. One scheduled while
  // they run waits for the next StepInvokes, even with zero delay.
  std::erase_if(invokes_, [&](DelayedCall& d) {
    if (d.dueTime > now) return false;
    due.push_back(std::move(d.call));
    return true;
  });
  for (auto& call : due) {
    if (!self || destroyed_) return;
    if (call) call();
  }
}

std::string Component::TypeName() const { return ShortTypeName(typeid(*this)); }

void Component::Dump(nlohmann::ordered_json&) const {}

void Component::Reconcile() {
  if (destroyed_ || !object_) return;
  Scene* scene = object_->scene();
  if (scene && scene->building()) return;
  Handle<Component> self(this);
  const bool active = object_->activeInHierarchy();
  if (active && !created_) {
    // Set before the hook, so a nested Reconcile cannot create twice.
    created_ = true;
    OnCreate();
    if (!self || destroyed_) return;
  }
  // Read afresh, since OnCreate may have disabled the component or hidden its object.
  const bool want = created_ && enabled_ && object_->activeInHierarchy();
  if (want && !shown_) {
    shown_ = true;
    if (!started_ && order_ != 0) Scenes().NoteStartPending(*this);
    OnShow();
  } else if (!want && shown_) {
    shown_ = false;
    OnHide();
    if (!self) return;
  }
  // Hiding the object ends its tasks, also those of a component that was disabled before.
  if (!object_->activeInHierarchy() && !tasks_.empty()) tasks_.StopAll();
}

void Component::RunStart() {
  started_ = true;
  OnStart();
}

void Component::RunDestroy() {
  if (destroyed_) return;
  Handle<Component> self(this);
  if (shown_) {
    shown_ = false;
    OnHide();
    if (!self) return;
  }
  // Set after OnHide but before the tasks stop, so StartTask refuses from here on.
  destroyed_ = true;
  tasks_.StopAll();
  invokes_.clear();
  if (created_) OnDestroy();
}

}  // namespace engine
