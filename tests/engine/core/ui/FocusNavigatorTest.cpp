/*
 * Drives a whole engine to check keyboard focus: a test lays out buttons on a 720 x 1280 screen,
 * injects keys or pointer events, runs a frame, then reads which button holds the focus, what was
 * clicked and where the ring was drawn. The fixture's helpers share two maps, filled as buttons
 * are added, that tie names to click counts and to button pointers. The ring is found by replaying
 * the drawn frame onto a canvas that records outlines. A key sent while the ring is hidden merely
 * shows it, so many tests open with a Tab before they check any movement.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/DrawList.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/FocusGroup.h"
#include "engine/core/ui/FocusNavigator.h"
#include "engine/core/ui/KeyWidgets.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"
#include "support/NullCanvas.h"
#include "support/TestEngine.h"

namespace {

using engine::Direction;
using engine::InputEvent;
using engine::InputKind;
using engine::RectF;
using engine::SceneObject;

// Keeps the outlines drawn, to find the ring.
class OutlineCanvas : public testing_support::NullCanvas {
 public:
  void DrawOutline(RectF rect, float, float, engine::Color) override { outlines.push_back(rect); }
  std::vector<RectF> outlines;
};

class FocusTest : public testing_support::EngineTest {
 protected:
  // The rectangle is in screen coordinates whatever the parent, while localPosition is the offset
  // between the two centres. "Yes" at (120, 600), 200 x 100, has its centre at (220, 650); under a
  // popup centred on (360, 640) it gets the local position (-140, 10). The parent must therefore
  // be in its final place before its children are added.
  SceneObject& Box(SceneObject* parent, const std::string& name, RectF r) {
    SceneObject& o = parent ? parent->AddChild(name) : scene().CreateObject(name);
    engine::Vec2 origin = parent ? parent->WorldRect().Center() : engine::Vec2{0, 0};
    o.transform().localPosition = {r.x + r.w / 2 - origin.x, r.y + r.h / 2 - origin.y, 0};
    o.transform().size = {r.w, r.h};
    return o;
  }
  // Names must be unique within a test: a second button of the same name would replace the first
  // in buttons_ and share its click count.
  engine::Button& AddButton(SceneObject* parent, const std::string& name, RectF r) {
    SceneObject& o = Box(parent, name, r);
    o.AddComponent<engine::Image>();
    auto& button = o.AddComponent<engine::Button>();
    // The name is captured by value because the listener outlives this call, and the reference
    // passed in may be to a temporary string.
    button.AddListener([this, name] { ++clicks_[name]; });
    buttons_[name] = &button;
    return button;
  }
  // Cards 100 x 140 with gaps of 20, the first at (100, 300), named "C<row><column>".
  static std::string Card(int row, int column) { return "C" + std::to_string(row) + std::to_string(column); }
  // Row r and column c start at (100 + 120c, 300 + 160r), so C12 covers x 340 to 440 and y 460 to
  // 600, with its centre at (390, 530). The distances traced in the tests below follow from these
  // numbers.
  void AddBoard(int rows, int columns) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        AddButton(nullptr, Card(r, c), {100.f + c * 120.f, 300.f + r * 160.f, 100, 140});
  }
  // The frame after the event is what lets a test read the outcome straight away, without running
  // one itself.
  void Send(InputEvent e) {
    engine_->ui().Inject(e);
    Frames(1);
  }
  void Tab() { Send(InputEvent(InputKind::FocusNext)); }
  void Arrow(Direction d) { Send(InputEvent::Navigate(d)); }
  // Press and release go in before the frame runs, so both belong to the same frame and no test
  // has to track a held pointer.
  void Tap(engine::Vec2 at) {
    engine_->ui().Inject({InputKind::PointerDown, at});
    engine_->ui().Inject({InputKind::PointerUp, at});
    Frames(1);
  }
  engine::FocusNavigator& focus() { return engine_->ui().focus(); }
  // A missing focus reads as "(none)", so a comparison with a button's name fails with a readable
  // message and not on a null pointer.
  std::string Focused() {
    engine::Button* b = focus().focused();
    return b ? b->object().name() : "(none)";
  }
  // Goes through real drawing, not the navigator's own state: a ring that is kept but not drawn
  // counts as hidden. An empty result is what the tests take for "no ring".
  std::vector<RectF> RingOutlines() {
    engine::DrawList frame;
    engine_->ui().Draw(frame);
    OutlineCanvas canvas;
    frame.Replay(canvas);
    return canvas.outlines;
  }
  // Whether the ring is drawn, and around the named button.
  ::testing::AssertionResult RingAround(const std::string& name) {
    // A ring may consist of more than one outline, and each must enclose the button's whole
    // rectangle; touching its edge still passes. How far outside it lies is not checked here. The
    // name must still be in buttons_, or at() throws.
    std::vector<RectF> outlines = RingOutlines();
    if (outlines.empty()) return ::testing::AssertionFailure() << "expected a ring around " << name << ", got none";
    const RectF r = buttons_.at(name)->object().WorldRect();
    for (const RectF& o : outlines)
      if (o.x > r.x || o.y > r.y || o.x + o.w < r.x + r.w || o.y + o.h < r.y + r.h)
        return ::testing::AssertionFailure() << "expected the ring around " << name << ", got an outline at " << o.x
                                             << "," << o.y << " " << o.w << "x" << o.h;
    return ::testing::AssertionSuccess();
  }

  // An entry appears with a button's first click, but also when a test reads a count through [].
  // Checks that the map is empty must therefore come before any such read.
  std::map<std::string, int> clicks_;
  // Plain pointers that own nothing: once a button's object is destroyed, its entry must not be
  // used again.
  std::map<std::string, engine::Button*> buttons_;
};

// Back and Settings have their centres at y 60 and Banner at y 70, so sorting by centre height
// alone would put Settings before Banner. The expected order takes the three as one row, left to
// right, because their vertical extents overlap.
TEST_F(FocusTest, TabReadsRowsTopToBottomAndLeftToRightAndComesRound) {
  // A header of controls of unequal heights, side by side: one row, though their centres differ.
  AddButton(nullptr, "Back", {20, 30, 60, 60});
  AddButton(nullptr, "Banner", {100, 10, 400, 120});
  AddButton(nullptr, "Settings", {600, 40, 80, 40});
  AddBoard(2, 3);
  AddButton(nullptr, "Start", {160, 1000, 400, 120});
  Frames(1);

  Tab();
  EXPECT_EQ(Focused(), "Back") << "the first key shows the focus on the first control";
  EXPECT_TRUE(RingAround("Back"));
  // Back stands at the end as well, to check the step from the last control to the first. The two
  // steps backwards then cross the same seam the other way.
  const std::vector<std::string> order{"Banner", "Settings", "C00", "C01", "C02", "C10", "C11", "C12", "Start", "Back"};
  for (const std::string& expected : order) {
    Tab();
    EXPECT_EQ(Focused(), expected);
  }
  Send(InputEvent(InputKind::FocusPrevious));
  EXPECT_EQ(Focused(), "Start") << "Shift+Tab goes back round the start";
  Send(InputEvent(InputKind::FocusPrevious));
  EXPECT_EQ(Focused(), "C12");
  EXPECT_TRUE(clicks_.empty()) << "moving the focus clicks nothing";
}

// The three cards are put out of play in different ways, destroyed, inactive and not interactable,
// and the arrows must pass over each of them alike.
TEST_F(FocusTest, ArrowsMoveAlongTheBoardsRowsAndColumnsPastRemovedCards) {
  AddBoard(4, 4);
  // Its centre (670, 50) tells a usable diagonal from a useless one. From C03 at (510, 370), going
  // up, it lies 320 ahead and 160 aside and is taken. From C23 at (510, 690), going right, it lies
  // 160 ahead but 640 aside and is refused.
  AddButton(nullptr, "Corner", {640, 20, 60, 60});
  scenes().DestroyImmediate(buttons_.at("C11")->object());
  // The destroyed card's pointer leaves the map with it, so no later lookup can reach it.
  buttons_.erase("C11");
  buttons_.at("C12")->object().SetActive(false);
  buttons_.at("C21")->interactable = false;
  Frames(1);
  Tab();  // shows the ring

  struct Case {
    const char* from;
    Direction direction;
    const char* to;
  };
  const Case cases[] = {
      {"C00", Direction::Right, "C01"},
      {"C10", Direction::Right, "C13"},  // past the destroyed and the hidden card
      {"C13", Direction::Left, "C10"},
      {"C01", Direction::Down, "C31"},  // past the destroyed and the one that takes
                                        // no clicks
      {"C31", Direction::Up, "C01"},
      {"C20", Direction::Right, "C22"},
      {"C22", Direction::Up, "C02"},
      {"C30", Direction::Down, "C30"},  // the board's edge
      {"C00", Direction::Left, "C00"},
      {"C23", Direction::Right, "C23"},  // the row's end leads to no button in a far
                                         // corner
      {"C03", Direction::Up, "Corner"},  // but what lies ahead, off the column, is reached
      {"C02", Direction::Down, "C22"},
  };
  // Setting the focus afresh makes the cases independent of each other: one wrong move does not
  // upset those after it, and they can stand in any order.
  for (const Case& c : cases) {
    focus().SetFocus(buttons_.at(c.from));
    Arrow(c.direction);
    EXPECT_EQ(Focused(), c.to) << "from " << c.from << " direction " << static_cast<int>(c.direction);
  }
}

// Inside a group a card off to the side is acceptable where the plain board would skip along the
// column, yet a card straight ahead still wins over a nearer one aside.
TEST_F(FocusTest, InAFocusGroupAnArrowFindsTheNearestCardThatWayAndLeavesOnlyWhenThereIsNone) {
  // The board of the test above, its cards in a group, with holes where pairs were found:
  //   row 0:  C00  .   C02  C03        items above columns 1 and 2
  //   row 1:  C10  .   .    C13
  //   row 2:  C20  C21 C22  .
  //   row 3:  .    C31 C32  C33        a banner below
  SceneObject& board = Box(nullptr, "Board", {100, 300, 460, 620});
  // The group sits on the parent, whose rectangle encloses the four rows and columns exactly: 4 x
  // 100 + 3 x 20 = 460 wide and 4 x 140 + 3 x 20 = 620 high.
  board.AddComponent<engine::FocusGroup>();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) AddButton(&board, Card(r, c), {100.f + c * 120.f, 300.f + r * 160.f, 100, 140});
  for (const char* hole : {"C01", "C11", "C12", "C23", "C30"}) buttons_.at(hole)->object().SetActive(false);
  AddButton(nullptr, "Item1", {220, 100, 100, 100});
  AddButton(nullptr, "Item2", {340, 100, 100, 100});
  AddButton(nullptr, "Banner", {100, 1000, 460, 100});
  Frames(1);
  Tab();

  struct Case {
    const char* from;
    Direction direction;
    const char* to;
  };
  // From C21, centre (270, 690), going up, C10 lies 160 ahead and 120 aside; Item1 is straight
  // above but outside the group, so C10 wins. From C22, centre (390, 690), C13 is nearer at 160
  // ahead and 120 aside, yet C02 wins at 320 straight ahead. Item1 going down shows the way in
  // from outside: it lands on C21, the first card left in its own column.
  const Case cases[] = {
      {"C21", Direction::Up, "C10"},     // the column above is empty: up-left, not the item above
      {"C22", Direction::Up, "C02"},     // straight on past a hole beats one row up and aside
      {"C20", Direction::Down, "C31"},   // down-right, the one below gone
      {"C31", Direction::Left, "C20"},   // up-left, the one to the left gone
      {"C10", Direction::Right, "C13"},  // along the row past two holes
      {"C13", Direction::Down, "C33"},    {"C02", Direction::Up, "Item2"},  // no card above: the ring leaves the board
      {"C33", Direction::Down, "Banner"}, {"C00", Direction::Left, "C00"},  // nothing at all that way
      {"Item1", Direction::Down, "C21"},
  };
  for (const Case& c : cases) {
    focus().SetFocus(buttons_.at(c.from));
    Arrow(c.direction);
    EXPECT_EQ(Focused(), c.to) << "expected " << c.to << " from " << c.from << " direction "
                               << static_cast<int>(c.direction) << ", got " << Focused();
  }
  // The focused card leaves with its pair: the next key finds the card nearest to it, though
  // a button beside the board lies nearer.
  AddButton(nullptr, "Side", {620, 800, 60, 100});
  Frames(1);
  focus().SetFocus(buttons_.at("C33"));
  buttons_.at("C33")->object().SetActive(false);
  // C32 is just 120 from C33 and would otherwise be the card found.
  buttons_.at("C32")->object().SetActive(false);
  // The direction plays no part here: C22 lies up and to the left of C33, though the key is Down.
  // With its button gone, the focus is found again by nearness.
  Arrow(Direction::Down);
  EXPECT_EQ(Focused(), "C22") << "expected the ring kept on the board, got " << Focused();
}

// Being reachable is judged at a button's centre, and it is judged again as things are drawn over
// it or taken away.
TEST_F(FocusTest, OnlyWhatAPointerCouldReachTakesTheFocus) {
  AddBoard(2, 2);
  AddButton(nullptr, "OffScreen", {800, 300, 100, 140});
  // A button whose centre a later picture covers, and one whose centre is its own child's button.
  AddButton(nullptr, "Covered", {400, 900, 100, 100});
  // The sticker covers x 420 to 480 and y 920 to 980, which includes Covered's centre (450, 950).
  // It is a picture without a button, so being in the way is enough to block.
  Box(nullptr, "Sticker", {420, 920, 60, 60}).AddComponent<engine::Image>();
  engine::Button& outer = AddButton(nullptr, "Outer", {100, 900, 200, 100});
  // Inner and Outer share the centre (200, 950), where Inner is on top; Outer drops out of the
  // list although its rim is free.
  AddButton(&outer.object(), "Inner", {150, 920, 100, 60});
  Frames(1);
  std::vector<std::string> names;
  for (engine::Button* b : focus().Focusables()) names.push_back(b->object().name());
  EXPECT_EQ(names, (std::vector<std::string>{"C00", "C01", "C10", "C11", "Inner"}));

  Tab();
  Tab();
  EXPECT_EQ(Focused(), "C01");
  // A popup drawn over everything, its scrim catching every pointer.
  SceneObject& popup = Box(nullptr, "Popup", {0, 0, 720, 1280});
  popup.AddComponent<engine::Image>().color = {0, 0, 0, 0.6f};
  // C01's centre is (270, 370). Yes, centred on (220, 650), is 50 aside of it and No, centred on
  // (500, 650), is 230 aside at the same height, so the next key finds Yes.
  AddButton(&popup, "Yes", {120, 600, 200, 100});
  AddButton(&popup, "No", {400, 600, 200, 100});
  Frames(1);
  EXPECT_TRUE(RingOutlines().empty()) << "the ring does not show on a card under the scrim";
  Tab();
  EXPECT_EQ(Focused(), "Yes") << "the key finds the popup's button nearest to the card";
  for (const char* expected : {"No", "Yes", "No"}) {
    Tab();
    EXPECT_EQ(Focused(), expected) << "only the popup's buttons take the focus";
  }
  Arrow(Direction::Left);
  EXPECT_EQ(Focused(), "Yes");
  Arrow(Direction::Up);
  EXPECT_EQ(Focused(), "Yes") << "no arrow leaves the popup";
  Send(InputEvent(InputKind::Submit));
  EXPECT_EQ(clicks_["Yes"], 1);

  scenes().DestroyImmediate(popup);
  // Read with no frame in between: the focus must not hand out a destroyed button even for the
  // rest of the current frame.
  EXPECT_EQ(focus().focused(), nullptr) << "the focus reads none once its button is destroyed";
  // The place of the destroyed button is still remembered. From Yes at (220, 650), C11 at (270,
  // 530) is 130 away and C10 at (150, 530) about 139, a narrow but definite win for C11.
  Tab();
  EXPECT_EQ(Focused(), "C11") << "the next key finds the card nearest to where the focus was";
}

// One key has two possible takers, the focused button and the SubmitKeyClick on Start. The click
// counts show that a press goes to one of them and not to both.
TEST_F(FocusTest, SubmitClicksTheFocusedButtonAsATapWouldAndTheScreensKeyOtherwise) {
  engine::Button& start = AddButton(nullptr, "Start", {160, 1000, 400, 120});
  start.object().AddComponent<engine::SubmitKeyClick>();
  // Both buttons have their centres at y 1060 and so form one row; Gallery is further left, which
  // makes it the first control although it was added second.
  AddButton(nullptr, "Gallery", {36, 1010, 100, 100});
  Frames(1);

  Send(InputEvent(InputKind::Submit));
  EXPECT_EQ(clicks_["Start"], 1) << "with the ring hidden, the key is the screen's: it presses Start";
  EXPECT_EQ(Focused(), "Gallery") << "and shows the focus on the first control";
  EXPECT_TRUE(RingAround("Gallery"));

  Send(InputEvent(InputKind::Submit));
  EXPECT_EQ(clicks_["Gallery"], 1) << "with the ring shown, the focused button is clicked";
  EXPECT_EQ(clicks_["Start"], 1) << "and nothing else";
  EXPECT_FALSE(engine_->ui().submitPressed()) << "the key was the focus's";

  buttons_.at("Gallery")->interactable = false;
  Send(InputEvent(InputKind::Submit));
  EXPECT_EQ(clicks_["Gallery"], 1) << "a button that no longer takes clicks is not clicked";
  EXPECT_EQ(clicks_["Start"], 1) << "the key only finds a new focus";
  EXPECT_EQ(Focused(), "Start");
  // Start is now focused and also carries SubmitKeyClick. A count of 2, not 3, shows that the key
  // pressed it once.
  Send(InputEvent(InputKind::Submit));
  EXPECT_EQ(clicks_["Start"], 2);
}

TEST_F(FocusTest, UsingThePointerHidesTheRingAndTheNextKeyOnlyBringsItBack) {
  AddBoard(1, 3);
  SceneObject& view = Box(nullptr, "View", {0, 700, 720, 300});
  view.AddComponent<engine::Image>();
  auto& scroll = view.AddComponent<engine::ScrollView>();
  // The content is 900 high in a view of 300, so the wheel event below has something to scroll.
  scroll.content = &Box(&view, "Content", {0, 700, 720, 900});
  Frames(1);
  Tab();
  Arrow(Direction::Right);
  EXPECT_TRUE(RingAround("C01"));

  Tap({350, 370});  // C02
  EXPECT_EQ(clicks_["C02"], 1);
  EXPECT_TRUE(RingOutlines().empty()) << "a tap hides the ring";
  EXPECT_EQ(Focused(), "C02") << "and gives the focus to the button tapped";
  Arrow(Direction::Left);
  EXPECT_EQ(Focused(), "C02") << "the first key only shows the ring";
  EXPECT_TRUE(RingAround("C02"));
  Arrow(Direction::Left);
  EXPECT_EQ(Focused(), "C01");

  const struct {
    const char* what;
    InputEvent event;
  } uses[] = {
      {"a pointer moved", {InputKind::PointerMove, {10, 10}}},
      {"a wheel turned", InputEvent::Scroll({360, 800}, {0, 1})},
      {"a press on nothing", {InputKind::PointerDown, {700, 1200}}},
  };
  // Each round ends with the ring shown again by Tab, which is the state the next round needs in
  // order to see it hidden. The focus stays on C01 throughout, because that Tab does not move it.
  for (const auto& use : uses) {
    Send(use.event);
    EXPECT_TRUE(RingOutlines().empty()) << use.what << " hides the ring";
    EXPECT_EQ(Focused(), "C01") << use.what << " keeps the focus";
    Tab();
    EXPECT_TRUE(RingAround("C01")) << "Tab brings it back where it was after " << use.what;
  }
  // The press of the last round is held through its Tab and let go here, over nothing; C01 must
  // not take that release for a click.
  Send({InputKind::PointerUp, {700, 1200}});
  EXPECT_EQ(clicks_["C01"], 0);
}

// The banner touches the left, right and bottom edges (1160 + 120 = 1280), where a ring drawn
// outside it would be lost. Its top edge is free, so the ring keeps its distance there.
TEST_F(FocusTest, TheRingAroundAButtonAlongTheScreensEdgeStaysOnScreen) {
  AddButton(nullptr, "Banner", {0, 1160, 720, 120});
  Frames(1);
  Tab();
  const std::vector<RectF> outlines = RingOutlines();
  ASSERT_FALSE(outlines.empty());
  for (const RectF& o : outlines) {
    EXPECT_GE(o.x, 0);
    EXPECT_LE(o.x + o.w, 720);
    EXPECT_LE(o.y + o.h, 1280);
  }
  EXPECT_LT(outlines.front().y, 1160) << "above the banner, the ring stands clear of it";
}

// The items are 130 apart and the view shows y 200 to 700, so Item3, at 610 to 720, is the first
// that needs scrolling. The content ends at 1505, which leaves 805 of travel.
TEST_F(FocusTest, FocusingAButtonOutsideItsScrollViewScrollsItIntoView) {
  // A view with no picture of its own over a panel's background, as a gallery is: where the
  // view comes to a gap between its items, a pointer reaches the background.
  SceneObject& panel = Box(nullptr, "Panel", {0, 0, 720, 1280});
  panel.AddComponent<engine::Image>();
  SceneObject& view = Box(&panel, "View", {100, 200, 400, 500});
  auto& scroll = view.AddComponent<engine::ScrollView>();
  SceneObject& content = Box(&view, "Content", {100, 200, 400, 1305});
  scroll.content = &content;
  for (int i = 0; i < 10; ++i) AddButton(&content, "Item" + std::to_string(i), {150, 220.f + i * 130, 300, 110});
  // A button just below the view, nearer on screen than the items the view clips away.
  AddButton(nullptr, "Below", {100, 710, 400, 80});
  Frames(1);

  std::vector<std::string> order;
  for (engine::Button* b : focus().Focusables()) order.push_back(b->object().name());
  EXPECT_EQ(order, (std::vector<std::string>{"Item0", "Item1", "Item2", "Item3", "Item4", "Item5", "Item6", "Item7",
                                             "Item8", "Item9", "Below"}))
      << "items outside the view are reached by scrolling, the list read through before what is below it";
  Tab();
  EXPECT_EQ(Focused(), "Item0");
  for (int i = 1; i < 10; ++i) {
    Arrow(Direction::Down);
    // An assertion that stops the test, since the lines after it look up the focused button by
    // name.
    ASSERT_EQ(Focused(), "Item" + std::to_string(i)) << "down the list, not out of it";
    const RectF item = buttons_.at(Focused())->object().WorldRect();
    EXPECT_GE(item.y, 200) << "Item" << i << " is scrolled into the view";
    EXPECT_LE(item.y + item.h, 700) << "Item" << i << " is scrolled into the view";
    EXPECT_TRUE(RingAround(Focused()));
  }
  // Item9 ends at 1500 and would need a scroll of just 800 to fit. The full 805 is expected, which
  // puts its lower edge at 695.
  const RectF end = content.WorldRect();
  EXPECT_FLOAT_EQ(end.y + end.h, 700) << "the content stops at its end";
  Arrow(Direction::Down);
  EXPECT_EQ(Focused(), "Below") << "past the list's end";
  Arrow(Direction::Up);
  EXPECT_EQ(Focused(), "Item9");

  // Pointed at, a scrim over the view keeps its items from the focus, in view or not.
  SceneObject& scrim = Box(nullptr, "Scrim", {0, 0, 720, 1280});
  scrim.AddComponent<engine::Image>();
  Frames(1);
  EXPECT_TRUE(focus().Focusables().empty());
  scrim.SetActive(false);
  // The content stands at its end, so this moves it back towards the start and takes Item9 out of
  // the view. The distance is larger than the whole travel.
  scroll.ScrollBy({0, 2000});
  Frames(1);
  EXPECT_EQ(Focused(), "Item9");
  EXPECT_TRUE(RingOutlines().empty()) << "no ring is drawn around a button scrolled out of sight";
  // Unlike a ring hidden by the pointer, one missing because its button is scrolled away does not
  // cost a key press: Submit clicks and scrolls at once.
  Send(InputEvent(InputKind::Submit));
  EXPECT_EQ(clicks_["Item9"], 1) << "yet it still takes the key";
  EXPECT_LE(buttons_.at("Item9")->object().WorldRect().y + 110, 700) << "and comes into view";
}

TEST_F(FocusTest, AHeldGameHearsNoneOfTheKeysOrTheWheel) {
  AddBoard(2, 2);
  SceneObject& view = Box(nullptr, "View", {0, 700, 720, 300});
  view.AddComponent<engine::Image>();
  auto& scroll = view.AddComponent<engine::ScrollView>();
  SceneObject& content = Box(&view, "Content", {0, 700, 720, 900});
  scroll.content = &content;
  Frames(1);
  Tab();
  EXPECT_EQ(Focused(), "C00");

  {
    // The hold lasts as long as this object, that is to the end of the block, so it must be kept
    // in a variable.
    auto hold = engine_->application().HoldGame();
    // A full-screen view over the held game, with its own close button.
    SceneObject& ad = Box(nullptr, "Ad", {0, 0, 720, 1280});
    // The ad takes input during the hold because of this overlay order; the game's own views, the
    // scroll view included, stay deaf.
    ad.SetOverlay(engine::OverlayOrder::kFullScreen);
    ad.AddComponent<engine::Image>();
    Frames(1);
    EXPECT_TRUE(RingOutlines().empty()) << "no ring on the held game";
    const InputEvent keys[] = {InputEvent::Navigate(Direction::Right), InputEvent::Navigate(Direction::Down),
                               InputEvent(InputKind::FocusNext),       InputEvent(InputKind::FocusPrevious),
                               InputEvent(InputKind::Submit),          InputEvent(InputKind::Pause)};
    for (const InputEvent& key : keys) {
      Send(key);
      EXPECT_FALSE(engine_->ui().submitPressed());
      EXPECT_FALSE(engine_->ui().pausePressed());
    }
    Send(InputEvent::Scroll({360, 800}, {0, 3}));
    EXPECT_FLOAT_EQ(content.WorldRect().y, 700) << "the game's list does not scroll";
    // Checked before the ad has a button, so any entry here could come from the game alone.
    EXPECT_TRUE(clicks_.empty()) << "no button of the game is clicked";
    EXPECT_EQ(Focused(), "C00") << "and none takes the focus";

    AddButton(&ad, "Close", {600, 40, 80, 80});
    Frames(1);
    Tab();
    EXPECT_EQ(Focused(), "Close") << "the full-screen view's own button takes the focus";
    Send(InputEvent(InputKind::Submit));
    EXPECT_EQ(clicks_["Close"], 1);
    // The ad goes while the game is still held; the frame after the block then runs with the game
    // going on, before the pause key is sent.
    scenes().DestroyImmediate(ad);
  }
  Frames(1);
  Send(InputEvent(InputKind::Pause));
  EXPECT_TRUE(engine_->ui().pausePressed()) << "once the game goes on, it hears the pause button";
}

}  // namespace
