/*
 * Exercises the Utils helpers and the shared wait objects of YieldInstructionCache. Parsing and
 * formatting are checked with plain tables, while whatever needs a scene, frames or the game's
 * random generator runs in fixtures built on EngineTest. The random tests seed the engine's
 * generator and a separate reference generator alike and advance both in step, so each result can
 * be predicted. The image tests start the engine themselves and alternate engine frames with polls
 * of a small loopback server on the same thread, so neither side may block.
 */
#include "services/Utils.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Platform.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/Widgets.h"
#include "services/YieldInstructionCache.h"
#include "support/FakePlatform.h"
#include "support/TestEngine.h"

namespace {

// The comma goes in front of each element but the first, so an empty list prints as [] and {1, 2}
// as [1,2].
std::string Describe(const std::vector<int>& v) {
  std::string out = "[";
  for (std::size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + std::to_string(v[i]);
  return out + "]";
}

std::string Describe(const engine::Color& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
         std::to_string(c.a) + ")";
}

struct IntListCase {
  const char* name;
  const char* src;
  char separator;
  std::vector<int> expected;
};
void PrintTo(const IntListCase& c, std::ostream* os) { *os << c.name; }

class UtilsStringToIntList : public ::testing::TestWithParam<IntListCase> {};

TEST_P(UtilsStringToIntList, SplitsDropsEmptyPiecesAndKeepsOrder) {
  const IntListCase& c = GetParam();
  const std::vector<int> got = Utils::StringToIntList(c.src, c.separator);
  EXPECT_EQ(got, c.expected) << "for \"" << c.src << "\" expected " << Describe(c.expected) << ", got "
                             << Describe(got);
}

// Empty pieces vanish, so "1,,2" gives two numbers and ",,," gives none, while blanks around a
// number are accepted. The lowest int is written as -2147483647 - 1 because the literal 2147483648
// does not fit in an int.
INSTANTIATE_TEST_SUITE_P(
    Utils, UtilsStringToIntList,
    ::testing::Values(IntListCase{"Plain", "1,2,3", ',', {1, 2, 3}},
                      IntListCase{"KeepsOrder", "30|10|20", '|', {30, 10, 20}},
                      IntListCase{"DoubleSeparator", "1,,2", ',', {1, 2}}, IntListCase{"Empty", "", ',', {}},
                      IntListCase{"OnlySeparators", ",,,", ',', {}},
                      IntListCase{"LeadingAndTrailing", ",4,5,", ',', {4, 5}}, IntListCase{"Single", "7", ',', {7}},
                      IntListCase{"Signs", "-3,+4", ',', {-3, 4}}, IntListCase{"Blanks", " 8 , 9", ',', {8, 9}},
                      IntListCase{"Extremes", "-2147483648;2147483647", ';', {-2147483647 - 1, 2147483647}}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(UtilsStringToIntListErrors, AnInvalidPieceRaises) {
  // A bad piece anywhere spoils the whole list, even after good ones. 2147483648 is one past the
  // largest int, and " , " fails because its pieces hold blanks: they are not empty, so they are
  // not dropped.
  for (const char* src : {"1,a,3", "1.5", "2,3x", "- 1", "+-1", "1,2147483648", " , ", "0x10"}) {
    bool raised = false;
    // Either exception type counts as the error, since a malformed number and one out of range may
    // be reported differently. Another type would leave the loop and fail the test.
    try {
      Utils::StringToIntList(src, ',');
    } catch (const std::invalid_argument&) {
      raised = true;
    } catch (const std::out_of_range&) {
      raised = true;
    }
    EXPECT_TRUE(raised) << "for \"" << src << "\" expected an error, got a list";
  }
}

TEST(UtilsStringToFloatList, ReadsCLocaleFloats) {
  struct Case {
    const char* src;
    std::vector<float> expected;
  };
  // The expected values have exact binary forms, or come from the same decimal literal as the
  // float, so the elements can be compared without a tolerance.
  for (const Case& c :
       {Case{"0.5,1.25,-2", {0.5f, 1.25f, -2.f}}, Case{"1e3;;.5", {1000.f, 0.5f}}, Case{"", {}}, Case{" 3 ", {3.f}}}) {
    // A semicolon anywhere in the text makes it the separator, otherwise the comma is used:
    // "1e3;;.5" is split at semicolons into 1000 and 0.5, with the empty middle piece dropped.
    const char separator = std::string(c.src).find(';') != std::string::npos ? ';' : ',';
    const std::vector<float> got = Utils::StringToFloatList(c.src, separator);
    // The sizes must agree before the loop below indexes both lists, so a mismatch ends the test
    // here.
    ASSERT_EQ(got.size(), c.expected.size())
        << "for \"" << c.src << "\" expected " << c.expected.size() << " values, got " << got.size();
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(got[i], c.expected[i]) << "for \"" << c.src << "\" at " << i << " expected " << c.expected[i]
                                       << ", got " << got[i];
  }
  // With ';' as separator a comma stays inside its piece, so "0,5abc" is one malformed number and
  // not a list of two.
  for (const char* src : {"1,5;x", "0,5abc", "1.2.3"})
    EXPECT_ANY_THROW(Utils::StringToFloatList(src, ';')) << "for \"" << src << "\" expected an error, got a list";
}

struct ColorCase {
  const char* text;
  engine::Color expected;
};
void PrintTo(const ColorCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// Maps byte channels to the 0 to 1 range, so 128 becomes 128 / 255, about 0.502. Leaving out the
// alpha gives an opaque colour.
constexpr engine::Color Bytes(int r, int g, int b, int a = 255) {
  return {static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f, static_cast<float>(b) / 255.f,
          static_cast<float>(a) / 255.f};
}

class UtilsGetColor : public ::testing::TestWithParam<ColorCase> {};

TEST_P(UtilsGetColor, ParsesHtmlColourText) {
  const ColorCase& c = GetParam();
  const engine::Color got = Utils::GetColor(c.text);
  EXPECT_EQ(got, c.expected) << "for \"" << c.text << "\" expected " << Describe(c.expected) << ", got "
                             << Describe(got);
}

// Short forms double each digit: in "#F804" the 8 becomes 0x88, or 136, and the 4 becomes 0x44, or
// 68. Text that cannot be parsed gives all zeros, which differs from "#000000" by its alpha of 0.
// Names match in either case, but a leading blank or a missing # before hex digits is an error.
// The suite passes no name generator, because text such as "#F80" cannot serve as a test name.
INSTANTIATE_TEST_SUITE_P(
    Utils, UtilsGetColor,
    ::testing::Values(ColorCase{"#FF8000", Bytes(255, 128, 0)}, ColorCase{"#ff800040", Bytes(255, 128, 0, 64)},
                      ColorCase{"#F80", Bytes(255, 136, 0)}, ColorCase{"#F804", Bytes(255, 136, 0, 68)},
                      ColorCase{"#000000", Bytes(0, 0, 0)}, ColorCase{"red", Bytes(255, 0, 0)},
                      ColorCase{"Cyan", Bytes(0, 255, 255)}, ColorCase{"lightblue", Bytes(173, 216, 230)},
                      ColorCase{"grey", Bytes(128, 128, 128)}, ColorCase{"gray", Bytes(128, 128, 128)},
                      ColorCase{"orange", Bytes(255, 165, 0)}, ColorCase{"magenta", Bytes(255, 0, 255)},
                      ColorCase{"teal", Bytes(0, 128, 128)}, ColorCase{"", {0, 0, 0, 0}}, ColorCase{"#", {0, 0, 0, 0}},
                      ColorCase{"#12", {0, 0, 0, 0}}, ColorCase{"#12345", {0, 0, 0, 0}},
                      ColorCase{"#1234567", {0, 0, 0, 0}}, ColorCase{"#123456789", {0, 0, 0, 0}},
                      ColorCase{"#GG0000", {0, 0, 0, 0}}, ColorCase{"FF0000", {0, 0, 0, 0}},
                      ColorCase{"notacolour", {0, 0, 0, 0}}, ColorCase{" red", {0, 0, 0, 0}}));

TEST(UtilsColorText, WritesUpperCaseRrggbbaaAndMarkup) {
  struct Case {
    engine::Color color;
    const char* expected;
  };
  // Channels outside 0 to 1 are clamped, so 2 prints as FF and -1 as 00. A half is 127.5 of 255
  // and rounds up to 128, printed as 80.
  for (const Case& c :
       {Case{Bytes(255, 128, 0, 64), "FF800040"}, Case{{0, 0, 0, 0}, "00000000"}, Case{{1, 1, 1, 1}, "FFFFFFFF"},
        Case{{2.f, -1.f, 0.5f, 1}, "FF0080FF"}, Case{Bytes(171, 205, 239), "ABCDEFFF"}}) {
    const std::string got = Utils::GetColorToString(c.color);
    EXPECT_EQ(got, c.expected) << "for " << Describe(c.color) << " expected " << c.expected << ", got " << got;
  }
  const std::string markup = Utils::SetTextColor("Stage 3", Bytes(255, 0, 0));
  EXPECT_EQ(markup, "<color=#FF0000FF>Stage 3</color>") << "expected <color=#FF0000FF>Stage 3</color>, got " << markup;
  // Parsing and printing must be inverse at byte precision: a channel that lost a fraction on the
  // way would come back one lower.
  const std::string back = Utils::GetColorToString(Utils::GetColor("#12AB34CD"));
  EXPECT_EQ(back, "12AB34CD") << "expected the parsed colour to print back as 12AB34CD, got " << back;
}

// The draw index at which a generator seeded with `seed` first yields `target`.
std::optional<int> FindDraw(std::uint64_t seed, float target, int limit) {
  // The search runs on its own generator, so the engine's generator is not advanced. The index
  // counts from 0, and the comparison is exact because the caller wants one precise value, not a
  // near one.
  engine::Random reference(seed);
  for (int i = 0; i < limit; ++i)
    if (reference.value() == target) return i;
  return std::nullopt;
}

class UtilsChance : public testing_support::EngineTest {};

// Both generators start from the same seed, so the reference shows the draw that ChanceCheck is
// about to use. This holds while each check takes exactly one draw; a second one would shift the
// sequences apart and fail later rolls.
TEST_F(UtilsChance, ChanceCheckComparesTheRateWithTheEnginesDraw) {
  constexpr std::uint64_t kSeed = 1234;
  for (float rate : {0.f, 0.25f, 0.5f, 1.f}) {
    engine::GameRandom().Seed(kSeed);
    engine::Random reference(kSeed);
    for (int i = 0; i < 500; ++i) {
      const float r = reference.value();
      // A tie counts as success. The scaling by 1000000 belongs to the rule under test: float
      // rounding after the multiplication can make two close values equal, so a plain rate >= r
      // could differ. With rate 0.25 and a draw of 0.2, 250000 >= 200000 succeeds.
      const bool expected = rate * 1000000.f >= r * 1000000.f;
      const bool got = Utils::ChanceCheck(rate);
      ASSERT_EQ(got, expected) << "rate " << rate << ", draw " << r << ": expected " << expected << ", got " << got;
    }
  }
}

TEST_F(UtilsChance, RateOneAlwaysSucceedsAndRateZeroOnlyOnAZeroDraw) {
  engine::GameRandom().Seed(99);
  for (int i = 0; i < 2000; ++i)
    ASSERT_TRUE(Utils::ChanceCheck(1.f)) << "expected rate 1 to succeed, got a failure at roll " << i;
  constexpr std::uint64_t kSeed = 5;
  // Looks through up to 67108864 draws for an exact zero, the one draw at which rate 0 may
  // succeed. If this seed yields none in that range the rest is skipped, not failed.
  const std::optional<int> zeroAt = FindDraw(kSeed, 0.f, 1 << 26);
  if (!zeroAt) GTEST_SKIP() << "no exact zero among the first draws of this seed";
  // Seeding again rewinds the engine to the start of the searched sequence, so roll number *zeroAt
  // meets the zero that FindDraw saw.
  engine::GameRandom().Seed(kSeed);
  for (int i = 0; i < *zeroAt; ++i)
    ASSERT_FALSE(Utils::ChanceCheck(0.f)) << "expected rate 0 to fail on a non-zero draw, got success at roll " << i;
  EXPECT_TRUE(Utils::ChanceCheck(0.f)) << "expected rate 0 to succeed on the exact zero draw, got a failure";
}

// States the expected pick independently: scale the draw by the sum of the rates and take the
// first index whose running total exceeds it. For {0.2, 0.3, 0.5} and a draw of 0.4, the totals
// 0.2 and 0.5 lead to index 1. The strict comparison keeps a zero rate from being picked by the
// loop, and if no total exceeds the value, as with all zeros, the last index is returned.
int ReferenceIndex(const std::vector<float>& rate, float r) {
  // Without this exit an empty table would fall through to size - 1 and return -1.
  if (rate.empty()) return 0;
  float sum = 0;
  for (float v : rate) sum += v;
  const float x = sum * r;
  float total = 0;
  for (std::size_t i = 0; i < rate.size(); ++i)
    if (x < (total += rate[i])) return static_cast<int>(i);
  return static_cast<int>(rate.size()) - 1;
}

TEST_F(UtilsChance, ChanceCheckToIndexPicksByRunningTotal) {
  constexpr std::uint64_t kSeed = 77;
  const std::vector<std::vector<float>> tables{{1, 1, 1, 1}, {0.2f, 0.3f, 0.5f}, {0, 5, 0}, {3}, {0, 0, 0},
                                               {},           {0, 0, 2}};
  for (const auto& rates : tables) {
    // Both generators are seeded afresh for each table, so a table that uses draws differently,
    // such as the empty one, cannot disturb the next.
    engine::GameRandom().Seed(kSeed);
    engine::Random reference(kSeed);
    for (int i = 0; i < 300; ++i) {
      const int expected = ReferenceIndex(rates, reference.value());
      const int got = Utils::ChanceCheckToIndex(rates);
      ASSERT_EQ(got, expected) << "for " << rates.size() << " rates expected index " << expected << ", got " << got;
    }
  }
}

TEST_F(UtilsChance, ChanceCheckToIndexEdgeCases) {
  struct Case {
    const char* name;
    std::vector<float> rates;
    int expected;
  };
  engine::GameRandom().Seed(3);
  // All-zero rates have no total above the scaled draw and fall to the last index, 2 of three
  // entries; an empty table gives 0. In {0, 1, 0} the first total is 0, which no draw is below, so
  // the middle entry takes the draws.
  for (const Case& c : {Case{"all zero", {0, 0, 0}, 2}, Case{"empty", {}, 0}, Case{"single zero", {0}, 0},
                        Case{"only the middle", {0, 1, 0}, 1}}) {
    for (int i = 0; i < 200; ++i) {
      const int got = Utils::ChanceCheckToIndex(c.rates);
      ASSERT_EQ(got, c.expected) << c.name << ": expected " << c.expected << ", got " << got;
    }
  }
}

TEST_F(UtilsChance, ChanceCheckToIndexFollowsTheWeights) {
  engine::GameRandom().Seed(11);
  const std::vector<float> rates{1, 3};
  int second = 0;
  constexpr int kDraws = 4000;
  // The comparison adds 1 for each pick of index 1. Weights 1 and 3 give it three quarters of 4000
  // draws, or 3000. The standard deviation is about 27, so the margin of 150 is wide, and the
  // fixed seed makes the count repeatable.
  for (int i = 0; i < kDraws; ++i) second += Utils::ChanceCheckToIndex(rates) == 1;
  EXPECT_NEAR(second, kDraws * 3 / 4, 150)
      << "expected about " << kDraws * 3 / 4 << " picks of index 1, got " << second;
}

// Writes its object's name to a log when it is destroyed, which lets a test read both what was
// destroyed and in what order. The log is borrowed through a raw pointer and must still exist at
// that moment.
class Recorder : public engine::Component {
 public:
  explicit Recorder(std::vector<std::string>* log) : log_(log) {}
  std::vector<std::string>* log_;

 protected:
  void OnDestroy() override { log_->push_back(object().name()); }
};

class UtilsDestroy : public testing_support::EngineTest {
 protected:
  // Builds a parent named "list" with n children, each holding a "label" of its own. Child and
  // label both carry a Recorder, so destroying all n children must log 2n names; the parent has
  // none and is not logged.
  engine::SceneObject& ParentWithChildren(int n) {
    engine::SceneObject& parent = scene().CreateObject("list");
    for (int i = 0; i < n; ++i) {
      engine::SceneObject& child = parent.AddChild("item" + std::to_string(i));
      child.AddComponent<Recorder>(&destroyed_);
      child.AddChild("label").AddComponent<Recorder>(&destroyed_);
    }
    return parent;
  }
  std::vector<std::string> destroyed_;
};

TEST_F(UtilsDestroy, NoneOrNoChildrenDoesNothing) {
  engine::SceneObject& other = ParentWithChildren(2);
  // The casts select the overload for each pointer type. The bare nullptr on the next line checks
  // that such a call compiles too, although it would fit both pointer types equally well.
  Utils::DestoryChildObject(static_cast<engine::SceneObject*>(nullptr));
  Utils::DestoryChildObject(nullptr);
  Utils::DestoryChildObject(static_cast<engine::Transform*>(nullptr));
  // This transform is created on its own and belongs to no scene object, so there are no children
  // to find through it.
  engine::Transform loose;
  Utils::DestoryChildObject(&loose);
  engine::SceneObject& empty = scene().CreateObject("empty");
  Utils::DestoryChildObject(&empty);
  Utils::DestoryChildObject(&empty.transform());
  EXPECT_EQ(empty.childCount(), 0) << "expected no children, got " << empty.childCount();
  // Guards against a call with no target falling back on some other object in the scene.
  EXPECT_EQ(other.childCount(), 2) << "expected the unrelated object to keep 2 children, got " << other.childCount();
  EXPECT_TRUE(destroyed_.empty()) << "expected nothing destroyed, got " << destroyed_.size() << " destructions";
}

TEST_F(UtilsDestroy, DestroysEveryChildAtOnceSoNewChildrenAreAlone) {
  struct Case {
    const char* name;
    void (*destroy)(engine::SceneObject&);
  };
  // The same checks run through the pointer, reference and transform overloads. The lambdas
  // capture nothing, which is what lets them convert to the plain function pointer in Case.
  for (const Case& c : {Case{"object", [](engine::SceneObject& o) { Utils::DestoryChildObject(&o); }},
                        Case{"reference", [](engine::SceneObject& o) { Utils::DestoryChildObject(o); }},
                        Case{"transform", [](engine::SceneObject& o) { Utils::DestoryChildObject(&o.transform()); }}}) {
    destroyed_.clear();
    engine::SceneObject& parent = ParentWithChildren(3);
    std::vector<engine::Handle<engine::SceneObject>> old;
    // Handles have to be taken while the children still exist. Afterwards they test false for a
    // destroyed object, where a raw pointer would dangle.
    for (int i = 0; i < 3; ++i) old.emplace_back(parent.child(i));
    c.destroy(parent);
    EXPECT_EQ(parent.childCount(), 0) << c.name << ": expected no children right after, got " << parent.childCount();
    for (auto& h : old) EXPECT_FALSE(h) << c.name << ": expected the old child gone at once, got it alive";
    // Each child is logged before its own label, and siblings follow in the order they were added.
    const std::vector<std::string> expected{"item0", "label", "item1", "label", "item2", "label"};
    EXPECT_EQ(destroyed_, expected) << c.name << ": expected each child and its subtree destroyed in order, got "
                                    << destroyed_.size() << " destructions";
    parent.AddChild("fresh");
    ASSERT_EQ(parent.childCount(), 1) << c.name << ": expected only the new child, got " << parent.childCount();
    EXPECT_EQ(parent.child(0)->name(), "fresh") << c.name << ": expected fresh, got " << parent.child(0)->name();
    // Destruction put off to the end of the frame could take the new child along with the old
    // ones, so the count is checked again after one frame.
    Frames(1);
    EXPECT_EQ(parent.childCount(), 1) << c.name << ": expected the new child to survive the frame, got "
                                      << parent.childCount();
  }
}

TEST_F(UtilsDestroy, DestoryObjectDestroysEachInOrder) {
  engine::SceneObject& a = scene().CreateObject("a");
  a.AddComponent<Recorder>(&destroyed_);
  engine::SceneObject& b = scene().CreateObject("b");
  b.AddComponent<Recorder>(&destroyed_);
  engine::SceneObject& keep = scene().CreateObject("keep");
  engine::Handle<engine::SceneObject> ha(&a), hb(&b), hkeep(&keep);
  // The list names b before a, the reverse of their creation, so the log shows whether list order
  // is followed. The null entry in the middle must be passed over without ending the loop.
  std::vector<engine::SceneObject*> objects{&b, nullptr, &a};
  Utils::DestoryObject(objects);
  // The parentheses around the vector keep the comma inside its braces from being read as a macro
  // argument separator.
  EXPECT_EQ(destroyed_, (std::vector<std::string>{"b", "a"}))
      << "expected b then a destroyed, got " << destroyed_.size();
  EXPECT_FALSE(ha) << "expected a gone at once";
  EXPECT_FALSE(hb) << "expected b gone at once";
  EXPECT_TRUE(hkeep) << "expected the object not listed to stay";
}

class UtilsSnapToChild : public testing_support::EngineTest {};

TEST_F(UtilsSnapToChild, BringsTheChildsCentreToTheViewsCentreAlongScrollingAxes) {
  struct Case {
    const char* name;
    bool horizontal, vertical;
    float viewScale;
    engine::Vec3 contentStart, childLocal;
    float expectedX, expectedY;
  };
  // On a scrolling axis the content ends at the negative of the child's local position, whatever
  // its start: a child at y 500 puts the content at -500. An axis that does not scroll keeps its
  // start value, as y 20 does in the horizontal case. The view scale of 2 leaves the answer at
  // -100, because the content's position is measured in the view's own units.
  for (const Case& c : {Case{"vertical", false, true, 1, {0, 0, 0}, {40, 500, 0}, 0, -500},
                        Case{"horizontal scaled", true, false, 2, {10, 20, 0}, {100, 50, 0}, -100, 20},
                        Case{"both", true, true, 1, {5, -5, 0}, {-30, 60, 0}, 30, -60},
                        Case{"neither", false, false, 1, {5, 6, 0}, {70, 80, 0}, 5, 6}}) {
    engine::SceneObject& view = scene().CreateObject(std::string("view ") + c.name);
    // The view stands away from the origin, so a mix-up of world and local coordinates would show
    // in the result.
    view.transform().localPosition = {360, 640, 0};
    view.transform().localScale = {c.viewScale, c.viewScale, 1};
    view.transform().size = {600, 400};
    engine::SceneObject& content = view.AddChild("content");
    content.transform().localPosition = c.contentStart;
    engine::SceneObject& child = content.AddChild("child");
    child.transform().localPosition = c.childLocal;
    auto& scroll = view.AddComponent<engine::ScrollView>();
    scroll.content = &content;
    scroll.horizontal = c.horizontal;
    scroll.vertical = c.vertical;
    Utils::GetSnapToPositionToBringChildIntoView(scroll, child);
    const engine::Vec3 got = content.transform().localPosition;
    EXPECT_FLOAT_EQ(got.x, c.expectedX) << c.name << ": expected content x " << c.expectedX << ", got " << got.x;
    EXPECT_FLOAT_EQ(got.y, c.expectedY) << c.name << ": expected content y " << c.expectedY << ", got " << got.y;
  }
}

TEST_F(UtilsSnapToChild, WithoutContentNothingMoves) {
  engine::SceneObject& view = scene().CreateObject("view");
  engine::SceneObject& child = view.AddChild("child");
  child.transform().localPosition = {50, 50, 0};
  auto& scroll = view.AddComponent<engine::ScrollView>();
  // No content has been assigned to the scroll view here, so the call has nothing to move and must
  // return without touching the child.
  Utils::GetSnapToPositionToBringChildIntoView(scroll, child);
  EXPECT_EQ(child.transform().localPosition.x, 50)
      << "expected the child to stay, got " << child.transform().localPosition.x;
}

TEST(UtilsShowAndroidToast, DoesNothingWithoutAHostActivity) {
  // Confirms the precondition first: with no host activity, the two calls below pass simply by
  // returning, for empty text as well.
  EXPECT_EQ(HostActivity::Current(), nullptr) << "expected no host activity on the desktop, got one";
  Utils::ShowAndroidToast("Saved");
  Utils::ShowAndroidToast("");
}

// Adds nothing to Component; the tests need a concrete component on which to start tasks.
class TaskHost : public engine::Component {};

// A codec that takes the bytes "PIXELS" as a 2 x 1 image and refuses anything else.
class TinyCodec : public engine::ImageCodec {
 public:
  std::optional<engine::Bitmap> Decode(std::span<const std::uint8_t> bytes, std::string* error) override {
    if (std::string(bytes.begin(), bytes.end()) == "PIXELS") return engine::Bitmap(2, 1);
    // The caller may pass no error string, hence the check. This text is what the "not an image"
    // case later looks for in the request's error.
    if (error) *error = "not an image";
    return std::nullopt;
  }
  bool WritePng(const engine::Bitmap&, const std::filesystem::path&, std::string*) override { return false; }
};

// Serves one canned HTTP response on 127.0.0.1, without blocking, when polled between frames.
class OneShotServer {
 public:
  // Binds to port 0, for which the system picks a free port, and reads the chosen number back with
  // getsockname. If a step fails, port_ stays 0, and the tests check for that before using the
  // server.
  explicit OneShotServer(std::string response) : response_(std::move(response)) {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listen_, 4) != 0 ||
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      return;
    // Without this, accept in Poll would wait for a connection that the client on the same thread
    // can open only once Poll returns.
    fcntl(listen_, F_SETFL, O_NONBLOCK);
    port_ = ntohs(addr.sin_port);
  }
  ~OneShotServer() {
    // client_ goes back to -1 after a full response, so a descriptor closed in Poll is not closed
    // a second time here.
    if (client_ >= 0) close(client_);
    if (listen_ >= 0) close(listen_);
  }
  // The object owns its sockets; a copy would close the same descriptors twice.
  OneShotServer(const OneShotServer&) = delete;
  OneShotServer& operator=(const OneShotServer&) = delete;

  int port() const { return port_; }
  // Advances the exchange as far as it can go without waiting: accept, read until the headers end,
  // send, close. Progress is kept in members, so a call that returns early is resumed by the next
  // one. Once the response is sent, later calls do nothing and no second request is answered.
  void Poll() {
    if (done_) return;
    if (client_ < 0) {
      client_ = accept(listen_, nullptr, nullptr);
      if (client_ < 0) return;
      fcntl(client_, F_SETFL, O_NONBLOCK);
    }
    char buffer[2048];
    const ssize_t n = recv(client_, buffer, sizeof buffer, 0);
    if (n > 0) request_.append(buffer, static_cast<std::size_t>(n));
    // A blank line ends the request headers, and a GET has no body to wait for. The search covers
    // all text gathered so far, so a marker split between two reads is still found.
    if (request_.find("\r\n\r\n") == std::string::npos) return;
    while (sent_ < response_.size()) {
      // MSG_NOSIGNAL turns a write to a connection the client has closed into an error return;
      // otherwise SIGPIPE could end the whole test process.
      const ssize_t w = send(client_, response_.data() + sent_, response_.size() - sent_, MSG_NOSIGNAL);
      // A full send buffer also lands here; sent_ keeps the position, and the next Poll goes on
      // from that byte.
      if (w <= 0) return;
      sent_ += static_cast<std::size_t>(w);
    }
    close(client_);
    client_ = -1;
    done_ = true;
  }
  const std::string& request() const { return request_; }

 private:
  std::string response_;
  std::string request_;
  std::size_t sent_ = 0;
  int listen_ = -1;
  int client_ = -1;
  int port_ = 0;
  bool done_ = false;
};

// Content-Length is taken from the body, so "nope" announces 4 bytes. Text in extra must end with
// its own CRLF, because the blank line that closes the headers follows directly.
std::string Response(const std::string& status, const std::string& body, const std::string& extra = "") {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
         extra + "\r\n" + body;
}

// Counts the callbacks as well as keeping the last result, so that a second call does not go
// unnoticed.
struct Outcome {
  int calls = 0;
  WebImageRequest last;
};

// Each test starts the engine itself, with or without a platform.
class UtilsLoadImage : public testing_support::EngineTest {
 protected:
  // Left empty on purpose: GoogleTest calls SetUp before the test body, which would start the
  // engine before the test has chosen its platform.
  void SetUp() override {}
  void StartEngine(bool withPlatform) {
    // The codec and platform_ are put in place before the base SetUp starts the engine. That call
    // is qualified because this class's own SetUp does nothing.
    window_.UseCodec(codec_);
    platform_ = withPlatform ? &window_ : nullptr;
    EngineTest::SetUp();
    host_ = &scene().CreateObject("host").AddComponent<TaskHost>();
  }
  // Starts the load as a task on host_, so StartEngine must have run. The callback copies the
  // result into outcome_, since the reference it receives need not outlive the call.
  void Start(const std::string& url) {
    host_->StartTask(Utils::LoadImage(url, [this](const WebImageRequest& r) {
      ++outcome_.calls;
      outcome_.last = r;
    }));
  }
  // Steps frames, serving between them, until the callback ran or the frame budget is spent.
  void RunUntilDone(OneShotServer* server) {
    // Stops at the first callback. If the budget runs out, calls is still 0 and the test's own
    // check fails, so a lost callback does not hang the run.
    for (int i = 0; i < kFrameBudget && outcome_.calls == 0; ++i) {
      if (server) server->Poll();
      engine_->Step(1.f / 60.f);
    }
  }

  static constexpr int kFrameBudget = 200000;
  TinyCodec codec_;
  testing_support::FakePlatform window_;
  TaskHost* host_ = nullptr;
  Outcome outcome_;
};

TEST_F(UtilsLoadImage, RefusesAddressesThatAreNotHttpAtOnce) {
  StartEngine(true);
  for (const char* url : {"file:///etc/passwd", "FILE:///etc/hosts", "ftp://127.0.0.1/a.png", "gopher://127.0.0.1/", "",
                          "127.0.0.1/a.png", "http://", "javascript:alert(1)"}) {
    outcome_ = {};
    Start(url);
    EXPECT_EQ(outcome_.calls, 1) << "for \"" << url << "\" expected the callback at once, got " << outcome_.calls
                                 << " calls";
    EXPECT_FALSE(outcome_.last.success) << "for \"" << url << "\" expected a failure, got success";
    EXPECT_NE(outcome_.last.error.find("refused"), std::string::npos)
        << "for \"" << url << "\" expected a refusal, got \"" << outcome_.last.error << "\"";
    EXPECT_EQ(outcome_.last.texture, nullptr) << "for \"" << url << "\" expected no texture";
    EXPECT_EQ(outcome_.last.url, url) << "expected the address handed back, got " << outcome_.last.url;
  }
  EXPECT_EQ(host_->runningTaskCount(), 0) << "expected no task left running, got " << host_->runningTaskCount();
}

TEST_F(UtilsLoadImage, ConnectionRefusedFailsThroughTheCallback) {
  StartEngine(true);
  int port = 0;
  {
    // Opened only to obtain a port number. The destructor closes the listener at the end of the
    // block, leaving a port that was just free and on which nothing answers.
    OneShotServer closed(Response("200 OK", ""));
    port = closed.port();
  }
  ASSERT_NE(port, 0) << "expected a free loopback port";
  Start("http://127.0.0.1:" + std::to_string(port) + "/a.png");
  // A well-formed address is not settled at once like a refused one: the failure arrives through
  // later frames.
  EXPECT_EQ(outcome_.calls, 0) << "expected the request not to finish before a frame, got a callback";
  RunUntilDone(nullptr);
  ASSERT_EQ(outcome_.calls, 1) << "expected one callback, got " << outcome_.calls;
  EXPECT_FALSE(outcome_.last.success) << "expected a failure, got success";
  EXPECT_EQ(outcome_.last.responseCode, 0) << "expected no HTTP status, got " << outcome_.last.responseCode;
  EXPECT_FALSE(outcome_.last.error.empty()) << "expected an error text, got none";
}

TEST_F(UtilsLoadImage, ServedResponsesReachTheCallback) {
  struct Case {
    const char* name;
    bool withPlatform;
    std::string response;
    bool success;
    long status;
    const char* errorMentions;
  };
  // A 200 status alone is not success: the body must also decode, which fails for "<html>" and
  // when there is no platform. The redirect to a file address is not followed, so its own status,
  // 302, is reported.
  for (const Case& c : {Case{"image", true, Response("200 OK", "PIXELS"), true, 200, ""},
                        Case{"not found", true, Response("404 Not Found", "nope"), false, 404, "404"},
                        Case{"not an image", true, Response("200 OK", "<html>"), false, 200, "not an image"},
                        Case{"no platform", false, Response("200 OK", "PIXELS"), false, 200, "no image decoder"},
                        Case{"redirect to a file", true, Response("302 Found", "", "Location: file:///etc/passwd\r\n"),
                             false, 302, ""}}) {
    // Takes down the previous case's engine before the next is built with another platform
    // setting; StartEngine then replaces host_, which pointed into the old scene.
    engine_.reset();
    StartEngine(c.withPlatform);
    outcome_ = {};
    OneShotServer server(c.response);
    ASSERT_NE(server.port(), 0) << c.name << ": expected the test server to listen";
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/card.png";
    Start(url);
    RunUntilDone(&server);
    ASSERT_EQ(outcome_.calls, 1) << c.name << ": expected one callback, got " << outcome_.calls;
    EXPECT_NE(server.request().find("GET /card.png"), std::string::npos)
        << c.name << ": expected a GET, got " << server.request();
    const WebImageRequest& r = outcome_.last;
    EXPECT_EQ(r.success, c.success) << c.name << ": expected success " << c.success << ", got " << r.success << " ("
                                    << r.error << ")";
    EXPECT_EQ(r.responseCode, c.status) << c.name << ": expected status " << c.status << ", got " << r.responseCode;
    if (c.success) {
      ASSERT_NE(r.texture, nullptr) << c.name << ": expected a texture, got none";
      EXPECT_EQ(r.texture->width(), 2) << c.name << ": expected width 2, got " << r.texture->width();
      EXPECT_TRUE(r.error.empty()) << c.name << ": expected no error, got " << r.error;
    } else {
      EXPECT_EQ(r.texture, nullptr) << c.name << ": expected no texture";
      EXPECT_FALSE(r.error.empty()) << c.name << ": expected an error text, got none";
      // The redirect case has an empty errorMentions, which find locates at position 0 in any
      // string, so for it only the check above, that some error text exists, has force.
      EXPECT_NE(r.error.find(c.errorMentions), std::string::npos)
          << c.name << ": expected an error mentioning \"" << c.errorMentions << "\", got \"" << r.error << "\"";
    }
    // The callback runs inside the task, so one more frame lets the task reach its end before it
    // is counted.
    engine_->Step(1.f / 60.f);
    EXPECT_EQ(host_->runningTaskCount(), 0)
        << c.name << ": expected the task to end, got " << host_->runningTaskCount();
  }
}

TEST(YieldInstructionCacheWaitForSeconds, SharesOneObjectPerExactDuration) {
  const engine::WaitSeconds& a = YieldInstructionCache::waitForSeconds(0.5f);
  const engine::WaitSeconds& b = YieldInstructionCache::waitForSeconds(0.5f);
  // Addresses are compared, not values: equal durations must share one object, while a difference
  // of 0.00001 makes a new one.
  EXPECT_EQ(&a, &b) << "expected the same object for 0.5 twice, got two";
  const engine::WaitSeconds& c = YieldInstructionCache::waitForSeconds(0.50001f);
  EXPECT_NE(&a, &c) << "expected different objects for 0.5 and 0.50001, got one";
  EXPECT_EQ(a.seconds, 0.5f) << "expected 0.5, got " << a.seconds;
  EXPECT_EQ(c.seconds, 0.50001f) << "expected 0.50001, got " << c.seconds;
  // Adds up to fifty further durations, from 0 to 4.9, to make the cache grow. Callers hold
  // references into it, so growth must not move existing objects.
  for (int i = 0; i < 50; ++i) YieldInstructionCache::waitForSeconds(static_cast<float>(i) * 0.1f);
  EXPECT_EQ(&YieldInstructionCache::waitForSeconds(0.5f), &a)
      << "expected the 0.5 object to stay put as the cache grows";
}

// FloatComparer serves as both the equality test, with two arguments, and the hash, with one. 0
// and -0 compare equal though their bits differ, so they must also hash alike, or a hash table
// could keep them as two keys.
TEST(YieldInstructionCacheFloatComparer, IsExactEquality) {
  FloatComparer cmp;
  EXPECT_TRUE(cmp(0.5f, 0.5f)) << "expected 0.5 == 0.5";
  EXPECT_FALSE(cmp(0.5f, std::nextafter(0.5f, 1.f))) << "expected neighbouring floats to differ";
  EXPECT_TRUE(cmp(0.f, -0.f)) << "expected 0 and -0 equal";
  EXPECT_EQ(cmp(0.f), cmp(-0.f)) << "expected equal floats to hash alike";
}

class YieldInstructionCacheAwait : public testing_support::EngineTest {};

// Suspends on the wait chosen by which: 0 for half a second, 1 for the end of the frame, anything
// else for the fixed update. The flag is set only after resuming, and done must stay valid until
// then.
engine::FrameTask WaitWith(int which, bool* done) {
  if (which == 0)
    co_await YieldInstructionCache::waitForSeconds(0.5f);
  else if (which == 1)
    co_await YieldInstructionCache::waitForEndOfFrame;
  else
    co_await YieldInstructionCache::waitForFixedUpdate;
  *done = true;
}

TEST_F(YieldInstructionCacheAwait, WaitsAsLongAsItsObjectSays) {
  auto& host = scene().CreateObject("host").AddComponent<TaskHost>();
  bool seconds = false, endOfFrame = false, fixed = false;
  host.StartTask(WaitWith(0, &seconds));
  host.StartTask(WaitWith(1, &endOfFrame));
  host.StartTask(WaitWith(2, &fixed));
  // StartTask has already run each task up to its co_await, so a wait that did not suspend would
  // have set its flag by now.
  EXPECT_FALSE(seconds || endOfFrame || fixed) << "expected every task to wait, got one finished at start";
  Frames(1);
  EXPECT_TRUE(endOfFrame) << "expected the end-of-frame wait over after one frame";
  EXPECT_TRUE(fixed) << "expected the fixed-step wait over after one frame";
  EXPECT_FALSE(seconds) << "expected the half-second wait still running after one frame";
  // One frame plus 0.4 s is still short of 0.5 s, and the further 0.15 s carries the total past
  // it, so the wait is bracketed from both sides without depending on an exact frame.
  Wait(0.4f);
  EXPECT_FALSE(seconds) << "expected the half-second wait still running at 0.4 s";
  Wait(0.15f);
  EXPECT_TRUE(seconds) << "expected the half-second wait over after 0.55 s";
}

}  // namespace
