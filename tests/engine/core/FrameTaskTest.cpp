/*
 * Checks how coroutine tasks run on a component: when they start, in which frame each kind of wait
 * ends and what stops them. Host's coroutines write to a log, often with the frame count, and the
 * tests compare that log after Frames has stepped the engine. The expected numbers rest on frames
 * of 1/60 s and on a count that starts at 0. A task runs inside StartTask up to its first wait, so
 * the log has entries before any frame is stepped.
 */
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/FrameTask.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"
#include "support/TestEngine.h"

namespace {

class Host : public engine::Component {
 public:
  std::vector<std::string> log;

  engine::FrameTask Seconds(float s) {
    log.push_back("begin");
    co_await engine::WaitSeconds{s};
    log.push_back("after " + std::to_string(engine::GameTime().frameCount()));
  }
  engine::FrameTask Frames() {
    for (int i = 0; i < 3; ++i) {
      log.push_back("frame " + std::to_string(engine::GameTime().frameCount()));
      co_await engine::NextFrame{};
    }
  }
  engine::FrameTask EndOfEachFrame() {
    for (int i = 0; i < 2; ++i) {
      co_await engine::EndOfFrame{};
      log.push_back("end " + std::to_string(engine::GameTime().frameCount()) + " after " + std::to_string(frames));
    }
  }
  // Host leaves it at 0; CountingHost raises it in OnFrame, which lets EndOfEachFrame show whether
  // the frame step came first.
  int frames = 0;
  // A coroutine must not be destroyed while it is running, so StopAllTasks called from within has
  // to leave this one alive until it suspends at the wait below.
  engine::FrameTask StopsItself() {
    log.push_back("before stop");
    StopAllTasks();
    log.push_back("runs on to its next wait");
    co_await engine::NextFrame{};
    log.push_back("never");
  }
  engine::FrameTask Throws() {
    // Waits first, so that the throw comes out of a frame step and not out of StartTask.
    co_await engine::NextFrame{};
    throw std::runtime_error("boom");
  }
};

class CountingHost : public Host {
 protected:
  void OnFrame() override { ++frames; }
};

class FrameTaskTest : public testing_support::EngineTest {
 protected:
  // Creates the host on first use and keeps a plain pointer. Once the object or the engine is
  // destroyed, host_ has to be cleared before the next call.
  Host& host() {
    if (!host_) host_ = &scene().CreateObject("host").AddComponent<Host>();
    return *host_;
  }
  Host* host_ = nullptr;
};

TEST_F(FrameTaskTest, AStartedTaskRunsAtOnceUpToItsFirstWait) {
  host().StartTask(host().Seconds(0.5f));
  EXPECT_EQ(host().log, (std::vector<std::string>{"begin"}));
}

TEST_F(FrameTaskTest, WaitSecondsResumesInTheFirstFrameThatReachesTheTime) {
  struct Case {
    float seconds;
    long long frame;
  };
  // 0.5 s at 60 frames a second ends in frame 30, and 0.25 s in frame 15. A wait of 0 s still
  // gives up the current frame and ends in frame 1.
  for (Case c : {Case{0.5f, 30}, Case{0.25f, 15}, Case{1.f / 60.f, 1}, Case{0.f, 1}}) {
    // The host goes with the old engine, so the pointer is cleared and host() makes a new one. The
    // expected frames need the count to start at 0 for each case.
    host_ = nullptr;
    engine_.reset();
    SetUp();
    host().StartTask(host().Seconds(c.seconds));
    Frames(40);
    ASSERT_EQ(host().log.size(), 2u) << "seconds " << c.seconds;
    EXPECT_EQ(host().log[1], "after " + std::to_string(c.frame))
        << "expected a wait of " << c.seconds << " s to end at frame " << c.frame;
  }
}

TEST_F(FrameTaskTest, NextFrameResumesOncePerFrame) {
  host().StartTask(host().Frames());
  // The third wait resumes in frame 3 and the loop ends; the two frames left over show that
  // nothing more is logged.
  Frames(5);
  EXPECT_EQ(host().log, (std::vector<std::string>{"frame 0", "frame 1", "frame 2"}));
}

TEST_F(FrameTaskTest, ATaskStartedFromAFramesInputFirstStepsInTheNextFrame) {
  // A click is handed out before its frame is counted; the task it starts runs at once up to
  // its first wait and must not step again in the click's own frame.
  engine::SceneObject& object = scene().CreateObject("button");
  object.transform().localPosition = {100, 100, 0};
  object.transform().size = {100, 100};
  object.AddComponent<engine::Image>();
  object.AddComponent<engine::Button>().AddListener([this] { host().StartTask(host().Frames()); });
  Frames(1);
  engine_->ui().Inject({engine::InputKind::PointerDown, {100, 100}});
  engine_->ui().Inject({engine::InputKind::PointerUp, {100, 100}});
  // The click is handled while the count is still 1, so the task logs frame 1. The count then
  // reaches 2 without a step, and the following frame logs frame 3.
  Frames(1);
  EXPECT_EQ(host().log, (std::vector<std::string>{"frame 1"})) << "expected one step in the click's frame";
  Frames(1);
  EXPECT_EQ(host().log, (std::vector<std::string>{"frame 1", "frame 3"}))
      << "expected the second step in the frame after the click's";
}

TEST_F(FrameTaskTest, WaitsFollowScaledTime) {
  engine_->time().SetTimeScale(0.5f);
  host().StartTask(host().Seconds(0.5f));
  // 0.5 s of game time at half speed takes 1 s, or 60 frames, so after 59 the task still waits.
  Frames(59);
  EXPECT_EQ(host().log.size(), 1u) << "half speed needs twice the frames";
  Frames(1);
  EXPECT_EQ(host().log.size(), 2u);
}

TEST_F(FrameTaskTest, EndOfFrameResumesAfterTheFrameStepsOfThatSameFrame) {
  auto& counting = scene().CreateObject("counting").AddComponent<CountingHost>();
  counting.StartTask(counting.EndOfEachFrame());
  Frames(2);
  EXPECT_EQ(counting.log, (std::vector<std::string>{"end 1 after 1", "end 2 after 2"}))
      << "each resume comes after that frame's own frame step";
}

TEST_F(FrameTaskTest, StoppingEndsEveryTaskAndDestroysTheirFrames) {
  host().StartTask(host().Seconds(0.1f));
  host().StartTask(host().Frames());
  EXPECT_EQ(host().runningTaskCount(), 2);
  host().StopAllTasks();
  EXPECT_EQ(host().runningTaskCount(), 0);
  // 0.1 s is 6 frames, so both tasks would have logged again within 20 if they were still running.
  Frames(20);
  EXPECT_EQ(host().log, (std::vector<std::string>{"begin", "frame 0"}));
}

TEST_F(FrameTaskTest, ATaskThatStopsItsOwnRunnerRunsOnToItsNextWaitAndNoFurther) {
  host().StartTask(host().StopsItself());
  Frames(3);
  EXPECT_EQ(host().log, (std::vector<std::string>{"before stop", "runs on to its next wait"}));
  EXPECT_EQ(host().runningTaskCount(), 0);
}

TEST_F(FrameTaskTest, HidingOrDestroyingTheObjectEndsItsTasks) {
  host().StartTask(host().Frames());
  host().object().SetActive(false);
  // Showing the object again does not bring its tasks back: frame 1 is not logged.
  host().object().SetActive(true);
  Frames(3);
  EXPECT_EQ(host().log, (std::vector<std::string>{"frame 0"}));
  host().StartTask(host().Frames());
  engine::Handle<Host> handle(&host());
  scenes().DestroyImmediate(host().object());
  EXPECT_FALSE(handle);
  // No expectation follows; the frames step on with a task's host already destroyed.
  Frames(3);
}

TEST_F(FrameTaskTest, AFailingTaskFailsLoudly) {
  host().StartTask(host().Throws(), "Throws");
  EXPECT_THROW(Frames(2), std::runtime_error);
}

TEST_F(FrameTaskTest, DelayedCallsSurviveStoppedTasksButNotDestruction) {
  int calls = 0;
  host().Invoke([&] { ++calls; }, 0.5f);
  host().StopAllTasks();
  Wait(0.5f);
  EXPECT_EQ(calls, 1);
  host().Invoke([&] { ++calls; }, 0.5f);
  scenes().DestroyImmediate(host().object());
  // Twice the delay of the second call, which was still pending when its object went.
  Wait(1);
  EXPECT_EQ(calls, 1);
}

}  // namespace
