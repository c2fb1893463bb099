/*
 * Checks the look of the focus ring in two stages. The first tests call the geometry, contrast and
 * colour functions directly with plain numbers. The FocusRingTest cases then build scenes in a
 * running engine, move the focus by key and compare the ring the navigator reports, or the
 * outlines drawn, with what those same functions give. Rectangles and colours are compared as
 * text, which makes failures readable and ignores tiny rounding differences.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/DrawList.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/FocusRing.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"
#include "support/NullCanvas.h"
#include "support/TestEngine.h"

namespace {

using engine::Color;
using engine::FocusRingStyle;
using engine::InputEvent;
using engine::InputKind;
using engine::RectF;
using engine::SceneObject;

// Streams print six significant digits by default, so two floats that differ in the last bits give
// the same text. Differences that small pass; larger ones show up in the failure message as
// readable numbers.
std::string Show(RectF r) {
  std::ostringstream out;
  out << r.x << "," << r.y << " " << r.w << "x" << r.h;
  return out.str();
}

std::string Show(Color c) {
  std::ostringstream out;
  out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
  return out.str();
}

// The ring's outer edge lies gap + width = 9 outside the bounds, and its radius is the element's
// usable corner plus that 9. The corner is first held between 0 and half the shorter side: the
// pill asks for 100 but is 60 high, so it counts as 30 and the ring gets 39; -5 counts as 0 and
// gives 9.
TEST(FocusRingGeometry, FollowsTheElementsBoundsAndCornersConcentrically) {
  FocusRingStyle style;
  style.gap = 4;
  style.width = 5;
  struct Case {
    const char* what;
    RectF bounds;
    float corner;
    float expectedRadius;  // of the ring's outer edge
  };
  const Case cases[] = {
      {"a square-cornered card", {100, 300, 100, 140}, 0, 9},
      {"a rounded button", {160, 470, 400, 110}, 24, 33},
      {"a pill whose radius asks more than its height holds", {200, 900, 300, 60}, 100, 39},
      {"a round icon button", {36, 1018, 100, 100}, 50, 59},
      {"a negative radius counts as none", {10, 10, 50, 50}, -5, 9},
  };
  for (const Case& c : cases) {
    // The last argument is how far the appearance has come; 1 is the ring at rest.
    const engine::RingShape ring = engine::RingGeometry(c.bounds, c.corner, style, 1);
    const RectF expected{c.bounds.x - 9, c.bounds.y - 9, c.bounds.w + 18, c.bounds.h + 18};
    EXPECT_EQ(Show(ring.rect), Show(expected)) << c.what << ": expected the ring 9 px outside the bounds";
    EXPECT_FLOAT_EQ(ring.radius, c.expectedRadius) << c.what;
    EXPECT_FLOAT_EQ(ring.thickness, 5) << c.what;
    // The gap between the element's corner and the ring's inner edge keeps its width.
    EXPECT_FLOAT_EQ(ring.radius - ring.thickness - style.gap, c.expectedRadius - 9) << c.what;
  }
}

// Progress 0 is the start of the appearance and 1 its end. The extra reach is added to the
// rectangle and the radius alike; growing the rectangle alone would change the width of the gap at
// the corners.
TEST(FocusRingGeometry, AppearsFromFurtherOutAndEasesToItsPlace) {
  FocusRingStyle style;
  style.appearSeconds = 0.2f;
  style.appearReach = 10;
  const RectF bounds{100, 100, 200, 80};
  const engine::RingShape start = engine::RingGeometry(bounds, 12, style, 0);
  const engine::RingShape end = engine::RingGeometry(bounds, 12, style, 1);
  EXPECT_FLOAT_EQ(end.rect.x - start.rect.x, 10) << "expected the ring to start appearReach further out";
  EXPECT_FLOAT_EQ(start.radius - end.radius, 10) << "expected its corners to stay concentric on the way";
  EXPECT_FLOAT_EQ(engine::RingProgress(0, style), 0);
  EXPECT_FLOAT_EQ(engine::RingProgress(0.2f, style), 1);
  // Time runs on long after the ring has settled, so progress must stop at 1 and not carry the
  // ring further inwards.
  EXPECT_FLOAT_EQ(engine::RingProgress(5, style), 1);
  EXPECT_GT(engine::RingProgress(0.1f, style), 0.5f) << "expected it to ease out, most of the way by half time";
  // Elapsed and total time are both 0 here, and a plain division would give no usable number; the
  // ring must count as complete.
  style.appearSeconds = 0;
  EXPECT_FLOAT_EQ(engine::RingProgress(0, style), 1) << "expected no appearance time to show the ring at once";
}

// Black against white is 1.05 / 0.05 = 21, the largest value possible. It is asked both ways round
// because the lighter colour must be the numerator whichever argument it comes in.
TEST(FocusRingColors, ContrastRatioSpansOneToTwentyOne) {
  EXPECT_NEAR(engine::ContrastRatio(Color::Black(), Color::White()), 21, 0.01);
  EXPECT_NEAR(engine::ContrastRatio(Color::White(), Color::Black()), 21, 0.01);
  EXPECT_NEAR(engine::ContrastRatio(Color{0.3f, 0.6f, 0.2f, 1}, Color{0.3f, 0.6f, 0.2f, 1}), 1, 1e-5);
  // Mid grey (#777) on white is the well-known 4.48 : 1.
  EXPECT_NEAR(engine::ContrastRatio(Color::Gray(119 / 255.f), Color::White()), 4.48, 0.01);
}

// The outer colour is judged against the background and the inner one against the element, since
// those are what each borders on. One colour is preferred, and two bands are the fallback when no
// candidate manages both.
TEST(FocusRingColors, StandOutFromBothTheElementAndWhatLiesBehind) {
  const std::vector<Color> candidates{{1.0f, 0.97f, 0.78f, 1}, {0.84f, 0.36f, 0.27f, 1}, {0.08f, 0.07f, 0.16f, 1}};
  const Color paper{0.98f, 0.96f, 0.93f, 1}, night{0.09f, 0.08f, 0.17f, 1}, calm{0.32f, 0.45f, 0.78f, 1};
  const Color coral{0.84f, 0.36f, 0.27f, 1}, silver{0.86f, 0.86f, 0.88f, 1}, slate{0.16f, 0.17f, 0.22f, 1};
  struct Case {
    const char* what;
    Color element;
    Color behind;
    bool oneColour;  // whether one of the candidates stands out from both
  };
  const Case cases[] = {
      {"light on light: a silver button on paper", silver, paper, true},
      {"dark on dark: a slate button on the night", slate, night, true},
      {"light on dark: a paper card on the night", paper, night, true},
      {"dark on light: a night-blue button on paper", night, paper, true},
      {"a mid blue button on paper", calm, paper, true},
      {"a coral button on paper, the coral candidate its own colour", coral, paper, true},
      {"a coral button on the night", coral, night, true},
      {"black on white", Color::Black(), Color::White(), true},
      {"a button the colour of what lies behind it", night, night, true},
      // Only 4.5 : 1 apart, yet too light for a dark ring, too dark for a light one, and too
      // close for one between them.
      {"a light grey button on a dark grey", Color::Gray(0.66f), Color::Gray(0.25f), false},
  };
  for (const Case& c : cases) {
    const engine::RingColors ring = engine::PickRingColors(c.element, c.behind, candidates);
    const float againstBehind = engine::ContrastRatio(ring.outer, c.behind);
    const float againstElement = engine::ContrastRatio(ring.inner, c.element);
    EXPECT_GE(againstBehind, engine::kRingMinContrast)
        << c.what << ": expected at least 3:1 against what lies behind, got " << againstBehind << " for "
        << Show(ring.outer);
    EXPECT_GE(againstElement, engine::kRingMinContrast) << c.what << ": expected at least 3:1 against the element, got "
                                                        << againstElement << " for " << Show(ring.inner);
    EXPECT_EQ(ring.twoTone(), !c.oneColour) << c.what << ": expected " << (c.oneColour ? "one colour" : "two bands");
    // Two bands also border on each other, so a third contrast matters: without it they would blur
    // into one colour that fails on one side.
    if (ring.twoTone()) {
      EXPECT_GE(engine::ContrastRatio(ring.outer, ring.inner), engine::kRingMinContrast)
          << c.what << ": expected the two bands to be told apart from each other";
    }
  }
  // More than one candidate may do; the order of the list is the order of preference, so the first
  // that stands out from both is taken.
  const engine::RingColors first = engine::PickRingColors(calm, night, candidates);
  EXPECT_EQ(Show(first.outer), Show(candidates[0])) << "expected the preferred colour where it stands out";
  // An empty list is allowed and must still give a visible ring.
  const engine::RingColors none = engine::PickRingColors(calm, night, {});
  EXPECT_EQ(Show(none.outer), Show(Color::White())) << "expected white with no candidates";
}

// A quarter of white over black is 0.25 x 1 + 0.75 x 0 = 0.25 in each channel, and the result is
// opaque because the bottom is. An opaque top leaves nothing of what lies below.
TEST(FocusRingColors, OverBlendsByTheTopsAlpha) {
  const Color blended = engine::Over({1, 1, 1, 0.25f}, Color::Black());
  EXPECT_EQ(Show(blended), Show(Color{0.25f, 0.25f, 0.25f, 1}));
  EXPECT_EQ(Show(engine::Over({0.2f, 0.4f, 0.6f, 1}, Color::White())), Show(Color{0.2f, 0.4f, 0.6f, 1}));
}

// Keeps the outlines drawn, with their radii and colours.
class RingCanvas : public testing_support::NullCanvas {
 public:
  struct Outline {
    RectF rect;
    float thickness;
    float radius;
    Color color;
  };
  void DrawOutline(RectF rect, float thickness, float radius, Color color) override {
    outlines.push_back({rect, thickness, radius, color});
  }
  std::vector<Outline> outlines;
};

class FocusRingTest : public testing_support::EngineTest {
 protected:
  // The rectangle is in screen coordinates and is turned into an offset from the parent's centre.
  // Passing no fill leaves out the Image altogether, while a fill of alpha 0 still adds one, which
  // is how the tests make an invisible button that takes taps.
  SceneObject& Box(SceneObject* parent, const std::string& name, RectF r, std::optional<Color> fill) {
    SceneObject& o = parent ? parent->AddChild(name) : scene().CreateObject(name);
    const engine::Vec2 origin = parent ? parent->WorldRect().Center() : engine::Vec2{0, 0};
    o.transform().localPosition = {r.x + r.w / 2 - origin.x, r.y + r.h / 2 - origin.y, 0};
    o.transform().size = {r.w, r.h};
    if (fill) o.AddComponent<engine::Image>().color = *fill;
    return o;
  }
  // No listener is attached, so a Submit that clicks one of these buttons changes nothing a test
  // reads.
  engine::Button& AddButton(SceneObject* parent, const std::string& name, RectF r, std::optional<Color> fill,
                            float corner) {
    auto& button = Box(parent, name, r, fill).AddComponent<engine::Button>();
    button.cornerRadius = corner;
    return button;
  }
  void Send(InputEvent e) {
    engine_->ui().Inject(e);
    Frames(1);
  }
  std::vector<RingCanvas::Outline> Outlines() {
    engine::DrawList frame;
    engine_->ui().Draw(frame);
    RingCanvas canvas;
    frame.Replay(canvas);
    return canvas.outlines;
  }
  // An ASSERT cannot be used in a function that returns a value. The check therefore records the
  // failure and hands back a default ring, so the test goes on to its other checks without reading
  // an empty optional.
  engine::FocusNavigator::Ring Ring() {
    auto ring = engine_->ui().focus().CurrentRing();
    EXPECT_TRUE(ring.has_value()) << "expected the ring to show";
    return ring.value_or(engine::FocusNavigator::Ring{});
  }
  // 9 frames of 1/60 s.
  static FocusRingStyle Animated() {
    FocusRingStyle style;
    style.appearSeconds = 0.15f;
    style.appearReach = 10;
    return style;
  }
};

// The button's own fill is not enough to tell its colour: it may be transparent, with a child
// drawn over it or a parent showing through. The expected colours are those seen just inside and
// just outside the button's edge.
TEST_F(FocusRingTest, TakesItsColoursFromTheButtonAndWhatIsDrawnBehindIt) {
  const Color night{0.09f, 0.08f, 0.17f, 1}, paper{0.98f, 0.96f, 0.93f, 1}, calm{0.32f, 0.45f, 0.78f, 1};
  Box(nullptr, "Backdrop", {0, 0, 720, 1280}, night);
  SceneObject& panel = Box(nullptr, "Panel", {60, 300, 600, 600}, paper);
  AddButton(&panel, "OnPaper", {160, 400, 400, 110}, calm, 24);
  // A frame that shows the button, over an invisible one that takes the taps.
  engine::Button& framed = AddButton(nullptr, "Framed", {160, 1000, 400, 110}, Color{0, 0, 0, 0}, 8);
  Box(&framed.object(), "Frame", {160, 1000, 400, 110}, paper);
  // Inset by 10 on each side, the black picture covers the button's centre but not its rim. The
  // expected element colour is the frame's paper, since that is what the ring sits next to.
  Box(&framed.object(), "Picture", {170, 1010, 380, 90}, Color::Black());
  // A card's own button over all of it: the card is the element, the panel around it behind.
  SceneObject& card = Box(&panel, "Card", {160, 600, 400, 200}, night);
  AddButton(&card, "WholeCard", {160, 600, 400, 200}, Color{0, 0, 0, 0}, 8);
  // Under a translucent scrim, the button's own colour is what the scrim leaves of it.
  SceneObject& scrim = Box(nullptr, "Scrim", {0, 0, 720, 300}, Color{0, 0, 0, 0.5f});
  // A child of the scrim, drawn on top of it: the button is expected to keep plain white, while
  // the night behind is halved to (0.045, 0.04, 0.085).
  AddButton(&scrim, "Dimmed", {160, 100, 400, 110}, Color::White(), 24);
  Frames(1);

  struct Case {
    const char* button;
    Color element;
    Color behind;
  };
  const Case cases[] = {
      {"OnPaper", calm, paper},
      {"Framed", paper, night},
      {"WholeCard", night, paper},
      {"Dimmed", Color::White(), engine::Over({0, 0, 0, 0.5f}, night)},
  };
  for (const Case& c : cases) {
    engine::Button* button = nullptr;
    for (engine::Button* b : engine_->ui().focus().Focusables())
      if (b->object().name() == c.button) button = b;
    // Stops the test here, as everything below works on the button found.
    ASSERT_NE(button, nullptr) << "expected " << c.button << " to take the focus";
    engine_->ui().focus().SetFocus(button);
    Send(InputEvent(InputKind::Submit));  // shows the ring on the focus, clicking nothing
    const auto ring = Ring();
    EXPECT_EQ(Show(ring.behind), Show(c.behind)) << c.button << ": the colour behind";
    EXPECT_EQ(Show(ring.element), Show(c.element)) << c.button << ": the button's colour";
    // The ring's alpha is replaced by 1, so the ratio judges the full colour and does not depend
    // on how far the ring has faded in.
    const float a =
        engine::ContrastRatio(Color{ring.colors.outer.r, ring.colors.outer.g, ring.colors.outer.b, 1}, c.behind);
    const float b =
        engine::ContrastRatio(Color{ring.colors.inner.r, ring.colors.inner.g, ring.colors.inner.b, 1}, c.element);
    EXPECT_GE(a, 3) << c.button << ": expected 3:1 against what lies behind, got " << a;
    EXPECT_GE(b, 3) << c.button << ": expected 3:1 against the button, got " << b;
  }
}

// The corner of 30 is half the height of 60, the largest that fits, so the ring must come out as a
// pill too.
TEST_F(FocusRingTest, TheDrawnRingIsRoundedLikeItsButton) {
  Box(nullptr, "Backdrop", {0, 0, 720, 1280}, Color::Black());
  AddButton(nullptr, "Pill", {160, 400, 400, 60}, Color{0.32f, 0.45f, 0.78f, 1}, 30);
  Frames(1);
  Send(InputEvent(InputKind::FocusNext));
  const auto outlines = Outlines();
  ASSERT_EQ(outlines.size(), 1u) << "expected one band where one colour stands out from both";
  // The distances are read from the style in use, so the test holds for whatever gap and width
  // that style has.
  const FocusRingStyle& style = engine_->ui().focusRingStyle();
  const float away = style.gap + style.width;
  EXPECT_EQ(Show(outlines[0].rect), Show(RectF{160 - away, 400 - away, 400 + 2 * away, 60 + 2 * away}));
  EXPECT_FLOAT_EQ(outlines[0].radius, 30 + away);
  EXPECT_FLOAT_EQ(outlines[0].color.a, 1) << "expected a ring without an appearance time to show in full at once";
}

TEST_F(FocusRingTest, SettlesInTheExpectedFramesAndAtOnceUnderReduceMotion) {
  Box(nullptr, "Backdrop", {0, 0, 720, 1280}, Color::Black());
  AddButton(nullptr, "A", {100, 300, 200, 100}, Color{0.32f, 0.45f, 0.78f, 1}, 24);
  AddButton(nullptr, "B", {400, 300, 200, 100}, Color{0.32f, 0.45f, 0.78f, 1}, 24);
  engine_->ui().SetFocusRingStyle(Animated());
  bool reduce = false;
  // Captured by reference, so setting the variable later in the test changes what the UI is told
  // the next time it asks.
  engine_->ui().SetReduceMotion([&] { return reduce; });
  Frames(1);
  // The resting place around A, used for the end of the animation and again for the last check
  // with motion reduced.
  const RectF settledA = engine::RingGeometry({100, 300, 200, 100}, 24, Animated(), 1).rect;

  // The frame of the key is the first of the appearance; the ninth shows the ring settled.
  Send(InputEvent(InputKind::FocusNext));
  // Start values below anything the first frame can show: alpha must already be above 0 in the
  // frame of the key, and the left edge moves right as the ring closes in.
  float lastAlpha = 0, lastX = -1000;
  // The ring is read before the next frame runs, so round n sees n frames of the appearance: round
  // 9 is at 9/60 = 0.15 s, exactly the appearance time.
  for (int frame = 1; frame <= 9; ++frame) {
    const auto ring = Ring();
    const bool settled = ring.colors.outer.a == 1 && Show(ring.shape.rect) == Show(settledA);
    EXPECT_EQ(settled, frame == 9) << "frame " << frame << ": expected the ring settled at frame 9 only, got alpha "
                                   << ring.colors.outer.a << " at " << Show(ring.shape.rect);
    EXPECT_GT(ring.colors.outer.a, lastAlpha) << "frame " << frame << ": expected it to keep fading in";
    EXPECT_GT(ring.shape.rect.x, lastX) << "frame " << frame << ": expected it to keep closing in";
    lastAlpha = ring.colors.outer.a;
    lastX = ring.shape.rect.x;
    Frames(1);
  }
  EXPECT_FLOAT_EQ(Ring().colors.outer.a, 1) << "expected it to stay settled";

  // Each new focus appears afresh; the pointer hides the ring and the next key shows it again.
  Send(InputEvent(InputKind::FocusNext));
  EXPECT_LT(Ring().colors.outer.a, 1) << "expected the ring to appear again on the next button";
  // One frame more than the appearance takes, so the ring on B is settled and a low alpha later
  // must come from a new start.
  Frames(10);
  Send({InputKind::PointerMove, {10, 10}});
  // The ring is hidden at this point, so the key brings it back on B and does not move on to A.
  Send(InputEvent(InputKind::FocusNext));
  EXPECT_LT(Ring().colors.outer.a, 1) << "expected the ring brought back by a key to appear again";

  reduce = true;
  // From B, the last button, the focus comes round to A, which is why the ring is compared with
  // settledA.
  Send(InputEvent(InputKind::FocusNext));
  const auto ring = Ring();
  EXPECT_FLOAT_EQ(ring.colors.outer.a, 1) << "expected no fade under Reduce motion";
  EXPECT_EQ(Show(ring.shape.rect), Show(settledA)) << "expected the ring in its place at once under Reduce motion";
}

}  // namespace
