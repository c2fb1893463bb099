#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/GameProcess.h"
#include "support/TempDir.h"

// The coach as a player meets it: a first run from the title shows the preview's line over
// stage 1; the game run again on the same data folder does not.
namespace {

using testing_support::GameProcess;
using testing_support::IsShown;

TEST(CoachScriptTest, AFirstRunShowsThePreviewsLineAndASecondRunDoesNot) {
  testing_support::TempDir data;
  const char* tip = "Canvas/Ingame/Coach/Tip";
  {
    GameProcess game({"--seed", "3", "--data-dir", data.path().string()});
    ASSERT_TRUE(testing_support::TapTitle(game));
    game.Send("wait 1");
    ASSERT_TRUE(IsShown(game, "Canvas/Ingame")) << "expected a first run to deal stage 1";
    EXPECT_TRUE(IsShown(game, tip)) << "expected the coach's line over the preview";
    EXPECT_EQ(testing_support::LabelText(game, std::string(tip) + "/Text"), "Remember where the pairs are");
    const auto prefs = game.Send("prefs")["prefs"];
    EXPECT_EQ(prefs.value("CoachPreviewSeen", 0), 1) << "expected the line kept as seen in the preferences";
    game.Send("quit");
    EXPECT_EQ(game.Finish(), 0) << game.errors();
  }
  GameProcess game({"--seed", "3", "--data-dir", data.path().string()});
  ASSERT_TRUE(testing_support::TapTitle(game));
  game.Send("wait 1");
  ASSERT_TRUE(IsShown(game, "Canvas/Ingame")) << "expected stage 1 again, still not cleared";
  EXPECT_FALSE(IsShown(game, tip)) << "expected no coach line on the second run";
  game.Send("quit");
  EXPECT_EQ(game.Finish(), 0) << game.errors();
}

}  // namespace
