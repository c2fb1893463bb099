/*
 * Plays stages with the coach's bubble on screen and checks which lines come, in what order, and
 * that they cover nothing the player needs. Boot starts a stage, Watch steps it frame by frame and
 * collects the lines shown, and taps go in through the UI's input queue. Restart throws the
 * running game away so that the next Boot shows what was remembered in storage. The shape tests
 * repeat the layout checks on several screen sizes, and the last test reads the same lines from
 * the settings' page.
 */
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/PlayerSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"
#include "frame/MainSceneScript.h"
#include "play/CardMotion.h"
#include "play/CardObject.h"
#include "play/CoachTips.h"
#include "play/GameManager.h"
#include "screens/CoachScript.h"
#include "support/BoardPlay.h"
#include "support/GameFixture.h"

namespace {

using CoachTips::Tip;
using engine::RectF;
using engine::SceneObject;

std::string Text(const RectF& r) {
  std::ostringstream out;
  out << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
  return out.str();
}

// Counts only an overlap of more than half a unit in both directions, so rectangles that share an
// edge, or cross by 0.3 through rounding, are still clear of each other.
bool Overlap(const RectF& a, const RectF& b) {
  const RectF both = a.Intersect(b);
  return both.w > 0.5f && both.h > 0.5f;
}

class CoachTest : public testing_support::GameFixture {
 protected:
  // These helpers look their object up again on each call, so they stay usable after a Restart; a
  // reference kept from before it would dangle.
  SceneObject* Find(const std::string& path) { return engine_->scenes().FindPath(path); }
  CoachScript& coach() { return *Find("Canvas/Ingame/Coach")->GetComponent<CoachScript>(); }
  GameManager& gm() { return *GameManager::i(); }
  SceneObject& bubble() { return *Find("Canvas/Ingame/Coach/Tip"); }

  void Restart() {
    engine_.reset();
    platform_.reset();
  }
  // Both events are queued before the one frame runs, so press and release are handled together as
  // a tap at one point.
  void TapAt(engine::Vec2 at) {
    engine_->ui().Inject({engine::InputKind::PointerDown, at});
    engine_->ui().Inject({engine::InputKind::PointerUp, at});
    Frames(1);
  }

  // Whatever the coach shows while the board is played, checked against every card each frame.
  void Watch(float seconds) {
    // Adding 0.5 rounds to the nearest whole frame; a plain cast could lose a frame to
    // floating-point error.
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      const std::optional<Tip> tip = coach().shown();
      if (!tip) continue;
      // A line stays up for many frames but is recorded once, when it differs from the last one
      // recorded. The list grows across calls, so a test that compares two runs has to clear it in
      // between.
      if (shown_.empty() || shown_.back() != *tip) shown_.push_back(*tip);
      ExpectClearOfCards();
    }
  }
  void ExpectClearOfCards() {
    ASSERT_TRUE(bubble().activeInHierarchy()) << "expected the bubble shown with its line";
    const RectF drawn = bubble().WorldRect();
    for (auto& handle : gm().cardList) {
      CardObject* card = handle.get();
      // Cards already gone or hidden are skipped, since the bubble may lie where they were.
      if (!card || !card->object().activeInHierarchy()) continue;
      EXPECT_FALSE(Overlap(drawn, card->object().WorldRect()))
          << "expected the coach " << Text(drawn) << " clear of " << card->object().Path() << " "
          << Text(card->object().WorldRect());
    }
  }
  std::vector<std::string> ShownTexts() const {
    std::vector<std::string> out;
    for (Tip tip : shown_) out.push_back(CoachTips::Text(tip));
    return out;
  }
  void TurnFirstCard() {
    ASSERT_FALSE(gm().cardList.empty());
    // Goes through the input queue rather than the card's own click method, so a bubble lying over
    // the card would catch the tap and show up as a failure.
    TapAt(gm().cardList.front()->object().WorldRect().Center());
  }

  std::vector<Tip> shown_;
};

