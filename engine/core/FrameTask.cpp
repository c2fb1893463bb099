/*
 * Runs coroutine tasks cooperatively: a task runs until it awaits, and the awaitable writes into
 * the task's promise what it waits for. Step later reads that record, resumes the tasks whose
 * condition holds, and is called with false for the ordinary pass and true for the end-of-frame
 * pass. Start, Stop and Step may be re-entered from a running task, so finished slots are only
 * marked while a pass is under way and erased once the outermost one ends.
 */
#include "engine/core/FrameTask.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Tolerates float drift when a wait of whole frames is summed from frame times.
constexpr double kWakeSlackSeconds = 1e-5;

void Suspend(FrameTask::Handle h, TaskWait wait, double wakeTime) {
  auto& promise = h.promise();
  promise.wait = wait;
  promise.wakeTime = wakeTime;
  promise.suspendFrame = GameTime().runningFrame();
}
}  // namespace

void WaitSeconds::await_suspend(FrameTask::Handle h) const {
  Suspend(h, TaskWait::Seconds, GameTime().time() + seconds);
}
void NextFrame::await_suspend(FrameTask::Handle h) const { Suspend(h, TaskWait::NextFrame, 0); }
void EndOfFrame::await_suspend(FrameTask::Handle h) const { Suspend(h, TaskWait::EndOfFrame, 0); }

// Resume itself does not throw for a failing task: the promise stores the exception, which is
// logged and rethrown here, ending the caller's pass.
void TaskRunner::ResumeSlot(Slot& slot) {
  slot.executing = true;
  slot.task.Resume();
  slot.executing = false;
  if (slot.task.promise().error) {
    // Both copies are taken before Reset, which destroys the promise holding the error.
    std::exception_ptr error = slot.task.promise().error;
    std::string name = slot.name;
    slot.task.Reset();
    slot.stopped = true;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      LogError("frame task \"" + name + "\" failed: " + e.what());
    } catch (...) {
      LogError("frame task \"" + name + "\" failed with an unknown exception");
    }
    std::rethrow_exception(error);
  }
  // A task that stopped itself could not be destroyed while running; now that it is suspended, its
  // frame can go.
  if (slot.stopped || slot.task.done()) {
    slot.task.Reset();
    slot.stopped = true;
  }
}

TaskRunner::TaskId TaskRunner::Start(FrameTask task, std::string name) {
  // Ids count from 1, so 0 never names a task.
  if (!task.valid()) return 0;
  const TaskId id = nextId_++;
  slots_.push_back(std::make_unique<Slot>(Slot{std::move(task), std::move(name), id, GameTime().runningFrame()}));
  // The slot's address stays valid even if the task starts others and the vector reallocates.
  Slot* slot = slots_.back().get();
  ++stepping_;
  try {
    ResumeSlot(*slot);
  } catch (...) {
    --stepping_;
    Compact();
    throw;
  }
  --stepping_;
  Compact();
  return id;
}

void TaskRunner::Stop(TaskId id) {
  for (auto& slot : slots_)
    if (slot->id == id) {
      slot->stopped = true;
      if (!slot->executing) slot->task.Reset();
    }
  Compact();
}

bool TaskRunner::IsRunning(TaskId id) const {
  for (auto& slot : slots_)
    if (slot->id == id) return !slot->stopped && !slot->task.done();
  return false;
}

void TaskRunner::StopAll() {
  for (auto& slot : slots_) {
    slot->stopped = true;
    if (!slot->executing) slot->task.Reset();
  }
  Compact();
}

void TaskRunner::Step(bool endOfFrame) {
  const double now = GameTime().time();
  const long long frame = GameTime().frameCount();
  ++stepping_;
  // Tasks started during this loop are appended and wait for the next frame.
  const std::size_t count = slots_.size();
  try {
    for (std::size_t i = 0; i < count && i < slots_.size(); ++i) {
      Slot& slot = *slots_[i];
      if (slot.stopped || slot.task.done()) continue;
      // Started in this frame, it already ran up to its first wait.
      if (!endOfFrame && frame <= slot.startFrame) continue;
      const auto& promise = slot.task.promise();
      bool ready = false;
      switch (promise.wait) {
        case TaskWait::None: ready = !endOfFrame; break;
        case TaskWait::NextFrame: ready = !endOfFrame && frame > promise.suspendFrame; break;
        // A wait of 0.5 begun at 2.0 wakes at 2.5, and already resumes at 2.499995.
        case TaskWait::Seconds: ready = !endOfFrame && now + kWakeSlackSeconds >= promise.wakeTime; break;
        case TaskWait::EndOfFrame: ready = endOfFrame; break;
      }
      if (ready) ResumeSlot(slot);
    }
  } catch (...) {
    --stepping_;
    Compact();
    throw;
  }
  --stepping_;
  Compact();
}

int TaskRunner::count() const {
  int n = 0;
  for (auto& slot : slots_)
    if (!slot->stopped && !slot->task.done()) ++n;
  return n;
}

void TaskRunner::Compact() {
  // Erasing during a pass would shift the indexes Step is walking.
  if (stepping_ > 0) return;
  std::erase_if(slots_, [](const std::unique_ptr<Slot>& slot) {
    return (slot->stopped || slot->task.done()) && !slot->executing;
  });
}

}  // namespace engine
