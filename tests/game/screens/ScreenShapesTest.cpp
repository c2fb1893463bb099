/*
 * Drives the game to its screens by scripted taps and holds each one to the same layout rules on
 * nine screen shapes. A flow writes progress, boots, walks from screen to screen and calls Check,
 * which gathers the buttons that can be reached, compares their rectangles with the visible and
 * safe parts of the screen, looks for cut text and scans the drawn picture for bare backdrop. The
 * shape is set before the boot or, with turnLate_, just before each check. A last test turns the
 * screen in the middle of a stage and plays on to the clear.
 */
#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"
#include "engine/services/AdViews.h"
#include "frame/MainSceneScript.h"
#include "play/CardObject.h"
#include "play/GameManager.h"
#include "screens/GalleryPanelScript.h"
#include "support/BoardPlay.h"
#include "support/GameFixture.h"

namespace {

using engine::RectF;
using engine::SceneObject;

// One screen to test: the name ends up in the test's name, and size and insets are handed to the
// platform together.
struct Shape {
  const char* name;
  engine::Vec2 screen;
  engine::Insets insets;  // in screen pixels
};

// Every shape a player brings: the design's, tall and taller phones, a tablet, landscape
// windows, and a phone's notch and home bar either way up.
const Shape kShapes[] = {
    {"Design720x1280", {720, 1280}, {}},
    {"Tall720x1560", {720, 1560}, {}},
    {"Taller720x1680", {720, 1680}, {}},
    {"Tablet960x1280", {960, 1280}, {}},
    {"Window1280x720", {1280, 720}, {}},
    {"FullHd1920x1080", {1920, 1080}, {}},
    {"Wide21x9Turned2520x1080", {2520, 1080}, {}},
    {"NotchedPhone1170x2532", {1170, 2532}, {141, 0, 102, 0}},
    {"NotchedPhoneTurned2532x1170", {2532, 1170}, {0, 141, 63, 141}},
};

// gtest names a case by its shape.
void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

// Half a unit of tolerance, so that float rounding in the layout does not fail an edge that lies
// where it should.
constexpr float kSlack = 0.5f;

bool Inside(const RectF& inner, const RectF& outer) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.w <= outer.x + outer.w + kSlack && inner.y + inner.h <= outer.y + outer.h + kSlack;
}

std::string Text(const RectF& r) {
  std::ostringstream out;
  out << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
  return out.str();
}

// Walks up through the parents and counts the object itself as within. A null object, such as a
// hit test that found nothing, is within nothing.
bool IsWithin(const SceneObject* object, const SceneObject& ancestor) {
  for (; object; object = object->parent())
    if (object == &ancestor) return true;
  return false;
}

class ScreenShapesTest : public testing_support::GameFixture, public ::testing::WithParamInterface<Shape> {
 protected:
  // Stores the progress that the coming boot will read. The shape is set here too, unless
  // turnLate_ leaves that to Check.
  void Start(const std::vector<int>& cleared) {
    WriteProgress(cleared);
    if (!turnLate_) Turn(GetParam());
  }
  // Sets size and insets together, so going back to a shape without a notch also clears the old
  // insets.
  void Turn(const Shape& shape) {
    platform_->SetScreenSize(shape.screen);
    platform_->SetSafeAreaInsets(shape.insets);
  }
  // Each screen is reached on the design's shape and turned to the shape under test just
  // before it is checked: one frame must lay it out again.
  bool turnLate_ = false;
  SceneObject* Find(const std::string& path) { return engine_->scenes().FindPath(path); }
  MainSceneScript& hub() { return *MainSceneScript::i(); }
  // Sends a press and a release to the object's centre, so whatever lies on top there gets the
  // tap, as it would from a finger. The assertion leaves only this helper; the calling flow
  // carries on after a failure.
  void Tap(const std::string& path) {
    SceneObject* object = Find(path);
    ASSERT_TRUE(object && object->activeInHierarchy()) << "expected " << path << " on screen, got none";
    const engine::Vec2 at = object->WorldRect().Center();
    engine_->ui().Inject({engine::InputKind::PointerDown, at});
    engine_->ui().Inject({engine::InputKind::PointerUp, at});
    Frames(1);
  }

