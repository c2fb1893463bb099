/*
 * Pins down which lifecycle steps components receive, in what order and at what time, while
 * objects are created, hidden, shown, destroyed or carried over a scene load. Recorder components
 * write tagged steps into a shared journal, which the fixture points at its own `steps` vector.
 * Tests call Take to empty the journal after the setup, do one thing or run some frames, and
 * compare what was written since. Ordered covers the per-frame phases: frame steps, tasks and
 * delayed calls.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "support/TestEngine.h"

namespace {

// Global because components are made by the engine and have no link to the fixture. It is null
// outside a running LifecycleTest, and Recorder then writes nothing.
std::vector<std::string>* journal = nullptr;

// Writes every lifecycle step it receives into the journal, tagged with its tag.
class Recorder : public engine::Component {
 public:
  std::string tag;
  int frames = 0;

 protected:
  void Note(const char* step) {
    if (journal) journal->push_back(tag + ":" + step);
  }
  void OnCreate() override { Note("create"); }
  void OnShow() override { Note("show"); }
  void OnStart() override { Note("start"); }
  void OnFrame() override { ++frames; }
  void OnHide() override { Note("hide"); }
  void OnDestroy() override { Note("destroy"); }
};

class LifecycleTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Set only after the base fixture is up, so components made during its setup would leave no
    // trace in `steps`.
    journal = &steps;
  }
  void TearDown() override {
    // The journal is cleared after the engine is torn down, since components destroyed on the way
    // may still write into `steps`, which lives until the fixture itself is gone.
    EngineTest::TearDown();
    journal = nullptr;
  }
  // The tag is set after AddComponent returns. On an active object create and show have already
  // run by then and are journaled with an empty tag, so callers drop them with Take.
  Recorder& Add(engine::SceneObject& object, const std::string& tag) {
    auto& r = object.AddComponent<Recorder>();
    r.tag = tag;
    return r;
  }
  // Hands over the steps and leaves the vector empty, so each call gives only what happened since
  // the one before.
  std::vector<std::string> Take() { return std::exchange(steps, {}); }
  std::vector<std::string> steps;
};

using Steps = std::vector<std::string>;

TEST_F(LifecycleTest, AddingToAnActiveObjectCreatesAndShowsAtOnceAndStartsBeforeTheFirstFrame) {
  auto& object = scene().CreateObject("a");
  // The tag is set after AddComponent returns, so the journal names the steps by an empty tag.
  auto& recorder = object.AddComponent<Recorder>();
  EXPECT_EQ(Take(), (Steps{":create", ":show"}));
  recorder.tag = "a";
  Frames(1);
  EXPECT_EQ(Take(), (Steps{"a:start"}));
  EXPECT_EQ(recorder.frames, 1);
  Frames(2);
  EXPECT_EQ(recorder.frames, 3) << "expected one frame step per frame";
  EXPECT_TRUE(Take().empty()) << "start must run only once";
}

TEST_F(LifecycleTest, AnObjectThatStartsHiddenIsCreatedWhenFirstShown) {
  auto& parent = scene().CreateObject("parent");
  auto& child = parent.AddChild("child");
  parent.SetActive(false);
  // Added under a hidden parent, so not even create runs yet and the tag is in place before the
  // first step is written.
  auto& recorder = child.AddComponent<Recorder>();
  recorder.tag = "c";
  Frames(2);
  EXPECT_TRUE(Take().empty()) << "nothing may run while the parent is hidden";
  EXPECT_EQ(recorder.frames, 0);
  parent.SetActive(true);
  EXPECT_EQ(Take(), (Steps{"c:create", "c:show"}));
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(Take(), (Steps{"c:hide", "c:show"})) << "create runs once; show and hide on every change";
}

TEST_F(LifecycleTest, SettingTheActiveStateItAlreadyHasRunsNothing) {
  auto& object = scene().CreateObject("a");
  Add(object, "a");
  Take();
  object.SetActive(true);
  EXPECT_TRUE(Take().empty());
  object.SetActive(false);
  object.SetActive(false);
  EXPECT_EQ(Take(), (Steps{"a:hide"}));
}

TEST_F(LifecycleTest, HidingAParentHidesChildrenWhoseOwnFlagStaysOn) {
  auto& parent = scene().CreateObject("p");
  auto& child = parent.AddChild("c");
  Add(child, "c");
  Take();
  parent.SetActive(false);
  // The child's own flag and its effective state differ here: activeSelf ignores the parents,
  // activeInHierarchy does not.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_EQ(Take(), (Steps{"c:hide"}));
  child.SetActive(false);
  parent.SetActive(true);
  EXPECT_TRUE(Take().empty()) << "the child's own flag keeps it hidden";
}

TEST_F(LifecycleTest, SceneLoadCreatesEveryActiveObjectBeforeAnyStart) {
  // Add sets the tag only after AddComponent, yet create is expected with the tag: while a scene
  // is being built, create and show wait until this function has returned. That is also why
  // "hidden", switched off before then, writes nothing.
  scenes().Register("Two", [this](engine::Scene& s) {
    Add(s.CreateObject("first"), "first");
    auto& hidden = s.CreateObject("hidden");
    Add(hidden, "hidden");
    hidden.SetActive(false);
    Add(s.CreateObject("second"), "second");
  });
  scenes().LoadSceneNow("Two");
  Frames(1);
  EXPECT_EQ(Take(),
            (Steps{"first:create", "first:show", "second:create", "second:show", "first:start", "second:start"}));
}

TEST_F(LifecycleTest, LoadingASceneDestroysTheOldOneButKeepsSurvivors) {
  auto& keep = scene().CreateObject("keep");
  Add(keep, "keep");
  scenes().KeepAcrossScenes(keep);
  Add(scene().CreateObject("gone"), "gone");
  Take();
  scenes().Register("Next", [](engine::Scene& s) { s.CreateObject("fresh"); });
  scenes().LoadScene("Next");
  EXPECT_TRUE(Take().empty()) << "a scene load waits for the end of the frame";
  Frames(1);
  // The frame runs first, so both components still start; the load then hides and destroys "gone"
  // at its end. "keep" gets no hide or destroy because it was marked to survive.
  EXPECT_EQ(Take(), (Steps{"keep:start", "gone:start", "gone:hide", "gone:destroy"}));
  EXPECT_NE(scenes().FindObject("keep"), nullptr);
  EXPECT_EQ(scenes().FindObject("gone"), nullptr);
  EXPECT_NE(scenes().FindObject("fresh"), nullptr);
  EXPECT_TRUE(keep.surviveSceneChange());
}

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrameAndDestroyImmediateDoesNot) {
  auto& a = scene().CreateObject("a");
  Add(a, "a");
  auto& b = scene().CreateObject("b");
  Add(b, "b");
  Take();
  engine::Handle<engine::SceneObject> ha(&a), hb(&b);
  scenes().Destroy(a);
  EXPECT_TRUE(ha) << "a deferred destroy keeps the object until the frame ends";
  scenes().DestroyImmediate(b);
  EXPECT_FALSE(hb);
  // `b` never reached a frame, so its journal has no start step, unlike `a`, which lives through
  // one below.
  EXPECT_EQ(Take(), (Steps{"b:hide", "b:destroy"}));
  Frames(1);
  EXPECT_FALSE(ha);
  EXPECT_EQ(Take(), (Steps{"a:start", "a:hide", "a:destroy"})) << "it still lives through the frame";
}

TEST_F(LifecycleTest, ReactionsMayHideOrDestroySiblingsWhileATreeIsShown) {
  class Killer : public engine::Component {
   public:
    engine::Handle<engine::SceneObject> victim;

   protected:
    void OnShow() override {
      // Destroys the sibling in the middle of the parent's walk over its children, so that walk
      // must cope with a child list that shrinks under it.
      if (auto* v = victim.get()) engine::Scenes().DestroyImmediate(*v);
    }
  };
  auto& root = scene().CreateObject("root");
  auto& first = root.AddChild("first");
  auto& second = root.AddChild("second");
  Add(second, "second");
  root.SetActive(false);
  // The root is hidden while the killer is added; on an active object OnShow would run inside
  // AddComponent, before the victim is set.
  first.AddComponent<Killer>().victim = &second;
  Take();
  root.SetActive(true);
  EXPECT_EQ(root.childCount(), 1);
  // There is no hide step either: the sibling was hidden together with the root earlier, and Take
  // dropped that step.
  EXPECT_EQ(Take(), (Steps{"second:destroy"})) << "a destroyed object gets no show step";
}

TEST_F(LifecycleTest, FindObjectOfTypeSeesOnlyActiveEnabledComponents) {
  auto& a = scene().CreateObject("a");
  auto& ra = Add(a, "a");
  a.SetActive(false);
  EXPECT_EQ(scenes().FindObjectOfType<Recorder>(), nullptr);
  a.SetActive(true);
  EXPECT_EQ(scenes().FindObjectOfType<Recorder>(), &ra);
  ra.SetEnabled(false);
  EXPECT_EQ(scenes().FindObjectOfType<Recorder>(), nullptr);
}

// Whatever order tasks and delayed calls were made in, each phase runs the components in the
// order they were added, as the frame steps do.
class Ordered : public engine::Component {
 public:
  std::string tag;
  bool frames = false;
  // Writes without checking the journal for null, so this component may only run inside
  // LifecycleTest.
  void Log(const std::string& what) { journal->push_back(tag + ":" + what); }
  // Never finishes by itself; each pass writes one step and suspends until the next frame, so a
  // running task gives one "task" per frame.
  engine::FrameTask Ticks() {
    for (;;) {
      Log("task");
      co_await engine::NextFrame{};
    }
  }

 protected:
  void OnFrame() override {
    if (frames) Log("frame");
  }
};

TEST_F(LifecycleTest, EveryPhaseRunsComponentsInTheOrderTheyWereAdded) {
  auto& first = scene().CreateObject("first").AddComponent<Ordered>();
  auto& second = scene().CreateObject("second").AddComponent<Ordered>();
  first.tag = "first";
  second.tag = "second";
  Frames(1);
  // Tasks and calls are made for `second` first, the reverse of the order the components were
  // added in, so running them in order of creation would fail the test.
  second.StartTask(second.Ticks(), "ticks");
  first.StartTask(first.Ticks(), "ticks");
  second.Invoke([&] { second.Log("call"); }, 0);
  first.Invoke([&] { first.Log("call"); }, 0);
  second.frames = first.frames = true;
  // Drops anything written while the tasks were being started, so that the comparison covers
  // exactly one frame.
  Take();
  Frames(1);
  EXPECT_EQ(Take(), (Steps{"first:frame", "second:frame", "first:task", "second:task", "first:call", "second:call"}));
}

TEST_F(LifecycleTest, PathsAndFindFollowChildNames) {
  auto& root = scene().CreateObject("Canvas");
  auto& panel = root.AddChild("Panel");
  auto& button = panel.AddChild("Button");
  EXPECT_EQ(button.Path(), "Canvas/Panel/Button");
  EXPECT_EQ(scenes().FindPath("Canvas/Panel/Button"), &button);
  EXPECT_EQ(root.Find("Panel/Button"), &button);
  EXPECT_EQ(scenes().FindPath("Canvas/Nope"), nullptr);
  panel.SetActive(false);
  EXPECT_EQ(scenes().FindPath("Canvas/Panel/Button"), &button) << "paths find hidden objects too";
  EXPECT_EQ(scenes().FindObject("Button"), nullptr) << "FindObject sees active objects only";
}

}  // namespace
