#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/FrameTask.h"
#include "engine/core/Object.h"

namespace engine {

class SceneObject;
struct Transform;

// Behaviour attached to a scene object. The engine calls the lifecycle steps:
// OnCreate once, when the object is first active in the hierarchy; OnShow / OnHide on every
// change of active-and-enabled; OnStart once before the first OnFrame; OnFrame every frame
// while active and enabled; OnDestroy when the component goes.
class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Frame tasks run on this component while its object is active in the hierarchy: hiding
  // the object or destroying the component stops them. Disabling the component
  // (SetEnabled(false)) does not: it stops the frame step and hides the component, but its
  // tasks and delayed calls go on, so a component can finish an animation it began while
  // switched off. Stop them explicitly (StopAllTasks, CancelInvokes) where that is unwanted.
  // Returns the task's id, 0 when it could not start.
  TaskRunner::TaskId StartTask(FrameTask task, std::string name = "task");
  void StopAllTasks() { tasks_.StopAll(); }
  void StopTask(TaskRunner::TaskId id) { tasks_.Stop(id); }
  bool IsTaskRunning(TaskRunner::TaskId id) const { return tasks_.IsRunning(id); }
  int runningTaskCount() const { return tasks_.count(); }

  // Runs `call` after `delaySeconds` of scaled game time. Stopping frame tasks does not
  // cancel it; destroying the component does.
  void Invoke(std::function<void()> call, float delaySeconds);
  void CancelInvokes() { invokes_.clear(); }
  int pendingInvokeCount() const { return static_cast<int>(invokes_.size()); }

  // What the interface does with the component, told by the widget types themselves so that
  // drawing and hit testing, which visit every component each frame, need not ask the type.
  enum class UiKind : std::uint8_t { None, Graphic, ScrollView };
  UiKind uiKind() const { return uiKind_; }

  virtual std::string TypeName() const;
  // Adds the component's visible state to `out` (whose "type" is already set).
  virtual void Dump(nlohmann::ordered_json& out) const;

 protected:
  explicit Component(UiKind kind) : uiKind_(kind) {}
  virtual void OnCreate() {}
  virtual void OnShow() {}
  virtual void OnStart() {}
  // The base does nothing and notes that the component has no frame step, so the engine stops
  // calling it: an override must not call it.
  virtual void OnFrame() { frameless_ = true; }
  virtual void OnHide() {}
  virtual void OnDestroy() {}
  // Told once when the application is suspended (true) and once when it goes on (false):
  // the window hidden, or a full-screen overlay holding the game. Only shown components hear it.
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  // Told when the window loses (false) or regains (true) the keyboard focus.
  virtual void OnApplicationFocus(bool focused) { (void)focused; }

 private:
  friend class SceneObject;
  friend class SceneManager;

  struct DelayedCall {
    double dueTime;
    std::function<void()> call;
  };

  // Brings the lifecycle in line with the object's state: create, show or hide.
  void Reconcile();
  void RunStart();
  void RunFrame() { OnFrame(); }
  void RunApplicationPause(bool paused) { OnApplicationPause(paused); }
  void RunApplicationFocus(bool focused) { OnApplicationFocus(focused); }
  void StepTasks(bool endOfFrame) { tasks_.Step(endOfFrame); }
  void StepInvokes();
  void RunDestroy();

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool shown_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool frameless_ = false;
  UiKind uiKind_ = UiKind::None;
  bool inStartList_ = false;
  bool inTaskList_ = false;
  bool inInvokeList_ = false;
  // Registration order, which the frame phases follow; 0 until registered.
  std::uint64_t order_ = 0;
  TaskRunner tasks_;
  std::vector<DelayedCall> invokes_;
  std::unique_ptr<Component> (*cloner_)(const Component&) = nullptr;
};

}  // namespace engine