TEST_F(CoachTest, AFirstRunShowsTheLinesInOrderAndARestartNeverAgain) {
  Boot(1);
  // Copied out as a number because the manager it comes from is gone after the Restart below,
  // where the value is needed again.
  const float preview = static_cast<float>(gm().stageData->lookTime);
  Watch(preview + 1);
  TurnFirstCard();
  const float clockAt = gm().startTime;
  // Room for the three item tips, each with the gap after it, and one second more to catch a line
  // that should not come.
  const float played = 3 * (CoachScript::kItemTipSeconds + CoachScript::kItemTipGap) + 1;
  Watch(played);
  const std::vector<std::string> expected{
      "Remember where the pairs are", "Find the pairs — the clock starts with your first card",
      "Reveal: Shows every card for a second", "Pair Finder: Removes a random pair", "Extra Time: Adds ten seconds"};
  EXPECT_EQ(ShownTexts(), expected);
  EXPECT_NEAR(gm().startTime - clockAt, played, 2 * kFrame)
      << "expected the clock to run through the tips, got " << gm().startTime - clockAt << " s of " << played;

  Restart();
  shown_.clear();
  Boot(1);
  Watch(preview + 1);
  TurnFirstCard();
  Watch(played);
  // The message is built only when the check fails, and then the list holds at least one line, so
  // front() is valid.
  EXPECT_TRUE(shown_.empty()) << "expected no line after a restart, got " << ShownTexts().size() << ", the first \""
                              << ShownTexts().front() << "\"";
}

TEST_F(CoachTest, ALineSeenOnceStaysGoneAcrossRestartsWhileTheOthersStillCome) {
  Boot(1);
  Wait(1);
  ASSERT_EQ(coach().shown(), Tip::Preview) << "expected the preview's line";
  Restart();
  Boot(1);
  Wait(1);
  EXPECT_EQ(coach().shown(), std::nullopt) << "expected the preview's line gone after a restart";
  testing_support::WaitOutPreview(*engine_);
  EXPECT_EQ(coach().shown(), Tip::FindPairs) << "expected the turn's line, not seen yet";
  // The coach's memory has to live outside the progress text, which is searched here for its name.
  EXPECT_EQ(engine_->prefs().GetText("user-data").find("Coach"), std::string::npos)
      << "expected nothing of the coach in the stored progress";
  Restart();
  Boot(1);
  testing_support::WaitOutPreview(*engine_);
  // No card has been turned in this run: with both earlier lines already seen, the item tips
  // follow the preview directly.
  EXPECT_EQ(coach().shown(), Tip::Reveal) << "expected the turn's line gone after a restart, the items' tips next";
}

TEST_F(CoachTest, APlayerWhoClearedStagesBeforeIsNotCoached) {
  ClearedUpTo(3);
  Boot(4);
  Watch(static_cast<float>(gm().stageData->lookTime) + 3);
  EXPECT_TRUE(shown_.empty()) << "expected no line, got \"" << ShownTexts().front() << "\"";
}

TEST_F(CoachTest, ATapOnTheLineTakesItAwayWithoutTurningACardOrStartingTheClock) {
  Boot(1);
  testing_support::WaitOutPreview(*engine_);
  ASSERT_EQ(coach().shown(), Tip::FindPairs);
  TapAt(bubble().WorldRect().Center());
  EXPECT_EQ(coach().shown(), std::nullopt) << "expected the line gone at the tap";
  EXPECT_EQ(gm().state, GAMESTATE::WAIT) << "expected the clock still waiting for the first card";
  // Gives a card wrongly turned by the tap time to show its face before the check.
  Frames(30);
  for (auto& card : gm().cardList) EXPECT_FALSE(card->faceUp()) << card->object().Path() << " turned by the tap";
}

TEST_F(CoachTest, UnderReduceMotionTheLineShowsAtOnce) {
  StartEngine();
  // Stored before Boot so that the setting already holds when the first bubble appears.
  engine_->prefs().SetInt(PlayerSettings::kReduceMotionKey, 1);
  Boot(1);
  Frames(1);
  ASSERT_EQ(coach().shown(), Tip::Preview);
  EXPECT_FLOAT_EQ(bubble().GetComponent<engine::Image>()->color.a, 1) << "expected the bubble whole, not fading in";
}

// The item tips come on any stage once the coach has begun, also on the largest board, where
// the gap under the item bar is narrow.
struct Shape {
  const char* name;
  engine::Vec2 screen;
  engine::Insets insets;
};
const Shape kShapes[] = {{"Design720x1280", {720, 1280}, {}},
                         {"Window1280x720", {1280, 720}, {}},
                         {"Tall720x1560", {720, 1560}, {}},
                         {"NotchedPhone1170x2532", {1170, 2532}, {141, 0, 102, 0}},
                         {"NotchedPhoneTurned2532x1170", {2532, 1170}, {0, 141, 63, 141}}};
