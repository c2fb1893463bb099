/*
 * Plays the game through taps, keys and window events and checks what stands still, and what goes
 * on, while an ad, a pause, a lost focus or a minimised window interrupts it. Most tests boot a
 * stage, bring it to a known phase with the fixture's helpers, take a snapshot of clocks, card
 * faces or timer text, interrupt, wait, and compare. They then lift the interruption and check
 * that play continues from where it stood. The waits are tuned to sit a few tenths of a second
 * either side of a known duration, so a change to a game delay means retuning them.
 */
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Platform.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/services/AdViews.h"
#include "frame/MainSceneScript.h"
#include "play/GameManager.h"
#include "services/ADXManager.h"
#include "support/BoardPlay.h"
#include "support/GameFixture.h"
#include "support/RecordedEvents.h"
#include "support/StageLimits.h"

namespace {

namespace views = engine::adviews;
using engine::InputKind;

const std::string kIngame = "Canvas/Ingame/";
const std::string kPause = "Canvas/Ingame/Pause";
const std::string kGameOver = "Canvas/Ingame/GameOver";
const std::string kGameClear = "Canvas/Ingame/GameClear";
const std::string kItems = "Canvas/Ingame/UIContents/Items/";

// The game played through its real input: taps go through the hit test, keys and window
// events through the platform, frames are the fixture's fixed 1/60 s.
class HoldStillTest : public testing_support::GameFixture {
 protected:
  GameManager& gm() { return *GameManager::i(); }
  MainSceneScript& hub() { return *MainSceneScript::i(); }
  engine::Application& app() { return engine_->application(); }

  // Looks the object up afresh on each call, because a tap, an ad or a reload can destroy objects
  // between two steps of a test.
  engine::SceneObject* Find(const std::string& path) { return engine_->scenes().FindPath(path); }
  // A missing object and one hidden by an inactive parent both count as not shown.
  bool Shown(const std::string& path) {
    engine::SceneObject* object = Find(path);
    return object && object->activeInHierarchy();
  }
  // Pointer down and up at `at` in one frame; returns the path of what the hit test found.
  std::string TapAt(engine::Vec2 at) {
    // The hit test runs, and its path is copied to a string, before the tap is injected: handling
    // the tap may hide or destroy the object that was hit.
    engine::SceneObject* hit = engine_->ui().HitTest(at);
    std::string path = hit ? hit->Path() : "<nothing>";
    engine_->ui().Inject({InputKind::PointerDown, at});
    engine_->ui().Inject({InputKind::PointerUp, at});
    Frames(1);
    return path;
  }
  // Taps the centre of the object and expects the hit test to return that very object, so a panel
  // or an ad lying over it fails the test. The ASSERT leaves only this helper, not the calling
  // test.
  void Tap(const std::string& path) {
    engine::SceneObject* object = Find(path);
    ASSERT_TRUE(object && object->activeInHierarchy()) << "expected " << path << " on screen, got none";
    EXPECT_EQ(TapAt(object->WorldRect().Center()), path) << "expected the tap to land on " << path;
  }
  // Goes through the card's path, so a tap on a card is held to the same check of visibility and
  // cover as a tap on a button.
  void Tap(CardObject& card) { Tap(card.object().Path()); }
  void Back() {
    platform_->Push({InputKind::BackKey, {}});
    Frames(1);
  }
  // Raises the event and runs one frame so the game can react. That frame counts in exact timings;
  // see the kFrame term in the minimise test.
  void Window(InputKind kind) {
    platform_->RaiseWindowEvent(kind);
    Frames(1);
  }

  // An ad counts as up while its root object exists, active or not, unlike Shown, which also asks
  // for visibility.
  bool AdUp(const char* root) { return Find(root) != nullptr; }
  // The text in angle brackets stands for a missing label, so a comparison fails with a readable
  // message instead of dereferencing null.
  std::string Countdown() {
    engine::SceneObject* label = Find(std::string(views::kRewardedName) + "/Card/Countdown");
    return label ? label->GetComponent<engine::Label>()->text : "<no countdown>";
  }
  // Keeps the order of cardList, so two snapshots of the same board can be compared card by card.
  std::vector<bool> Faces() {
    std::vector<bool> faces;
    for (auto& card : gm().cardList) faces.push_back(card->faceUp());
    return faces;
  }
  int FaceUp() {
    int n = 0;
    for (bool up : Faces()) n += up;
    return n;
  }
  // Compares states by name so that a failure prints a word rather than an enum number.
  std::string State() { return GameStateName(gm().state); }
  std::string Timer() { return gm().uiTimer->text; }
  float LookTime() { return static_cast<float>(gm().stageData->lookTime); }

