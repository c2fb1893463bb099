/*
 * Checks what stands between launch and the title screen for different cultures: a consent prompt
 * that waits for an answer, and a notice that passes by itself after three seconds. Each game is
 * started with a chosen culture on a temporary data folder, moved on with waits, and asked which
 * screens are active.
 */
#include <gtest/gtest.h>

#include "support/GameProcess.h"
#include "support/RunGame.h"
#include "support/TestEngine.h"

namespace {

using testing_support::GameProcess;
using testing_support::TapTitle;

// The "ok" flag is tested first, so an object that is not there counts as not loaded and its
// absent tree is never read. Using activeInHierarchy means that an object under a hidden parent
// does not count either.
bool Loaded(GameProcess& game, const std::string& path) {
  auto answer = game.Send("dump " + path);
  return answer.value("ok", false) && answer["tree"]["activeInHierarchy"].get<bool>();
}

TEST(StartUpTest, WhereConsentIsAskedTheGameWaitsForTheAnswerAndRemembersIt) {
  testing_support::TempDir data;
  {
    GameProcess game({"--culture", "de-DE", "--data-dir", data.path().string()});
    game.Send("wait 3");
    EXPECT_FALSE(Loaded(game, "Canvas/Ingame")) << "the start-up waits for the player's answer";
    EXPECT_FALSE(Loaded(game, "Canvas/Start")) << "nor does the title come before it";
    auto tap = game.Send("tap AdConsent/Panel/Accept");
    EXPECT_EQ(tap["hit"], "AdConsent/Panel/Accept");
    ASSERT_TRUE(TapTitle(game));
    game.Send("wait 1");
    EXPECT_TRUE(Loaded(game, "Canvas/Ingame"));
    EXPECT_EQ(game.Send("prefs")["prefs"]["ads.consent"], "granted");
    game.Send("quit");
    EXPECT_EQ(game.Finish(), 0) << game.errors();
  }
  // Uses the same folder once the first game has ended, so the only trace of the answer is what
  // was stored there.
  GameProcess again({"--culture", "de-DE", "--data-dir", data.path().string()});
  again.Send("wait 0.5");
  EXPECT_TRUE(Loaded(again, "Canvas/Start")) << "an answered prompt is not shown again";
  again.Send("quit");
  EXPECT_EQ(again.Finish(), 0) << again.errors();
}

TEST(StartUpTest, TheKoreanNoticeStaysForThreeSecondsBeforeTheGameGoesOn) {
  testing_support::TempDir data;
  GameProcess game({"--culture", "KO-kr", "--data-dir", data.path().string()});
  game.Send("wait 1");
  EXPECT_TRUE(Loaded(game, "Canvas/Notice")) << "the culture test ignores letter case";
  // Brings the total to 2.9 s, just short of the notice's 3 s; the next wait takes it to 3.4 s.
  game.Send("wait 1.9");
  EXPECT_FALSE(Loaded(game, "Canvas/Start"));
  game.Send("wait 0.5");
  EXPECT_TRUE(Loaded(game, "Canvas/Start")) << "the title follows the notice's 3 s";
  game.Send("quit");
  EXPECT_EQ(game.Finish(), 0) << game.errors();
}

// Only Korean of Korea shows the notice, however the culture is written; Korean alone does not.
TEST(StartUpTest, TheKoreanNoticeShowsForKoreanOfKoreaAlone) {
  struct Case {
    const char* culture;
    bool notice;
  };
  // Every case gets its own folder, so nothing stored by one culture reaches the next.
  for (const Case c : {Case{"ko_KR", true}, Case{"ko", false}, Case{"KO", false}}) {
    testing_support::TempDir data;
    GameProcess game({"--culture", c.culture, "--data-dir", data.path().string()});
    // Well inside the notice's three seconds, so a notice that is due is still on screen.
    game.Send("wait 0.5");
    const bool shown = Loaded(game, "Canvas/Notice");
    EXPECT_EQ(shown, c.notice) << "--culture " << c.culture << ": expected the notice "
                               << (c.notice ? "shown" : "hidden") << ", got it " << (shown ? "shown" : "hidden");
    game.Send("quit");
    EXPECT_EQ(game.Finish(), 0) << game.errors();
  }
}

}  // namespace