  struct Target {
    const engine::Button* button;
    RectF rect;  // what shows of it, inside any list it scrolls in
  };
  // The buttons a player can reach now: shown, and the first thing a tap on them hits.
  std::vector<Target> Reachable(std::ostringstream& underBanner) {
    std::vector<Target> out;
    // Null when no banner has been loaded, which the loop below allows for.
    const SceneObject* banner = Find(engine::adviews::kBannerName);
    // Searches the persistent scene as well, since its objects can lie over those of the active
    // one.
    for (const engine::Scene* scene : {engine_->scenes().activeScene(), &engine_->scenes().persistentScene()})
      for (auto& root : scene->roots())
        for (const engine::Button* button : root->GetComponentsInChildren<engine::Button>(false)) {
          // A switched-off button takes no tap, so it is neither a target nor a fault when
          // covered.
          if (!button->enabled() || !button->interactable) continue;
          RectF rect = button->object().WorldRect();
          // Clips the button to each list around it. A button 100 high and scrolled half out keeps
          // a strip of 50, and the hit test below aims at the middle of that strip, not of the
          // whole button.
          for (const SceneObject* o = button->object().parent(); o; o = o->parent())
            if (o->GetComponent<engine::ScrollView>()) rect = rect.Intersect(o->WorldRect());
          // Less than a unit showing counts as scrolled out of view.
          if (rect.w < 1 || rect.h < 1) continue;
          const SceneObject* hit = engine_->ui().HitTest(rect.Center());
          // The hit may be a child of the button, such as its label. A button covered by an open
          // panel is skipped without complaint, as that is how a panel shuts off what is beneath
          // it; one covered by the banner is reported, unless it belongs to the banner.
          if (IsWithin(hit, button->object()))
            out.push_back({button, rect});
          else if (banner && IsWithin(hit, *banner) && !IsWithin(&button->object(), *banner))
            underBanner << "\n  " << button->object().Path();
        }
    return out;
  }

  // What every screen must hold to, on every shape.
  void Check(const std::string& screen) {
    // Adds the screen's name to every failure below, since one flow checks several screens.
    SCOPED_TRACE(screen);
    // Gives the new shape exactly one frame to be laid out; a layout needing two would fail the
    // checks.
    if (turnLate_) {
      Turn(GetParam());
      Frames(1);
    }
    CheckNow(screen);
    // Goes back to the design's shape, so the flow's next taps happen there and the next screen is
    // again turned after it is reached.
    if (turnLate_) {
      Turn(kShapes[0]);
      Frames(1);
    }
  }