// Found by GoogleTest through the argument's namespace; without it a failing case would print the
// raw bytes of the struct.
void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

class CoachShapesTest : public CoachTest, public ::testing::WithParamInterface<Shape> {
 protected:
  // Sets the screen on the current platform, so one must exist, and a Restart loses the shape: the
  // test calls this again for its second half.
  void Turn() {
    platform_->SetScreenSize(GetParam().screen);
    platform_->SetSafeAreaInsets(GetParam().insets);
  }
  // The bubble is clear of every card and of every button, the pause and item buttons included.
  void ExpectClear() {
    ExpectClearOfCards();
    const RectF drawn = bubble().WorldRect();
    for (const char* path : {"Canvas/Ingame/UIContents/Header/Pause", "Canvas/Ingame/UIContents/Items/ShowAll",
                             "Canvas/Ingame/UIContents/Items/RandomDelete", "Canvas/Ingame/UIContents/Items/AddTime"})
      EXPECT_FALSE(Overlap(drawn, Find(path)->WorldRect()))
          << "expected the coach " << Text(drawn) << " clear of " << path << " " << Text(Find(path)->WorldRect());
    const engine::ScreenFrame frame = engine_->application().screenFrame();
    EXPECT_EQ(drawn.Intersect(frame.safe).w, drawn.w) << "expected the coach inside the safe part";
  }
};

TEST_P(CoachShapesTest, TheLinesAndTipsCoverNoCardOrButton) {
  StartEngine();
  Turn();
  Boot(1);
  // Waits for the cards to reach their places, as their rectangles are compared with the bubble,
  // yet stays within the preview.
  Wait(CardMotion::kDealSeconds + 0.5f);
  ASSERT_EQ(coach().shown(), Tip::Preview);
  ExpectClear();
  testing_support::WaitOutPreview(*engine_);
  ASSERT_EQ(coach().shown(), Tip::FindPairs);
  ExpectClear();
  Restart();

  // The order matters: the coach began on stage 1 above, before any progress was stored. Starting
  // with 39 cleared stages would make this a player who is not coached at all, as in the test with
  // three, and no item tip would come on stage 40.
  ClearedUpTo(39);
  Turn();
  Boot(40);
  testing_support::WaitOutPreview(*engine_);
  Frames(1);
  ASSERT_EQ(coach().shown(), Tip::Reveal) << "expected the first item's tip on the last stage";
  ExpectClear();
}

INSTANTIATE_TEST_SUITE_P(Shapes, CoachShapesTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& shape) { return std::string(shape.param.name); });

TEST_F(CoachTest, HowToPlayInTheSettingsShowsTheLinesWithPictures) {
  ClearedUpTo(1);
  BootThroughTitle();
  MainSceneScript::i()->EnablePanel("Setting");
  Frames(1);
  Find("Canvas/Setting/Card/HowToPlay")->GetComponent<engine::Button>()->Click();
  Frames(1);
  SceneObject* page = Find("Canvas/Setting/HowToPlay");
  ASSERT_TRUE(page && page->activeInHierarchy()) << "expected the page shown";
  std::vector<std::string> texts;
  for (const engine::Label* label : page->GetComponentsInChildren<engine::Label>(false)) texts.push_back(label->text);
  for (const CoachTips::Line& line : CoachTips::Lines())
    EXPECT_NE(std::find(texts.begin(), texts.end(), CoachTips::Text(line.tip)), texts.end())
        << "expected \"" << CoachTips::Text(line.tip) << "\" on the page";
  int pictures = 0;
  // Images elsewhere on the page, such as backgrounds, are left out by the path, and a picture
  // without a sprite does not count.
  for (const engine::Image* image : page->GetComponentsInChildren<engine::Image>(false))
    if (image->sprite && image->object().parent() && image->object().Path().find("/Picture") != std::string::npos)
      ++pictures;
  EXPECT_GE(pictures, 5) << "expected a picture beside each line";
  // One press must close only the topmost layer, which is why the settings panel is checked as
  // well as the page.
  engine_->ui().Inject({engine::InputKind::BackKey});
  Frames(2);
  EXPECT_FALSE(page->activeInHierarchy()) << "expected the back key to close the page";
  EXPECT_TRUE(MainSceneScript::i()->IsPanelEnabled("Setting")) << "expected the settings under it still shown";
}

}  // namespace