  // Past the preview, one card turned: the timer runs.
  void StartTimer() {
    testing_support::WaitOutPreview(*engine_);
    Tap(*gm().cardList[0]);
    ASSERT_EQ(State(), "RUNNING");
  }
  void LoseStage() {
    StartTimer();
    // The 0.3 s on top lets the limit run out and the panel appear: a limit of 60 would wait 60.3
    // s from the first card.
    Wait(static_cast<float>(gm().stageData->time) + 0.3f);
    ASSERT_TRUE(Shown(kGameOver)) << "expected the game-over panel once the time ran out";
  }
  // Matches every pair but the last and turns the first card of the last; returns the second.
  CardObject* PlayToLastCard() {
    testing_support::WaitOutPreview(*engine_);
    const auto pairs = testing_support::CardPairs(gm());
    if (pairs.empty()) return nullptr;
    // Written as k + 1 < size rather than k < size - 1, since size is unsigned and would wrap
    // around at zero.
    for (std::size_t k = 0; k + 1 < pairs.size(); ++k) {
      Tap(*pairs[k].first);
      Tap(*pairs[k].second);
      // Slightly longer than the 0.5 s pair check, so that the match is settled before the next
      // card is tapped.
      Wait(0.55f);
    }
    Tap(*pairs.back().first);
    return pairs.back().second;
  }
  void ClearStage() {
    CardObject* last = PlayToLastCard();
    ASSERT_NE(last, nullptr);
    Tap(*last);
    // The pair check takes 0.5 s, the clear panel follows 0.75 s after it.
    Wait(1.4f);
    ASSERT_TRUE(Shown(kGameClear)) << "expected the clear panel after the last pair";
  }

  std::vector<nlohmann::ordered_json> Events(const std::string& name) {
    return testing_support::RecordedEvents(data_.path(), name);
  }