  void CheckNow(const std::string& screen) {
    // The visible part is the whole screen; the safe part leaves out the insets.
    const engine::ScreenFrame frame = engine_->application().screenFrame();
    std::ostringstream underBanner;
    const std::vector<Target> targets = Reachable(underBanner);
    EXPECT_TRUE(underBanner.str().empty()) << "expected no button under the banner, got:" << underBanner.str();
    // An empty list would let the loops below pass without having checked a single button.
    EXPECT_FALSE(targets.empty()) << "expected something to tap on the " << screen;
    // Faults are gathered and reported once per kind, so a single run lists all the paths
    // concerned.
    std::ostringstream outside, overlapping, cut;
    for (std::size_t i = 0; i < targets.size(); ++i) {
      const Target& a = targets[i];
      // A surface taking a tap anywhere (the title's) covers the insets too.
      const bool anywhere = Inside(frame.visible, a.rect);
      if (!anywhere && !Inside(a.rect, frame.safe))
        outside << "\n  " << a.button->object().Path() << " " << Text(a.rect);
      // Starting after i looks at each pair once and never sets a button against itself.
      for (std::size_t j = i + 1; j < targets.size(); ++j) {
        const Target& b = targets[j];
        // A button placed inside another overlaps it by design.
        if (anywhere || IsWithin(&b.button->object(), a.button->object()) ||
            IsWithin(&a.button->object(), b.button->object()))
          continue;
        const RectF both = a.rect.Intersect(b.rect);
        // Neighbours may touch or share up to one unit; it takes more than that in both directions
        // to count as an overlap.
        if (both.w > 1 && both.h > 1)
          overlapping << "\n  " << a.button->object().Path() << " and " << b.button->object().Path();
      }
    }
    // Goes over the labels of both scenes, whether or not they belong to a button that can be
    // reached.
    for (const engine::Scene* scene : {engine_->scenes().activeScene(), &engine_->scenes().persistentScene()})
      for (auto& root : scene->roots())
        for (const engine::Label* label : root->GetComponentsInChildren<engine::Label>(false)) {
          if (!label->enabled() || label->text.empty()) continue;
          // Measures with the label's own size, alignment and weight, as a bold or larger text
          // needs more room.
          const engine::TextStyle style{label->fontSize, label->color, label->align, label->bold};
          if (platform_->canvas().TextIsCut(label->text, label->object().WorldRect(), style))
            cut << "\n  " << label->object().Path() << " \"" << label->text << "\"";
        }
    EXPECT_TRUE(outside.str().empty()) << "expected every button inside the safe part " << Text(frame.safe)
                                       << ", got outside it:" << outside.str();
    EXPECT_TRUE(overlapping.str().empty()) << "expected no two buttons over each other, got:" << overlapping.str();
    EXPECT_TRUE(cut.str().empty()) << "expected every text whole, got cut:" << cut.str();

    // The headers run up to the screen's top edge, under any inset there.
    for (const char* path : {"Canvas/Main/Header", "Canvas/Ingame/UIContents/Header", "Canvas/Gallery/Header"})
      if (SceneObject* header = Find(path); header && header->activeInHierarchy()) {
        const RectF r = header->WorldRect();
        EXPECT_NEAR(r.y, frame.visible.y, kSlack)
            << "expected " << path << " on the top edge " << frame.visible.y << ", got " << Text(r);
      }
    // Unlike the headers, the banner stops at the safe part and stays above a home bar.
    if (SceneObject* banner = Find(engine::adviews::kBannerName); banner && banner->activeInHierarchy()) {
      const RectF r = banner->WorldRect();
      EXPECT_NEAR(r.y + r.h, frame.safe.y + frame.safe.h, kSlack)
          << "expected the banner on the bottom edge of the safe part " << Text(frame.safe) << ", got " << Text(r);
    }

    // Draws explicitly, so that the picture read back shows the layout just checked.
    engine_->Draw();
    const auto picture = platform_->ReadFrame();
    // Ends the check here if there is no picture, as the lines below dereference it.
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, static_cast<int>(frame.visible.w));
    EXPECT_EQ(picture->height, static_cast<int>(frame.visible.h));
    // The engine clears each frame to black: a black pixel is the backdrop showing through.
    int bare = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < picture->height; ++y)
      for (int x = 0; x < picture->width; ++x) {
        const std::uint8_t* p = picture->At(x, y);
        // Only pure black counts: a pixel of 1, 0, 0 passes. Artwork shown on these screens must
        // therefore avoid exact black.
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) {
          // The old count is 0 just once, at the first bare pixel in row order, so the message
          // points to the topmost one.
          if (bare++ == 0) firstX = x, firstY = y;
        }
      }
    EXPECT_EQ(bare, 0) << "expected no backdrop pixel, got " << bare << ", the first at " << firstX << ", " << firstY;
  }

  bool BannerShown() {
    SceneObject* banner = Find(engine::adviews::kBannerName);
    return banner && banner->activeInHierarchy();
  }

  // Boots with no stage given and waits for the title scene by name, then allows one frame for its
  // layout.
  void TitleFlow() {
    Start({});
    BootGame(std::nullopt);
    WaitForScene("TitleScene");
    Frames(1);
    Check("title");
  }

  // Boots into stage 1 and closes its panel to get to the lobby. The waits after each tap let a
  // panel finish opening or closing; one still closing could catch the tap meant for the button
  // beneath.
  void MenuFlow() {
    Start({1, 2, 3});
    Boot(1);
    hub().DisablePanel("Ingame");
    Wait(1);
    ASSERT_TRUE(hub().IsPanelEnabled("Main"));
    EXPECT_TRUE(BannerShown()) << "expected the banner under the lobby";
    Check("lobby");
    // From here each popup is closed again before the next is opened, so the order of these taps
    // matters.
    Tap("Canvas/Main/Header/Setting");
    Wait(1);
    Check("settings");
    Tap("Canvas/Setting/Card/HowToPlay");
    Wait(1);
    Check("how to play");
    Tap("Canvas/Setting/HowToPlay/Card/Back");
    Wait(1);
    Tap("Canvas/Setting/Card/Back");
    Wait(1);
    Tap("Canvas/Main/Bottom/Shop");
    Wait(1);
    Check("shop");
    Tap("Canvas/Shop/Card/Close");
    Wait(1);
    Tap("Canvas/Main/Bottom/Gallery");
    Wait(1);
    Check("gallery");
    SceneObject* contents = Find("Canvas/Gallery/Scroll/Contents");
    ASSERT_NE(contents, nullptr);
    const auto items = contents->GetComponentsInChildren<GalleryItemScript>(false);
    ASSERT_FALSE(items.empty()) << "expected pictures in the gallery";
    // Opens the first picture through the panel's handler and not by a tap, so it need not be
    // scrolled into view.
    hub().galleryPanelScript->DoOnClickIllust(items.front()->illustId);
    Wait(1);
    ASSERT_TRUE(Find("Canvas/GalleryItemPopup")->activeInHierarchy()) << "expected the picture's popup";
    Check("gallery picture");
  }

  void StageFlow() {
    Start({});
    Boot(1);
    // The cards have to be face down and playable before the board is checked and cleared.
    testing_support::WaitOutPreview(*engine_);
    EXPECT_TRUE(BannerShown()) << "expected the banner under the board";
    Check("board");
    Tap("Canvas/Ingame/UIContents/Header/Pause");
    Wait(1);
    Check("pause");
    Tap("Canvas/Ingame/Pause/Card/Resume");
    Wait(1);
    testing_support::ClearBoard(*engine_);
    // Long enough for the clear panel to appear; the further second lets it settle before it is
    // measured.
    Wait(1.4f);
    ASSERT_TRUE(Find("Canvas/Ingame/GameClear")->activeInHierarchy()) << "expected the clear panel";
    Wait(1);
    Check("clear panel");
  }

  // Stages 1 to 39 are stored as cleared, so clearing 40 brings up the ending on top of the clear
  // panel.
  void EndingFlow() {
    std::vector<int> cleared;
    for (int id = 1; id <= 39; ++id) cleared.push_back(id);
    Start(cleared);
    Boot(40);
    testing_support::ClearBoard(*engine_);
    Wait(1.4f);
    ASSERT_TRUE(Find("Canvas/Ending")->activeInHierarchy()) << "expected the ending";
    Wait(1);
    Check("ending");
  }
};

