/*
 * Writes a stored progress text into prefs.json, starts a game on it and checks that the lobby
 * opens on the right chapter with the text unchanged. A table of cases pairs each text with the
 * chapter title it should lead to, and each case runs in its own process and folder.
 */
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/GameProcess.h"
#include "support/RunGame.h"
#include "support/TestEngine.h"

// The game started on progress stored by an older table (naming records since removed) or
// grown large: it reaches the lobby, and its stored text is as it was.
namespace {

using testing_support::GameProcess;
using testing_support::IsShown;
using testing_support::TapTitle;

// Builds the inside of a JSON object without its braces: a count of 2 gives "1":1,"2":1 and a
// count of 0 gives an empty string.
std::string ManyItems(int count) {
  std::string items;
  for (int id = 1; id <= count; ++id) items += (id > 1 ? ",\"" : "\"") + std::to_string(id) + "\":1";
  return items;
}

std::string HeaderTitle(GameProcess& game) { return testing_support::LabelText(game, "Canvas/Main/Header/Title"); }

TEST(StoredProgressStartTest, ProgressNamingRemovedRecordsOrHoldingManyEntriesOpensTheLobby) {
  struct Case {
    const char* name;
    std::string stored;
    const char* chapter;
  };
  // The title follows the highest cleared stage that still exists, at five stages to a chapter: 6
  // and 7 give chapter 2, 11 gives chapter 3, and 99 and 500 do not count.
  const Case cases[] = {
      {"a removed stage", R"({"clearStageDataSet":{"1":1,"2":1,"99":1},"illustDataSet":[101,102]})", "CHAPTER 1"},
      {"a removed stage, cleared last", R"({"clearStageDataSet":{"6":1,"7":1,"99":1}})", "CHAPTER 2"},
      {"a removed illustration and item",
       R"({"clearStageDataSet":{"11":1},"itemDataSet":{"77":3},"shopDataSet":{"55":1},"illustDataSet":[999]})",
       "CHAPTER 3"},
      {"many item entries and a removed stage",
       R"({"clearStageDataSet":{"1":1,"500":1},"itemDataSet":{)" + ManyItems(200000) + "}}", "CHAPTER 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir data;
    std::ofstream(data.path() / "prefs.json") << nlohmann::json{{"user-data", c.stored}}.dump();
    GameProcess game({"--seed", "3", "--data-dir", data.path().string()});
    ASSERT_TRUE(TapTitle(game));
    game.Send("wait 2");
    EXPECT_TRUE(IsShown(game, "Canvas/Main")) << "expected the lobby";
    EXPECT_EQ(HeaderTitle(game), c.chapter);
    auto prefs = game.Send("prefs");
    // Comparing inside EXPECT_TRUE keeps the text, more than a million characters in the last
    // case, out of a failure message.
    EXPECT_TRUE(prefs["prefs"]["user-data"] == c.stored) << "the stored text is left as it was";
    EXPECT_FALSE(prefs["prefs"].contains("user-data.corrupt")) << "nothing is set aside";
    game.Send("quit");
    EXPECT_EQ(game.Finish(), 0) << game.errors();
    EXPECT_EQ(game.errors().find("no record"), std::string::npos) << game.errors();
  }
}

}  // namespace