  // Draws first, so the pixel shows the scene as it is now without advancing the game by a frame.
  // The -1 values lie outside a colour byte's range, which tells a missing frame from black in a
  // message.
  std::array<int, 3> Pixel(int x, int y) {
    engine_->Draw();
    auto frame = platform_->ReadFrame();
    if (!frame) return {-1, -1, -1};
    const std::uint8_t* p = frame->At(x, y);
    return {p[0], p[1], p[2]};
  }
};

std::string Rgb(const std::array<int, 3>& c) {
  return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + ")";
}

// The end-of-stage buttons that deal a new board and show an interstitial first.
struct DealUnderAdCase {
  // Names the case both in the generated test name and, through PrintTo, in failure output, so it
  // has to be unique within the suite and made of letters, digits and underscores.
  const char* name;
  int stage;
  bool lose;
  // Path below kIngame; it also decides which end panel the test needs, so it has to agree with
  // `lose`.
  const char* button;
  // Stage id expected on the new board: Next after 11 deals 12, while Retry keeps the stage just
  // played.
  int dealt;
};

// GoogleTest finds this by argument lookup when it prints a parameter; without it the struct would
// be shown as raw bytes.
void PrintTo(const DealUnderAdCase& c, std::ostream* os) { *os << c.name; }

class DealUnderAd : public HoldStillTest, public ::testing::WithParamInterface<DealUnderAdCase> {};

TEST_P(DealUnderAd, TheNewBoardWaitsUnderTheAdAndShowsItsWholePreviewAfter) {
  const DealUnderAdCase& c = GetParam();
  Boot(c.stage);
  if (c.lose)
    LoseStage();
  else
    ClearStage();
  // LoseStage and ClearStage assert inside their own bodies, which returns from them but not from
  // this test; without this check it would go on with a board in the wrong state.
  ASSERT_FALSE(HasFatalFailure());
  Tap(kIngame + c.button);
  ASSERT_TRUE(AdUp(views::kInterstitialName)) << "expected an interstitial after stage " << c.stage;
  ASSERT_TRUE(app().suspended());
  // The new board is already dealt while the ad is still up, which is what makes the frozen
  // preview worth checking.
  ASSERT_EQ(gm().stageData->id, c.dealt);

  const double time = engine_->time().time();
  const long long frames = engine_->time().frameCount();
  const std::vector<bool> faces = Faces();
  // Card widths are kept as well as faces: a flip that had begun but not yet switched the face
  // would show only in the horizontal scale.
  std::vector<float> widths;
  for (auto& card : gm().cardList) widths.push_back(card->object().transform().localScale.x);
  const std::string timer = Timer();
  Wait(5);
  EXPECT_DOUBLE_EQ(engine_->time().time(), time) << "expected game time to stand still under the ad";
  EXPECT_EQ(engine_->time().frameCount(), frames) << "expected no game frame under the ad";
  EXPECT_EQ(Faces(), faces) << "expected no card to turn under the ad";
  for (std::size_t i = 0; i < widths.size(); ++i)
    EXPECT_FLOAT_EQ(gm().cardList[i]->object().transform().localScale.x, widths[i])
        << "expected card " << i << "'s flip not to start under the ad";
  EXPECT_EQ(State(), "WAIT");
  EXPECT_EQ(Timer(), timer);
  // The timer text shows the full limit with two decimals, for example 60.00 for a limit of 60, so
  // not even a hundredth has been used.
  EXPECT_EQ(timer, std::to_string(gm().stageData->time) + ".00");

  CloseFullScreenAd();
  const int cards = static_cast<int>(gm().cardList.size());
  // The three waits bracket the end of the preview. With a look time of 5 s they check at 0.3, 4.8
  // and 5.2 s after the close: up, still up, then down. Had the 5 s under the ad counted, the
  // cards would have turned too soon.
  Wait(0.3f);
  EXPECT_EQ(FaceUp(), cards) << "expected the preview to begin once the ad closed";
  Wait(LookTime() - 0.5f);
  EXPECT_EQ(FaceUp(), cards) << "expected the whole preview after the close, got it cut short by the time under the ad";
  Wait(0.4f);
  EXPECT_EQ(FaceUp(), 0) << "expected the cards face down " << LookTime() << " s after the close";
  EXPECT_EQ(State(), "WAIT");
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, DealUnderAd,
    ::testing::Values(DealUnderAdCase{"RetryAfterALossOnEleven", 11, true, "GameOver/Card/Retry", 11},
                      DealUnderAdCase{"NextAfterClearingEleven", 11, false, "GameClear/Card/Next", 12},
                      DealUnderAdCase{"RetryAfterClearingTwelve", 12, false, "GameClear/Card/Retry", 12}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// Buys time with about 3 s on the clock, then stays under the ad for longer than that, so a timer
// running under the ad would lose the stage before the reward could arrive.
TEST_F(HoldStillTest, TenSecondsBoughtWithThreeLeftSaveTheStage) {
  Boot(1);
  const int limit = testing_support::StageTimeLimit(1);
  ASSERT_EQ(gm().stageData->time, limit);
  ASSERT_GT(limit, 3) << "the test needs a limit of more than the 3 s it keeps";
  StartTimer();
  Wait(static_cast<float>(limit - 3));
  // `time` holds the limit and `startTime` the seconds already played, so their difference is what
  // is left. The 0.1 tolerance absorbs the frames the taps take.
  const float left = gm().time - gm().startTime;
  ASSERT_NEAR(left, 3, 0.1) << "expected about 3 s left";
  Tap(kItems + "AddTime");
  ASSERT_TRUE(AdUp(views::kRewardedName));
  const float started = gm().startTime;
  const std::string timer = Timer();
  // Past the time that was left and past the ad's countdown.
  Wait(8);
  EXPECT_EQ(State(), "RUNNING") << "expected the stage still played under the ad";
  EXPECT_FALSE(Shown(kGameOver));
  EXPECT_FLOAT_EQ(gm().startTime, started);
  EXPECT_EQ(Timer(), timer);
  EXPECT_TRUE(Events("stageOver").empty()) << "expected no loss under the ad";
  // The limit is unchanged although the countdown has ended: the reward is held back until the ad
  // closes and the game runs again.
  EXPECT_FLOAT_EQ(gm().time, limit) << "expected the reward only after the ad";

  CloseFullScreenAd();
  EXPECT_FLOAT_EQ(gm().time, limit + 10) << "expected the limit raised by 10 s";
  EXPECT_NE(State(), "END");
  auto used = Events("useItem");
  // Asserted rather than expected, because the next lines index the first event.
  ASSERT_EQ(used.size(), 1u);
  EXPECT_EQ(used[0]["parameters"]["itemName"], "ADDTIME");
  EXPECT_EQ(used[0]["parameters"]["stageId"], 1);

  Wait(1);
  EXPECT_NEAR(gm().startTime, started + 1, 0.05) << "expected the timer to go on after the ad";
  EXPECT_FALSE(Shown(kGameOver));
  EXPECT_TRUE(Events("stageOver").empty());
  // The new limit holds: the stage is lost 10 s later than it would have been, not before.
  Wait(static_cast<float>(limit + 10) - gm().startTime - 0.2f);
  EXPECT_FALSE(Shown(kGameOver)) << "expected the stage still on with 0.2 s left of the new limit";
  Wait(0.5f);
  EXPECT_TRUE(Shown(kGameOver));
  auto over = Events("stageOver");
  ASSERT_EQ(over.size(), 1u);
  // The loss is recorded with the raised limit, not with the one the stage began with.
  EXPECT_EQ(over[0]["parameters"]["time"], limit + 10);
}

TEST_F(HoldStillTest, TheBackKeyUnderAnItemsAdNeitherPausesNorClosesItEarly) {
  Boot(1);
  // Ends just after the preview with no card turned. WAIT covers both the preview and the
  // face-down board, so the timer isn't running yet.
  Wait(LookTime() + 0.3f);
  ASSERT_EQ(State(), "WAIT");
  Tap(kItems + "ShowAll");
  ASSERT_TRUE(AdUp(views::kRewardedName));
  // Presses 1 s and 3 s into the 5 s countdown.
  for (float wait : {1.f, 2.f}) {
    Wait(wait);
    Back();
    // An extra frame after the press, so that a reaction coming one frame late would still be
    // caught by the checks below.
    Frames(1);
    EXPECT_TRUE(AdUp(views::kRewardedName)) << "expected the ad to stay up when back is pressed during its countdown";
    EXPECT_TRUE(app().held());
    EXPECT_FALSE(Shown(kPause)) << "expected no pause panel under the ad";
    EXPECT_EQ(State(), "WAIT");
  }
  EXPECT_EQ(FaceUp(), 0) << "expected no reward before the countdown ends";
  // Brings the total to 1 + 2 + 2.1 = 5.1 s, just past the countdown, so this third press is the
  // first one allowed to close the ad.
  Wait(2.1f);
  Back();
  Frames(1);
  EXPECT_FALSE(AdUp(views::kRewardedName)) << "expected back to close the ad once its countdown ended";
  EXPECT_FALSE(app().suspended());
  // Time for the cards to turn face up once the game goes on.
  Wait(0.4f);
  EXPECT_EQ(FaceUp(), static_cast<int>(gm().cardList.size())) << "expected the reward paid";
  // One use after three presses: the reward is paid a single time.
  EXPECT_EQ(Events("useItem").size(), 1u);
  Wait(0.5f);
  EXPECT_FALSE(Shown(kPause)) << "expected none of the back presses to reach the board";
  EXPECT_FALSE(Shown("Canvas/Popup")) << "expected none of the back presses to ask to leave";
  EXPECT_EQ(State(), "WAIT");
}

TEST_F(HoldStillTest, AnInterstitialOverTheLobbyStaysAboveAReloadedBannerAndTakesEveryTap) {
  Boot(11);
  // Boot starts on a stage, so the test leaves it and hides its panel to reach the lobby, then
  // waits for the banner to load.
  gm().Exit();
  hub().DisablePanel("Ingame");
  Wait(1);
  engine::SceneObject* banner = Find(views::kBannerName);
  ASSERT_NE(banner, nullptr) << "expected the banner loaded in the lobby";
  // The handle reads null once its object is destroyed, which is how the test later learns that
  // the banner was replaced; a raw pointer would dangle.
  const engine::Handle<engine::SceneObject> first(banner);
  // The position is kept as a value, because the same spot is probed again after this banner is
  // gone.
  const engine::Vec2 badge = Find(std::string(views::kBannerName) + "/Badge")->WorldRect().Center();
  // A bright red channel here (over 200) and a dark one later (under 60) tell from the drawn
  // picture which of the two is on top, apart from what the hit test says.
  const auto seen = Pixel(static_cast<int>(badge.x), static_cast<int>(badge.y));
  ASSERT_GT(seen[0], 200) << "expected the banner's badge bright on screen, got " << Rgb(seen);

  ADXManager::i()->ShowInterstitialAd();
  Frames(1);
  ASSERT_TRUE(AdUp(views::kInterstitialName));
  // As leaving a stage does while its interstitial is up.
  ADXManager::i()->LoadBannerAd();
  Wait(1);
  ASSERT_EQ(first.get(), nullptr) << "expected the first banner replaced";
  ASSERT_NE(Find(views::kBannerName), nullptr) << "expected the banner reloaded under the ad";

  const std::string hit = TapAt(badge);
  // rfind with position 0 is a prefix test: it matches the interstitial's root or anything below
  // it, since the tap may land on a child.
  EXPECT_EQ(hit.rfind(views::kInterstitialName, 0), 0u)
      << "expected the interstitial to take the banner's tap, got " << hit;
  const auto covered = Pixel(static_cast<int>(badge.x), static_cast<int>(badge.y));
  EXPECT_LT(covered[0], 60) << "expected the interstitial drawn over the banner, got " << Rgb(covered);
  for (const char* button : {"Canvas/Main/Header/Setting", "Canvas/Main/Bottom/Gallery", "Canvas/Main/Bottom/Start"}) {
    // The lobby buttons are still active beneath the ad, so their centres can be found and tapped;
    // only the hit test's order keeps the taps from them.
    const std::string under = TapAt(Find(button)->WorldRect().Center());
    EXPECT_EQ(under.rfind(views::kInterstitialName, 0), 0u)
        << "expected the ad to take the tap on " << button << ", got " << under;
  }
  // Gives a panel opened by a leaked tap time to appear before its absence is checked.
  Frames(2);
  EXPECT_TRUE(Shown("Canvas/Main")) << "expected the lobby untouched under the ad";
  for (const char* panel : {"Setting", "Gallery", "Ingame"})
    EXPECT_FALSE(hub().GetPanel(panel)->object().activeSelf()) << "expected no tap to open " << panel;

  CloseFullScreenAd();
  EXPECT_EQ(TapAt(badge).rfind(views::kBannerName, 0), 0u) << "expected the banner on top once the ad closed";
  // The control for the checks above: the same button does respond once the ad is gone, so the
  // earlier silence was the ad's doing.
  Tap("Canvas/Main/Header/Setting");
  Frames(1);
  EXPECT_TRUE(hub().GetPanel("Setting")->object().activeSelf())
      << "expected the same tap to reach the lobby without the ad";
}

// Where the window loses the focus, and whether that pauses the board.
struct FocusCase {
  const char* name;
  // True starts the timer by turning a card; false stays 1 s into the preview.
  bool running;
};

void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

class FocusDuringPlay : public HoldStillTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusDuringPlay, PausesLikeThePauseButtonAndWaitsForThePlayer) {
  Boot(1);
  if (GetParam().running)
    StartTimer();
  else
    Wait(1);
  ASSERT_FALSE(HasFatalFailure());
  // Remembered because the pause closes into WAIT even if the board was RUNNING before, so the
  // state alone can't tell the two cases apart at the end.
  const GAMESTATE before = gm().state;
  Window(InputKind::FocusLost);
  Frames(1);
  EXPECT_EQ(State(), "PAUSE") << "expected the lost focus to pause";
  EXPECT_TRUE(Shown(kPause));
  // Losing the focus pauses the board but keeps the application going, unlike hiding the window,
  // which suspends it.
  EXPECT_FALSE(app().suspended()) << "expected an unfocused window to keep running";
  const std::string timer = Timer();
  Wait(4);
  EXPECT_EQ(Timer(), timer) << "expected the timer still while paused";
  Window(InputKind::FocusGained);
  Wait(1);
  EXPECT_EQ(State(), "PAUSE") << "expected the focus back not to resume";
  EXPECT_TRUE(Shown(kPause));
  Back();
  EXPECT_FALSE(Shown(kPause)) << "expected back to close the pause as after the pause button";
  EXPECT_EQ(State(), "WAIT");
  // Only a board whose timer had started can show it moving again; in the preview case the text
  // rightly stays the same.
  if (before == GAMESTATE::RUNNING) {
    Wait(1);
    EXPECT_NE(Timer(), timer) << "expected the timer to go on after the pause";
  }
  Back();
  EXPECT_TRUE(Shown(kPause)) << "expected back to pause again";
}

INSTANTIATE_TEST_SUITE_P(Phases, FocusDuringPlay,
                         ::testing::Values(FocusCase{"DuringThePreview", false}, FocusCase{"WhileTheTimerRuns", true}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// Walks through three places where a focus loss must leave no trace: the clear panel, the lobby,
// and the board that is opened afterwards.
TEST_F(HoldStillTest, FocusLostInTheLobbyOrOverAnEndingPausesNothing) {
  Boot(1);
  ClearStage();
  ASSERT_FALSE(HasFatalFailure());
  Window(InputKind::FocusLost);
  Frames(2);
  EXPECT_FALSE(Shown(kPause)) << "expected no pause over the clear panel";
  EXPECT_TRUE(Shown(kGameClear));
  EXPECT_EQ(State(), "END");
  Window(InputKind::FocusGained);
  Tap(kGameClear + "/Card/Next");
  Wait(1);
  // Would fail if the focus loss over the clear panel were remembered and applied to the next
  // board.
  EXPECT_FALSE(Shown(kPause)) << "expected the next board not paused by the earlier focus loss";
  EXPECT_EQ(State(), "WAIT");

  Tap("Canvas/Ingame/UIContents/Header/Pause");
  Tap(kPause + "/Card/Lobby");
  ASSERT_TRUE(Shown("Canvas/Main"));
  Window(InputKind::FocusLost);
  Frames(2);
  EXPECT_TRUE(Shown("Canvas/Main")) << "expected the lobby to stay";
  EXPECT_FALSE(Shown(kPause));
  EXPECT_FALSE(Shown("Canvas/Popup"));
  // No FocusGained has been sent since the loss in the lobby, so this stage starts in a window
  // that is still unfocused.
  Tap("Canvas/Main/Bottom/Start");
  Wait(1);
  ASSERT_TRUE(Shown("Canvas/Ingame"));
  EXPECT_FALSE(Shown(kPause)) << "expected a stage started without the focus not paused by the loss in the lobby";
}

TEST_F(HoldStillTest, FocusLostUnderAnItemsAdPausesOnceTheGameGoesOnWithTheRewardPaid) {
  Boot(1);
  StartTimer();
  // Puts some seconds on the timer while staying within the limit, so the board is still RUNNING
  // when the ad opens.
  Wait(5);
  Tap(kItems + "AddTime");
  ASSERT_TRUE(AdUp(views::kRewardedName));
  Window(InputKind::FocusLost);
  // Longer than the 5 s countdown, so closing the ad earns the reward; the focus loss waits all
  // that time without showing a pause.
  Wait(5.5f);
  EXPECT_FALSE(Shown(kPause)) << "expected no pause while the ad holds the game";
  CloseFullScreenAd();
  // Both effects land once the ad closes: the limit is already raised when the pause appears, so
  // the pause doesn't swallow the reward.
  EXPECT_FLOAT_EQ(gm().time, testing_support::StageTimeLimit(1) + 10) << "expected the reward paid";
  EXPECT_EQ(State(), "PAUSE") << "expected the pause after the reward";
  EXPECT_TRUE(Shown(kPause));
  const float started = gm().startTime;
  Wait(2);
  EXPECT_FLOAT_EQ(gm().startTime, started) << "expected the timer still under the pause";
}

TEST_F(HoldStillTest, MinimisedNothingMovesAndRestoredEverythingGoesOn) {
  Boot(1);
  Wait(1);
  ASSERT_EQ(FaceUp(), 12) << "expected the preview on";
  Window(InputKind::Hidden);
  ASSERT_TRUE(app().suspended());
  const double time = engine_->time().time();
  // Both clocks are compared, since hiding the window has to stop appTime as well as game time.
  const double appTime = engine_->time().appTime();
  // 600 frames are 10 s at 1/60 s each, long enough for any leak of time to show.
  Frames(600);
  EXPECT_DOUBLE_EQ(engine_->time().time(), time);
  EXPECT_DOUBLE_EQ(engine_->time().appTime(), appTime);
  EXPECT_EQ(FaceUp(), 12);
  Window(InputKind::Shown);
  EXPECT_FALSE(app().suspended());
  EXPECT_FALSE(Shown(kPause)) << "expected a restore alone not to pause";
  // With the second before hiding this makes the look time less 0.3 s; the 0.5 s after it ends 0.2
  // s past the preview. The 10 s spent hidden must not count.
  Wait(LookTime() - 1 - 0.3f);
  EXPECT_EQ(FaceUp(), 12) << "expected the preview's rest after the restore";
  Wait(0.5f);
  EXPECT_EQ(FaceUp(), 0);

  Tap(*gm().cardList[0]);
  Wait(1);
  const std::string timer = Timer();
  const float started = gm().startTime;
  Window(InputKind::Hidden);
  Frames(600);
  EXPECT_EQ(Timer(), timer);
  EXPECT_FLOAT_EQ(gm().startTime, started);
  Window(InputKind::Shown);
  Wait(1);
  // The extra kFrame is the one frame that Window runs after the restore, in which the timer
  // already moves.
  EXPECT_NEAR(gm().startTime, started + 1 + kFrame, 0.02) << "expected the timer to go on after the restore";
  EXPECT_NE(Timer(), timer);
}

TEST_F(HoldStillTest, MinimisedTheAdsCountdownWaitsToo) {
  Boot(1);
  Wait(LookTime() + 0.3f);
  Tap(kItems + "ShowAll");
  ASSERT_TRUE(AdUp(views::kRewardedName));
  Wait(1);
  const std::string countdown = Countdown();
  EXPECT_EQ(countdown, "Reward in 4 s");
  Window(InputKind::Hidden);
  Frames(600);
  Window(InputKind::Shown);
  EXPECT_EQ(Countdown(), countdown) << "expected the countdown to wait while minimised";
  // 1 + 3.7 = 4.7 s of the 5 s have passed, leaving 0.3 s, which the label rounds up to 1. The
  // next 0.5 s takes it past the end.
  Wait(3.7f);
  EXPECT_EQ(Countdown(), "Reward in 1 s") << "expected the countdown to go on from where it stood";
  Wait(0.5f);
  EXPECT_EQ(Countdown(), "Reward earned! You may close this ad.");
  CloseFullScreenAd();
  Wait(0.3f);
  EXPECT_EQ(FaceUp(), 12) << "expected the reward paid";
}

// When the back key (or a focus loss) comes between the last pair and the clear panel, and
// which button then deals the next board.
struct LastPairCase {
  const char* name;
  // Seconds after the tap on the last card. The values fall before the 0.5 s pair check ends
  // (0.1), just after it (0.6), and shortly before the clear panel at 1.25 s (1.0 and 1.2).
  float pressAfter;
  bool byFocus;
  const char* button;
};

void PrintTo(const LastPairCase& c, std::ostream* os) { *os << c.name; }

class PauseAroundTheClear : public HoldStillTest, public ::testing::WithParamInterface<LastPairCase> {};

TEST_P(PauseAroundTheClear, LeavesNoPauseOverTheClearPanelOrTheNextBoard) {
  const LastPairCase& c = GetParam();
  Boot(1);
  CardObject* last = PlayToLastCard();
  ASSERT_NE(last, nullptr);
  Tap(*last);
  Wait(c.pressAfter);
  if (c.byFocus)
    Window(InputKind::FocusLost);
  else
    Back();
  // Tops the wait up to 1.45 s after the last card in each case: 0.1 + 1.35 or 1.2 + 0.25. The
  // panel is due at 1.25 s, so a press that delayed it by more than 0.2 s would fail.
  Wait(1.25f - c.pressAfter + 0.2f);
  ASSERT_TRUE(Shown(kGameClear)) << "expected the clear panel 1.25 s after the last pair";
  EXPECT_FALSE(Shown(kPause)) << "expected no pause panel over the clear panel";
  EXPECT_EQ(State(), "END");
  if (c.byFocus) Window(InputKind::FocusGained);
  Tap(kGameClear + "/Card/" + c.button);
  EXPECT_FALSE(Shown(kGameClear));
  EXPECT_FALSE(Shown(kPause)) << "expected no pause panel over the next board";
  EXPECT_EQ(State(), "WAIT");
  // A second on the new board, so that a pause left pending from the press would have time to
  // appear.
  Wait(1);
  EXPECT_FALSE(Shown(kPause));
  EXPECT_EQ(State(), "WAIT");
}

INSTANTIATE_TEST_SUITE_P(Moments, PauseAroundTheClear,
                         ::testing::Values(LastPairCase{"BackAt0_1ThenNext", 0.1f, false, "Next"},
                                           LastPairCase{"BackAt0_6ThenNext", 0.6f, false, "Next"},
                                           LastPairCase{"BackAt1_0ThenNext", 1.0f, false, "Next"},
                                           LastPairCase{"BackAt1_2ThenNext", 1.2f, false, "Next"},
                                           LastPairCase{"BackAt0_1ThenRetry", 0.1f, false, "Retry"},
                                           LastPairCase{"BackAt0_6ThenRetry", 0.6f, false, "Retry"},
                                           LastPairCase{"BackAt1_0ThenRetry", 1.0f, false, "Retry"},
                                           LastPairCase{"BackAt1_2ThenRetry", 1.2f, false, "Retry"},
                                           LastPairCase{"FocusLostAt0_1ThenNext", 0.1f, true, "Next"},
                                           LastPairCase{"FocusLostAt0_6ThenNext", 0.6f, true, "Next"},
                                           LastPairCase{"FocusLostAt1_2ThenRetry", 1.2f, true, "Retry"}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// The end-of-stage panels take the back key away; the board they deal gives it back to the
// pause, in its preview and while its timer runs.
struct NextBoardCase {
  const char* name;
  bool lose;
  const char* button;
};

void PrintTo(const NextBoardCase& c, std::ostream* os) { *os << c.name; }

class BackOnTheNextBoard : public HoldStillTest, public ::testing::WithParamInterface<NextBoardCase> {};

// Presses back in both phases of the new board, its preview and its running timer, with each press
// expected to toggle the pause and none to open the exit popup.
TEST_P(BackOnTheNextBoard, PausesTheNewBoard) {
  const NextBoardCase& c = GetParam();
  Boot(1);
  if (c.lose)
    LoseStage();
  else
    ClearStage();
  ASSERT_FALSE(HasFatalFailure());
  Tap(kIngame + c.button);
  Frames(2);
  Back();
  EXPECT_TRUE(Shown(kPause)) << "expected back to pause the new board's preview";
  EXPECT_FALSE(Shown("Canvas/Popup")) << "expected no exit confirmation";
  // The pause has to be closed before StartTimer, which waits out the preview and taps a card.
  Back();
  EXPECT_FALSE(Shown(kPause)) << "expected back to close the pause";
  StartTimer();
  ASSERT_FALSE(HasFatalFailure());
  Back();
  EXPECT_TRUE(Shown(kPause)) << "expected back to pause the running stage";
  EXPECT_FALSE(Shown("Canvas/Popup")) << "expected no exit confirmation";
  EXPECT_EQ(State(), "PAUSE");
  const std::string timer = Timer();
  Wait(1);
  EXPECT_EQ(Timer(), timer) << "expected the timer to stand still under the pause";
  Back();
  EXPECT_FALSE(Shown(kPause)) << "expected back to close the pause";
}

INSTANTIATE_TEST_SUITE_P(Buttons, BackOnTheNextBoard,
                         ::testing::Values(NextBoardCase{"NextAfterAClear", false, "GameClear/Card/Next"},
                                           NextBoardCase{"RetryAfterAClear", false, "GameClear/Card/Retry"},
                                           NextBoardCase{"RetryAfterALoss", true, "GameOver/Card/Retry"}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(HoldStillTest, TheToastShowsOverAFullScreenAdAndCountsOnlyWhileVisible) {
  Boot(1);
  Wait(1);
  auto& toast = *hub().toastScript;
  ADXManager::i()->ShowInterstitialAd();
  Frames(1);
  ASSERT_TRUE(AdUp(views::kInterstitialName));
  // Left of the message, on the toast's own plate.
  const engine::RectF plate = toast.object().WorldRect();
  const int x = static_cast<int>(plate.x + 10), y = static_cast<int>(plate.y + plate.h / 2);
  // Taken before the toast appears, so that the later rise in blue from under 40 to over 70 can
  // only come from the toast's plate.
  const auto dimmed = Pixel(x, y);
  ASSERT_LT(dimmed[2], 40) << "expected the ad's dim layer over that spot, got " << Rgb(dimmed);
  hub().ShowToast("over the ad");
  Frames(1);
  const auto seen = Pixel(x, y);
  EXPECT_GT(seen[2], 70) << "expected the toast drawn above the ad, got " << Rgb(seen);
  // Checks at about 1.8 s and 2.1 s, either side of the toast's 2 s. Game time is held by the ad,
  // so the toast has to count on another clock.
  Wait(1.8f);
  EXPECT_TRUE(toast.object().activeSelf()) << "expected the toast up for 2 s";
  Wait(0.3f);
  EXPECT_FALSE(toast.object().activeSelf()) << "expected the toast's 2 s to run over the ad";
  CloseFullScreenAd();

  hub().ShowToast("minimised");
  Wait(1);
  Window(InputKind::Hidden);
  Frames(600);
  Window(InputKind::Shown);
  EXPECT_TRUE(toast.object().activeSelf()) << "expected the toast to wait while minimised";
  // 1 + 0.85 = 1.85 s visible, then 2.05 s after the last wait; the 600 hidden frames in between
  // must add nothing.
  Wait(0.85f);
  EXPECT_TRUE(toast.object().activeSelf()) << "expected the toast's rest after the restore";
  Wait(0.2f);
  EXPECT_FALSE(toast.object().activeSelf());
}

}  // namespace