TEST_P(ScreenShapesTest, TheTitleFillsTheScreen) { TitleFlow(); }

TEST_P(ScreenShapesTest, TheEndingFitsWithNothingCutOverlappingOrUnderTheInsets) { EndingFlow(); }

TEST_P(ScreenShapesTest, EveryMenuScreenFitsWithNothingCutOverlappingOrUnderTheInsets) { MenuFlow(); }

TEST_P(ScreenShapesTest, EveryStageScreenFitsWithNothingCutOverlappingOrUnderTheInsets) { StageFlow(); }

// Runs three flows in one test. TearDown between them ends the running game so that the next flow
// boots afresh; gtest calls it once more after the body, so it must bear being called repeatedly.
TEST_P(ScreenShapesTest, EveryScreenTurnedToTheShapeIsLaidOutAgainInTheNextFrame) {
  turnLate_ = true;
  TitleFlow();
  TearDown();
  MenuFlow();
  TearDown();
  StageFlow();
}

// gtest accepts only letters, digits and underscores in these names and wants them unique, which
// binds the names in kShapes.
INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapesTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& shape) { return std::string(shape.param.name); });

class ScreenResizeTest : public testing_support::GameFixture {};

TEST_F(ScreenResizeTest, TurningTheScreenDuringAStageKeepsItGoingLaidOutAgainInTheNextFrame) {
  WriteProgress({});
  Boot(1);
  testing_support::WaitOutPreview(*engine_);
  GameManager& gm = *GameManager::i();
  const auto pairs = testing_support::CardPairs(gm);
  // One pair is needed to match and another to leave half turned.
  ASSERT_GE(pairs.size(), 2u);
  // One pair off the board and one card turned: the state a turn must not lose.
  auto tap = [&](CardObject* card) {
    const engine::Vec2 at = card->object().WorldRect().Center();
    engine_->ui().Inject({engine::InputKind::PointerDown, at});
    engine_->ui().Inject({engine::InputKind::PointerUp, at});
    Frames(1);
  };
  tap(pairs[0].first);
  tap(pairs[0].second);
  // Lets the matched pair leave the board before the next card is touched.
  Wait(1);
  tap(pairs[1].first);
  // Lets the card finish turning, so its front is active when the state is recorded.
  Wait(0.3f);
  const std::size_t cards = gm.cardList.size();
  const float timeBefore = gm.startTime;
  const bool turnedBefore = pairs[1].first->goFront->activeSelf();
  ASSERT_TRUE(turnedBefore);
  // A copy, so it still holds the old place after the card has moved.
  const RectF boardBefore = pairs[1].first->object().WorldRect();

  platform_->SetScreenSize({1280, 720});
  Frames(1);
  const engine::ScreenFrame frame = engine_->application().screenFrame();
  ASSERT_TRUE(frame.landscape());
  EXPECT_EQ(gm.cardList.size(), cards) << "expected the same deal after the turn";
  EXPECT_TRUE(pairs[1].first->goFront->activeSelf()) << "expected the turned card still face up";
  EXPECT_FALSE(pairs[0].first->object().activeSelf()) << "expected the matched pair still off the board";
  EXPECT_GT(gm.startTime, timeBefore) << "expected the timer running on through the turn";
  // startTime counts up while the stage runs. The two bounds together say that it moved on, but by
  // less than a tenth of a second.
  EXPECT_LT(gm.startTime, timeBefore + 0.1f) << "expected the timer to run one frame on, not restart";
  const RectF card = pairs[1].first->object().WorldRect();
  EXPECT_NE(card.x, boardBefore.x) << "expected the board laid out again in the first frame";
  // In landscape the board keeps to the left half and the header with its timer to the right.
  EXPECT_LE(card.x + card.w, frame.visible.x + frame.visible.w / 2 + kSlack)
      << "expected the board on the left half in landscape, got the card at " << Text(card);
  SceneObject* timer = engine_->scenes().FindPath("Canvas/Ingame/UIContents/Header/Timer");
  ASSERT_NE(timer, nullptr);
  EXPECT_GE(timer->WorldRect().x, frame.visible.x + frame.visible.w / 2 - kSlack)
      << "expected the timer on the right half, got " << Text(timer->WorldRect());

  // The stage plays on to its clear, on the new shape and back.
  tap(pairs[1].second);
  // The second pair is now matched as well, which is why the loop below starts at index 2.
  Wait(1);
  platform_->SetScreenSize({720, 1560});
  Frames(1);
  for (std::size_t i = 2; i < pairs.size(); ++i) {
    tap(pairs[i].first);
    tap(pairs[i].second);
    // Each pair gets time to resolve before the next is tapped.
    Wait(0.55f);
  }
  Wait(1.4f);
  EXPECT_TRUE(engine_->scenes().FindPath("Canvas/Ingame/GameClear")->activeInHierarchy())
      << "expected the stage cleared after two turns of the screen";
}

}  // namespace
