// Ours: tasks resumed only by their component's runner on the scene clock, which no coroutine library does.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Coroutine.h"

namespace engine {

enum class TaskWait { None, NextFrame, Seconds, EndOfFrame };

// A coroutine stepped by its component's runner, once per frame at a fixed phase. Move-only;
// destroying it destroys the coroutine frame, so its locals clean up. Parameters of a task
// function must be taken by value: a reference dangles after the first suspension.
class FrameTask {
 public:
  struct promise_type {
    TaskWait wait = TaskWait::None;
    double wakeTime = 0;
    long long suspendFrame = 0;
    std::exception_ptr error;

    FrameTask get_return_object() { return FrameTask(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  FrameTask() = default;
  explicit FrameTask(Handle handle) : handle_(handle) {}
  FrameTask(FrameTask&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  FrameTask& operator=(FrameTask&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  FrameTask(const FrameTask&) = delete;
  FrameTask& operator=(const FrameTask&) = delete;
  ~FrameTask() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  promise_type& promise() const { return handle_.promise(); }
  void Resume() { handle_.resume(); }
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

 private:
  Handle handle_;
};

// Awaitables: `co_await WaitSeconds{0.5f};` waits scaled game time.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(FrameTask::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(FrameTask::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes after the frame has been drawn, before deferred destruction.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(FrameTask::Handle h) const;
  void await_resume() const noexcept {}
};

// The tasks of one component. It alone resumes them.
class TaskRunner {
 public:
  TaskRunner() = default;
  TaskRunner(const TaskRunner&) {}
  TaskRunner& operator=(const TaskRunner&) { return *this; }

  using TaskId = std::uint64_t;
  // Runs the task at once up to its first wait, then keeps it; its first step is in the next
  // frame, also when it is started from a frame's input. The id names it for Stop.
  TaskId Start(FrameTask task, std::string name);
  // Stops every task. A task that stops its own runner runs on until its next wait.
  void StopAll();
  // Stops one task, if it still runs; a task stopping itself runs on until its next wait.
  void Stop(TaskId id);
  bool IsRunning(TaskId id) const;
  // Resumes the tasks whose wait is over; `endOfFrame` selects the end-of-frame waiters.
  void Step(bool endOfFrame);
  int count() const;
  bool empty() const { return count() == 0; }

 private:
  struct Slot {
    FrameTask task;
    std::string name;
    TaskId id = 0;
    long long startFrame = 0;
    bool executing = false;
    bool stopped = false;
  };
  void ResumeSlot(Slot& slot);
  void Compact();

  std::vector<std::unique_ptr<Slot>> slots_;
  int stepping_ = 0;
  TaskId nextId_ = 1;
};

}  // namespace engine
