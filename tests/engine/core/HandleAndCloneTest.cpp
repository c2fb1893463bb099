/*
 * Checks that engine handles read as null once their object is destroyed, and that cloning a
 * subtree redirects the references held inside it. Linker gives the tests one component with
 * several kinds of reference: to an object, to a component, in a list and captured in a callable.
 * The handle tests destroy objects at once and look at what the handles then say, or expect an
 * assert to end the process. The clone test fills a template, instantiates it under a parent and
 * compares the copy's references with the copied and the outside objects.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "support/TestEngine.h"

namespace {

class Linker : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> target;
  engine::Handle<Linker> peer;
  std::vector<engine::Handle<engine::SceneObject>> many;
  std::function<engine::SceneObject*()> lookup;
  int value = 0;
};

using HandleTest = testing_support::EngineTest;

TEST_F(HandleTest, ReadsNoneRightAfterDestroyAndStillNoneAfterTheMemoryIsReused) {
  auto& a = scene().CreateObject("a");
  auto& component = a.AddComponent<Linker>();
  engine::Handle<engine::SceneObject> object(&a);
  engine::Handle<Linker> linker(&component);
  // The references `a` and `component` dangle from here on, so the checks below go through the
  // handles alone.
  scenes().DestroyImmediate(a);
  EXPECT_FALSE(object);
  EXPECT_FALSE(linker);
  EXPECT_EQ(object.get(), nullptr);
  // Make many objects of the same size; one is likely to land where `a` was.
  for (int i = 0; i < 64; ++i) scene().CreateObject("b").AddComponent<Linker>();
  EXPECT_FALSE(object) << "a handle must not come back to life when its memory is reused";
  EXPECT_FALSE(linker);
}

// Programmer mistakes stop the program with the assert's message. The tests' own build keeps
// the asserts (VEYRIN_ASSERTS), so these run there; a build without them has nothing to check.
TEST_F(HandleTest, DereferencingAHandleWhoseObjectIsGoneStopsWithWhy) {
#ifdef NDEBUG
  GTEST_SKIP() << "asserts are compiled out of this build";
#else
  // The threadsafe style runs this test again from its start in a child process, so the setup
  // below happens there too and only the child dies.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto& a = scene().CreateObject("a");
  engine::Handle<engine::SceneObject> object(&a);
  scenes().DestroyImmediate(a);
  EXPECT_DEATH((void)object->name(), "dereferencing a handle whose object is gone");
#endif
}

TEST_F(HandleTest, MakingAnObjectItsOwnDescendantStopsWithWhy) {
#ifdef NDEBUG
  GTEST_SKIP() << "asserts are compiled out of this build";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto& parent = scene().CreateObject("parent");
  auto& child = scene().CreateObject("child");
  // This first link is legal; the second one would close the loop parent, child, parent and must
  // stop the program.
  child.SetParent(&parent);
  EXPECT_DEATH(parent.SetParent(&child), "an object cannot become its own descendant");
#endif
}

using CloneTest = testing_support::EngineTest;

TEST_F(CloneTest, ReferencesInsideTheCopiedSubtreePointIntoTheCopyAndOthersStay) {
  auto& outside = scene().CreateObject("outside");
  auto& parent = scene().CreateObject("parent");
  auto& templ = scene().CreateObject("template");
  auto& inner = templ.AddChild("inner");
  auto& innerLinker = inner.AddComponent<Linker>();
  auto& rootLinker = templ.AddComponent<Linker>();
  rootLinker.target = &inner;
  rootLinker.peer = &innerLinker;
  // One entry lies inside the template and one outside, so remapping the whole list or none of it
  // would fail the checks below.
  rootLinker.many = {&inner, &outside};
  engine::Handle<engine::SceneObject> innerHandle(&inner);
  // The handle is captured by value and read only when the callable runs, so the copy's lookup can
  // find its own inner object only if the captured handle itself was changed.
  rootLinker.lookup = [innerHandle] { return innerHandle.get(); };
  rootLinker.value = 42;
  innerLinker.target = &outside;

  engine::SceneObject& copy = scenes().Instantiate(templ, parent);
  auto* copyLinker = copy.GetComponent<Linker>();
  engine::SceneObject* copyInner = copy.FindChild("inner");
  ASSERT_NE(copyLinker, nullptr);
  ASSERT_NE(copyInner, nullptr);
  EXPECT_EQ(copy.parent(), &parent);
  EXPECT_EQ(copyLinker->value, 42);
  EXPECT_EQ(copyLinker->target.get(), copyInner) << "a reference into the template must point into the copy";
  EXPECT_EQ(copyLinker->peer.get(), copyInner->GetComponent<Linker>());
  EXPECT_EQ(copyLinker->many[0].get(), copyInner);
  EXPECT_EQ(copyLinker->many[1].get(), &outside) << "a reference outside the template stays";
  EXPECT_EQ(copyLinker->lookup(), copyInner) << "handles captured by a copied action are remapped too";
  EXPECT_EQ(copyInner->GetComponent<Linker>()->target.get(), &outside);
  EXPECT_EQ(rootLinker.target.get(), &inner) << "the template itself is unchanged";
}

}  // namespace
