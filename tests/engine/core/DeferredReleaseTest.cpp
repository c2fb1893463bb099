/*
 * Exercises what happens when running code pulls the ground from under itself: tasks and click
 * handlers that destroy their own objects, a scene load requested in mid-frame, and handles that
 * outlive what they refer to. Small components defined here start coroutine tasks from OnStart,
 * and the tests step the engine with Frames and look at handles, logs and counters between steps.
 * The number of frames matters throughout, because a task that begins with a wait does its real
 * work one frame after it started.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/FrameTask.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Tween.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"
#include "support/TestEngine.h"

namespace {

using engine::Handle;
using engine::SceneObject;

// Destroys `victim` from inside its own frame task and then goes on touching its own members
// and locals, as game code that ends a screen from a task does. Under AddressSanitizer any
// early release of the component's memory shows as a use after free.
class SelfDestroyer : public engine::Component {
 public:
  // Both pointers are set by the test after AddComponent and before the first frame. The task
  // reads them only after its first wait, so they need no value when the component is created.
  SceneObject* victim = nullptr;
  std::vector<std::string>* log = nullptr;
  std::string note = "still here";
  bool resumedAfterwards = false;

  engine::FrameTask Run() {
    // Puts the destruction into the second frame, which gives the test time to take its handles
    // and count the roots first.
    co_await engine::NextFrame{};
    std::string local = "local";
    engine::Scenes().DestroyImmediate(*victim);
    // Reads both kinds of memory that must still exist here: note and log belong to the destroyed
    // component, local to the coroutine's own frame.
    log->push_back(note + " " + local);
    co_await engine::NextFrame{};
    resumedAfterwards = true;  // must never run
  }

 protected:
  void OnStart() override { StartTask(Run(), "self-destroy"); }
};

// Logs the shutdown callbacks with the object's name, which shows their order and that the object
// can still be asked for its name in both.
class Recorder : public engine::Component {
 public:
  std::vector<std::string>* log = nullptr;

 protected:
  void OnHide() override { log->push_back("hide " + object().name()); }
  void OnDestroy() override { log->push_back("destroy " + object().name()); }
};

class DeferredReleaseTest : public testing_support::EngineTest {};

struct VictimCase {
  const char* name;
  bool destroyParent;  // the task's object itself, or the root above it
};

TEST_F(DeferredReleaseTest, ATaskDestroyingItsOwnObjectOrAnAncestorRunsOnSafelyAndStops) {
  // Destroying the ancestor reaches the task's object indirectly, through its parent, and must
  // behave the same as destroying it directly.
  for (VictimCase c : {VictimCase{"own object", false}, VictimCase{"ancestor", true}}) {
    std::vector<std::string> log;
    SceneObject& root = scene().CreateObject(std::string("Root ") + c.name);
    SceneObject& holder = root.AddChild("Holder");
    holder.AddComponent<Recorder>().log = &log;
    auto& task = holder.AddComponent<SelfDestroyer>();
    task.log = &log;
    task.victim = c.destroyParent ? &root : &holder;
    Handle<SceneObject> rootHandle(&root), holderHandle(&holder);
    Handle<SelfDestroyer> taskHandle(&task);
    // Runs the task up to its first wait; the next single frame resumes it and carries out the
    // destruction.
    Frames(1);
    const std::size_t rootsBefore = scene().roots().size();
    Frames(1);
    EXPECT_FALSE(holderHandle) << c.name << ": handles read none at once";
    EXPECT_FALSE(taskHandle) << c.name;
    // The root goes away just in the ancestor case; otherwise it must survive the loss of its
    // child.
    EXPECT_EQ(static_cast<bool>(rootHandle), !c.destroyParent) << c.name;
    if (c.destroyParent) {
      EXPECT_EQ(scene().roots().size(), rootsBefore - 1) << c.name;
    } else {
      // Root may be touched in this branch alone, since the other case has destroyed it.
      EXPECT_EQ(root.childCount(), 0) << c.name << ": detached at once";
    }
    ASSERT_GE(log.size(), 3u) << c.name;
    EXPECT_EQ(log[0], "hide Holder") << c.name;
    EXPECT_EQ(log[1], "destroy Holder") << c.name;
    // The task's line comes last, after hide and destroy, so the callbacks ran inside
    // DestroyImmediate, before it returned to the task.
    EXPECT_EQ(log.back(), "still here local") << c.name << ": the task ran on to its next wait";
    EXPECT_EQ(scenes().pendingReleaseCount(), 0u) << c.name << ": released at the end of the frame";
    // Extra frames give a task that was not really stopped the chance to resume while the log it
    // points to still exists.
    Frames(3);
  }
}

TEST_F(DeferredReleaseTest, AClickHandlerDestroyingItsButtonsRootIsSafe) {
  SceneObject& root = scene().CreateObject("Dialog");
  // A full-screen dialog centred at (360, 640), so the pointer events below land in its middle.
  root.transform().localPosition = {360, 640, 0};
  root.transform().size = {720, 1280};
  root.AddComponent<engine::Image>();
  int clicks = 0;
  auto& button = root.AddComponent<engine::Button>();
  button.AddListener([&] { engine::Scenes().DestroyImmediate(root); });
  // A second listener after the destroying one still runs on live memory, as it would in
  // the frame's own input step.
  button.AddListener([&] { ++clicks; });
  Frames(1);
  engine_->ui().Inject({engine::InputKind::PointerDown, {360, 640}});
  engine_->ui().Inject({engine::InputKind::PointerUp, {360, 640}});
  Frames(1);
  EXPECT_EQ(clicks, 1);
  // Looks the dialog up by path, because the reference root must not be used once the object is
  // gone.
  EXPECT_EQ(scenes().FindPath("Dialog"), nullptr);
}

class SceneLoader : public engine::Component {
 public:
  std::string error;

 protected:
  void OnStart() override { StartTask(Load(), "load"); }

 private:
  // The wait moves the load into a frame step, where it has to be refused. The exception is caught
  // inside the task and its text kept for the test; if nothing is thrown, error stays empty and
  // the search for the hint fails.
  engine::FrameTask Load() {
    co_await engine::NextFrame{};
    try {
      engine::Scenes().LoadSceneNow("Other");
    } catch (const std::logic_error& e) {
      error = e.what();
    }
  }
};

TEST_F(DeferredReleaseTest, LoadingASceneNowFromInsideAFrameFailsAndSaysToUseLoadScene) {
  scenes().Register("Start", [](engine::Scene& s) { s.CreateObject("Loader").AddComponent<SceneLoader>(); });
  scenes().Register("Other", [](engine::Scene& s) { s.CreateObject("Other"); });
  scenes().LoadSceneNow("Start");
  // Stays valid through the two frames because the refused load leaves the Start scene in place.
  // It is not used after the second load.
  auto* loader = scenes().FindPath("Loader")->GetComponent<SceneLoader>();
  Frames(2);
  EXPECT_NE(loader->error.find("use LoadScene"), std::string::npos) << loader->error;
  EXPECT_EQ(scenes().activeScene()->name(), "Start");
  scenes().LoadSceneNow("Other");  // outside a frame step, as at start-up
  EXPECT_EQ(scenes().activeScene()->name(), "Other");
}

// Counts the two ways of running per frame separately: ticks from a task, frames from the OnFrame
// callback.
class Ticker : public engine::Component {
 public:
  int ticks = 0;
  int frames = 0;

 protected:
  void OnStart() override { StartTask(Tick(), "tick"); }
  void OnFrame() override { ++frames; }

 private:
  engine::FrameTask Tick() {
    for (;;) {
      ++ticks;
      co_await engine::NextFrame{};
    }
  }
};

TEST_F(DeferredReleaseTest, DisablingAComponentStopsItsFrameStepButNotItsTasksHidingItsObjectStopsBoth) {
  SceneObject& object = scene().CreateObject("Ticking");
  auto& ticker = object.AddComponent<Ticker>();
  Frames(2);
  ticker.SetEnabled(false);
  // Snapshots taken after disabling, so the checks compare growth and do not depend on how the
  // first frames were counted.
  const int ticks = ticker.ticks, frames = ticker.frames;
  Frames(3);
  EXPECT_EQ(ticker.frames, frames) << "a disabled component has no frame step";
  EXPECT_EQ(ticker.ticks, ticks + 3) << "its frame tasks go on";
  object.SetActive(false);
  const int hidden = ticker.ticks;
  Frames(3);
  EXPECT_EQ(ticker.ticks, hidden) << "hiding the object stops them";
  // A count of 0 shows that the task was ended by hiding the object, not merely paused.
  EXPECT_EQ(ticker.runningTaskCount(), 0);
}

TEST_F(DeferredReleaseTest, ATweensHandleOutlivesTheTweenHarmlessly) {
  SceneObject& object = scene().CreateObject("Card");
  // Shrinks the card to a horizontal scale of 0 in 0.05 seconds, short enough to be over within
  // the ten frames below.
  engine::TweenRef tween = engine_->tweens().ScaleX(object, 0, 0.05f);
  EXPECT_FALSE(tween.finished());
  Frames(10);
  EXPECT_TRUE(tween.finished()) << "the tween is over and gone";
  // Calls on a handle whose tween is gone must do nothing and still allow chaining. The callback
  // fails the test if it ever runs.
  tween.OnComplete([] { FAIL() << "a finished tween never completes again"; }).SetEase(engine::Ease::Linear);
  tween.Kill();
  Frames(2);
  // The end value must remain: neither the late calls nor Kill may bring the old scale back.
  EXPECT_FLOAT_EQ(object.transform().localScale.x, 0);
}

}  // namespace
