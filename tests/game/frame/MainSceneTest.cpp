/*
 * Boots the game and checks what the player meets in the main scene: which panel is shown, what
 * the back key does, and when the popup and the toast open and close. A test boots a stage first,
 * because the helpers reach the scene through its singleton; it then calls the hub or injects a
 * key, lets frames or seconds pass, and reads the state of the objects. Stored progress and ad
 * settings have to be in place before the boot, since the scene acts on them as it opens. The
 * popup and the toast are shared objects that are shown again with new text, so the tests look at
 * visibility as well as wording.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "data/DataManager.h"
#include "engine/core/SafeFile.h"
#include "engine/core/ui/UiSystem.h"
#include "frame/MainSceneScript.h"
#include "play/GameManager.h"
#include "screens/GamePausePanelScript.h"
#include "screens/IngamePanelScript.h"
#include "services/ADXManager.h"
#include "support/FileText.h"
#include "support/GameFixture.h"

namespace {

class MainSceneTest : public testing_support::GameFixture {
 protected:
  // Dereferences the singleton unchecked, so it may be used only once Boot has opened the main
  // scene.
  MainSceneScript& hub() { return *MainSceneScript::i(); }
  bool Shown(const char* key) { return hub().GetPanel(key)->object().activeSelf(); }
  void Back() {
    // The frame that follows lets the key take effect, so a test can read the result as soon as
    // Back returns.
    engine_->ui().Inject({engine::InputKind::BackKey, {}});
    Frames(1);
  }
  engine::SceneObject& Popup() { return hub().defaultPopupScript->object(); }
};

TEST_F(MainSceneTest, AFirstRunShowsTheBoardAndHidesTheLobby) {
  Boot(1);
  EXPECT_TRUE(Shown("Ingame"));
  EXPECT_FALSE(Shown("Main"));
  EXPECT_EQ(GameManager::i()->stageData->id, 1);
}

TEST_F(MainSceneTest, PanelsShowOneAtATimeAndTheLobbyReturnsWhenTheLastCloses) {
  Boot(1);
  hub().EnablePanel("Gallery");
  EXPECT_TRUE(Shown("Gallery"));
  EXPECT_FALSE(Shown("Ingame"));
  hub().EnablePanel("Gallery");
  EXPECT_TRUE(Shown("Gallery")) << "enabling the shown panel keeps it";
  // Enabled on the panel itself, around the hub, whose EnablePanel would hide Gallery as it hid
  // Ingame above. Two panels are now shown, which is the state needed to see that closing one does
  // not yet bring the lobby back.
  hub().GetPanel("Shop")->Enable();
  hub().DisablePanel("Gallery");
  EXPECT_FALSE(Shown("Main")) << "another registered panel is still shown";
  hub().DisablePanel("Shop");
  EXPECT_TRUE(Shown("Main"));
  EXPECT_TRUE(hub().IsPanelEnabled("Main"));
  // An unknown key gives null. Shown would dereference that, so the panel is asked for directly.
  EXPECT_EQ(hub().GetPanel("Nope"), nullptr);
}

TEST_F(MainSceneTest, GoingStraightFromOnePanelToAnotherLeavesNoBackAction) {
  Boot(1);
  // Closing the board first makes the lobby the starting point, with no panel open.
  hub().DisablePanel("Ingame");
  hub().EnablePanel("Setting");
  EXPECT_TRUE(hub().onEscape);
  hub().EnablePanel("Shop");
  EXPECT_FALSE(hub().onEscape) << "the shown panel sets its action first, then the hidden one clears it";
  // With no back action set, the key falls through to the exit confirmation instead of closing
  // Shop.
  Back();
  EXPECT_TRUE(Popup().activeSelf());
  Back();
  EXPECT_TRUE(Popup().activeSelf()) << "back again sets the confirmation up again";
  EXPECT_EQ(hub().defaultPopupScript->uiMessage->text, MainSceneScript::kExitMessage);
}

TEST_F(MainSceneTest, ClosingPanelsWithTheBackKeyBringsBackTheLobby) {
  Boot(1);
  hub().DisablePanel("Ingame");
  for (const char* key : {"Setting", "Shop", "Gallery"}) {
    // Each round starts from the lobby, because the round before ended with Main shown; a panel
    // that failed to close would also spoil the next key's round.
    hub().EnablePanel(key);
    Back();
    EXPECT_FALSE(Shown(key)) << key;
    EXPECT_TRUE(Shown("Main")) << key;
  }
}

TEST_F(MainSceneTest, ASecondToastTakesTheTextButGoesWhenTheFirstFallsDue) {
  Boot(1);
  auto& toast = *hub().toastScript;
  hub().ShowToast("first");
  Wait(1);
  hub().ShowToast("second");
  EXPECT_EQ(toast.uiMessage->text, "second");
  // This ends 2.05 s after the first toast but only 1.05 s after the second, so a close timed from
  // the second would not have come yet.
  Wait(1.05f);
  EXPECT_FALSE(toast.object().activeSelf()) << "the first toast's close falls due at 2 s";
  hub().ShowToast("");
  EXPECT_EQ(toast.uiMessage->text, "second") << "an empty message keeps the label's text";
  EXPECT_TRUE(toast.object().activeSelf());
}

TEST_F(MainSceneTest, ThePopupRunsItsActionsAndToleratesMissingOnes) {
  Boot(1);
  int confirmed = 0;
  hub().ShowPopup(
      "Sure?", [&] { ++confirmed; }, nullptr);
  // The cancel action is null here: cancelling still has to close the popup, and must not run the
  // confirm action instead.
  hub().defaultPopupScript->DoOnClickCancel();
  EXPECT_FALSE(Popup().activeSelf());
  EXPECT_EQ(confirmed, 0);
  hub().ShowPopup(
      "Sure?", [&] { ++confirmed; }, nullptr);
  hub().defaultPopupScript->DoOnClickConfirm();
  EXPECT_EQ(confirmed, 1);
  // The back key's exit question uses this same popup, so confirming another question must not
  // quit the game.
  EXPECT_FALSE(engine_->application().quitRequested());
}

TEST_F(MainSceneTest, PausingAndClosingThePauseLeavesTheGameWaitingAndTheBackKeyPausingAgain) {
  Boot(1);
  Back();
  EXPECT_EQ(GameManager::i()->state, GAMESTATE::PAUSE);
  auto& ingame = *hub().ingamePanelScript;
  EXPECT_TRUE(ingame.gamePausePanelScript->object().activeSelf());
  Back();
  // Closing the pause panel leads to WAIT, not back to a running clock.
  EXPECT_EQ(GameManager::i()->state, GAMESTATE::WAIT);
  EXPECT_FALSE(ingame.gamePausePanelScript->object().activeSelf());
  Back();
  EXPECT_TRUE(ingame.gamePausePanelScript->object().activeSelf()) << "back pauses again";
  ingame.gamePausePanelScript->DoOnClickRetry();
  EXPECT_FALSE(hub().onEscape) << "retrying from the pause panel clears the back action";
}

// Boots with this stored progress; stage 1 is dealt, as for a first run.
class ProgressNoticeTest : public MainSceneTest {
 protected:
  // The progress is stored before Boot, so that it is there when the main scene opens and decides
  // whether to give the notice.
  void BootWith(const std::string& userData) {
    StartWithProgress(userData);
    Boot(1);
  }
  bool ToldSetAside() {
    auto& toast = *hub().toastScript;
    // Both halves are needed, because a hidden toast keeps its last text and the text alone would
    // not show that it is on screen.
    return toast.object().activeSelf() && toast.uiMessage->text == MainSceneScript::kProgressSetAsideMessage;
  }
};

TEST_F(ProgressNoticeTest, TheMainSceneTellsOnceThatProgressWasSetAside) {
  BootWith("{broken");
  EXPECT_TRUE(ToldSetAside());
  // The wording is spelled out here as well as compared with the constant above, so a change to
  // the constant is noticed.
  EXPECT_EQ(hub().toastScript->uiMessage->text,
            "Your saved progress could not be read; it was kept aside and a new game started.");
  EXPECT_FALSE(DataManager::i()->TakeProgressSetAsideNotice()) << "taken, so a later main scene tells nothing";
  Wait(ToastPopupScript::kShowSeconds + 0.1f);
  EXPECT_FALSE(hub().toastScript->object().activeSelf()) << "and it goes like any toast";
}

// Too large to be kept twice in the preferences file: kept in a file the player is told of.
std::string LargeUnreadableProgress() { return R"({"note":")" + std::string(std::size_t{9} << 20, 'x') + R"("} x)"; }

TEST_F(ProgressNoticeTest, ProgressKeptInAFileOfItsOwnIsToldByName) {
  // The text holds 9 << 20, or 9,437,184, filler characters in a well-formed object; the stray x
  // after the closing brace is what makes it unreadable.
  BootWith(LargeUnreadableProgress());
  const std::string file = DataManager::i()->lastKeptFile();
  // rfind from position 0 can match only at the start, so 0 means the name begins with the prefix.
  // It is an ASSERT because with an empty name the exists check below would find the data folder
  // itself and pass.
  ASSERT_EQ(file.rfind("progress-kept-", 0), 0u) << "expected a kept file, got \"" << file << "\"";
  EXPECT_TRUE(std::filesystem::exists(data_.path() / file));
  EXPECT_TRUE(hub().toastScript->object().activeSelf());
  EXPECT_EQ(hub().toastScript->uiMessage->text,
            "Your saved progress could not be read. It was kept in " + file + " in the game's data folder.");
}

TEST_F(ProgressNoticeTest, ProgressThatCanBeKeptNowhereIsToldAndNothingIsSaved) {
  // BootWith cannot be used here: the writer has to be replaced after the engine starts and before
  // the main scene opens.
  StartWithProgress(LargeUnreadableProgress());
  const std::string onDisk = testing_support::ReadAll(data_.path() / "prefs.json");
  engine_->prefs().SetFileWriter(
      [](const std::filesystem::path& file, std::string_view) -> std::optional<engine::FileWriteError> {
        return engine::FileWriteError{ENOSPC, "cannot write " + file.string(), "no space left on device"};
      });
  Boot(1);
  EXPECT_EQ(hub().toastScript->uiMessage->text,
            "Your saved progress could not be read or copied. It is left as it was, and this game will not be saved.");
  // Gives a toast about failed saving time to replace the notice, if one were raised.
  Frames(2);
  EXPECT_EQ(hub().toastScript->uiMessage->text,
            "Your saved progress could not be read or copied. It is left as it was, and this game will not be saved.")
      << "expected no second toast about saving";
  // The failing writer is removed before the engine ends, since the end writes what is pending.
  // The file must then be unchanged because nothing was pending, not because the write failed.
  engine_->prefs().SetFileWriter({});
  engine_.reset();
  // Compared inside EXPECT_TRUE so that a failure does not print two texts of over nine million
  // characters.
  EXPECT_TRUE(testing_support::ReadAll(data_.path() / "prefs.json") == onDisk) << "expected the file left as it was";
}

// Every notice the game gives shows whole: a longer one grows the toast upward, never past its
// place above the banner, instead of ending in an ellipsis.
TEST_F(MainSceneTest, EveryToastShowsItsWholeMessageAboveTheBanner) {
  Boot(1);
  auto& toast = *hub().toastScript;
  // The size and place before any message is set; every later toast is measured against this.
  const engine::RectF built = toast.object().WorldRect();
  for (const std::string& message : {
           std::string("Saved to your photo gallery."),
           std::string(MainSceneScript::kProgressSetAsideMessage),
           std::string(
               "Your saved progress could not be read. It was kept in progress-kept-2027-01-05T01-57-16-12.json "
               "in the game's data folder."),
           std::string("Your saved progress could not be read or copied. It is left as it was, and this game will not "
                       "be saved."),
           std::string("Currently, there are no ads available. Please try again later."),
       }) {
    hub().ShowToast(message);
    const engine::Label& label = *toast.uiMessage;
    const engine::RectF box = label.object().WorldRect();
    // The text is measured with the label's own size and weight, so the check follows the label if
    // its look changes.
    const engine::TextStyle style{label.fontSize, label.color, label.align, label.bold};
    EXPECT_FALSE(platform_->canvas().TextIsCut(message, box, style))
        << "expected \"" << message << "\" whole in its " << box.w << " x " << box.h << " box";
    const engine::RectF now = toast.object().WorldRect();
    // y + h is the bottom edge, so a toast that grows by 30 has to start 30 higher.
    EXPECT_FLOAT_EQ(now.y + now.h, built.y + built.h) << "expected the toast's bottom edge to stay put";
    EXPECT_LE(box.y + box.h, now.y + now.h) << "expected the text inside the toast";
  }
  hub().ShowToast("Saved to your photo gallery.");
  EXPECT_FLOAT_EQ(toast.object().WorldRect().h, built.h) << "expected a short message to shrink it back";
}

TEST_F(ProgressNoticeTest, ProgressThatIsReadInWholeOrInPartTellsNothing) {
  // The first text is empty but well formed; the second has a fraction, 1.5, stored for stage 1.
  // Neither counts as progress set aside.
  for (const char* text : {R"({"clearStageDataSet":{},"illustDataSet":[]})", R"({"clearStageDataSet":{"1":1.5}})"}) {
    SCOPED_TRACE(text);
    BootWith(text);
    EXPECT_FALSE(hub().toastScript->object().activeSelf());
    // Ends the engine so that the next text gets a fresh boot. The test framework calls TearDown
    // once more after the body, so it has to bear being run repeatedly.
    TearDown();
  }
}

}  // namespace

namespace {

class NoAdsTest : public MainSceneTest {
 protected:
  // Set before Boot starts the engine, so the ads run with no ad to offer.
  void SetUp() override { adsSettings_ = "fill=0,latency=0.5"; }
};

TEST_F(NoAdsTest, ARewardedRequestWithNoAdReadyShowsTheToastAtOnce) {
  Boot(1);
  // Four times the 0.5 s latency, so the lack of an ad is not just a request made too early.
  Wait(2);
  bool rewarded = false;
  ADXManager::i()->ShowRewardedAd([&] { rewarded = true; },
                                  [] { MainSceneScript::i()->ShowToast(ADXManager::kNoAdsMessage); });
  auto& toast = *hub().toastScript;
  EXPECT_TRUE(toast.object().activeSelf()) << "the toast shows before the request returns";
  EXPECT_EQ(toast.uiMessage->text, "Currently, there are no ads available. Please try again later.");
  // Long enough for the toast to close, and for a reward that came late to be noticed.
  Wait(3);
  EXPECT_FALSE(rewarded);
  EXPECT_FALSE(toast.object().activeSelf());
}

}  // namespace
