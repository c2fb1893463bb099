/*
 * Starts the game headless on damaged tables or assets and checks that it stops with exit code 1
 * and a message naming the fault. One group of cases feeds a tiny handwritten document broken in
 * its structure; the others take the shipped document, change a cell or an asset through
 * RunEdited, and mostly go through ExpectStopsNaming. The last two tests cover what must not stop
 * the game: a bad cell in a table it does not read, and stored progress it has to keep.
 */
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/TableTestSupport.h"
#include "support/RunGame.h"
#include "support/TestEngine.h"

namespace {

// The seven sheets with one row each; `stage` replaces the Stage sheet's text.
std::string Tables(const std::string& stage) {
  // Each key joins a column's name and type with a colon, and each array holds one cell per row,
  // always as a string. The Stage text brings its own leading comma, so an empty argument still
  // gives valid JSON, only without that sheet.
  return R"({"jsonObject":{
    "Card":{"id:int":["1"],"group:int":["1"],"filename:string":["card_a_01"]},
    "Chapter":{"id:int":["1"],"description:string":["d"],"thumbnailname:string":["chapter_01"],"name:string":["N"],
               "age:int":["20"],"comment:string":["c"],"prevStageId:int":["0"],"job:string":["j"]},
    "Gallery":{"id:int":["1"],"group:int":["1"],"illustId:int":["101"],"lockDescription:string":[""]},
    "Illust":{"id:int":["101"],"filename:string":["illust_101"]},
    "Item":{"id:int":["1"],"type:int":["0"],"name:string":["n"],"description:string":["d"],"filename:string":["f"]},
    "Shop":{"id:int":["1"],"type:int":["0"],"rewards:list<int>":["[]"],"price:int":["0"],"isIap:bool":["false"],
            "googleproductid:string":[""],"appleproductid:string":[""]})" +
         stage + "}}";
}

const std::string kGoodStage =
    R"(,"Stage":{"id:int":["1"],"groupId:int":["1"],"illustId:int":["101"],"number:int":["1"],"level:int":["1"],
       "scores:list<int>":["[]"],"rewards:list<int>":["[]"],"cardGroupId:int":["1"],"time:int":["40"],
       "lookTime:int":["3"],"prevStageId:int":["0"]})";

TEST(TableFaultTest, EveryStructuralFaultStopsTheGameWithAMessageNamingIt) {
  struct Case {
    const char* what;
    std::string text;
    std::string mustName;
  };
  std::string noColon = kGoodStage;
  // The count passed to replace must match the length of the text searched for, here 9. Should the
  // text no longer be found, replace throws instead of leaving the table whole.
  noColon.replace(noColon.find("level:int"), 9, "level int");
  std::string badType = kGoodStage;
  // The search is case-sensitive, so "lookTime:int" does not match and only the time column
  // changes.
  badType.replace(badType.find("time:int"), 8, "time:Enum<Speed>");
  // Every column has two cells, which leaves the repeated id as the only fault.
  const std::string duplicate =
      R"(,"Stage":{"id:int":["1","1"],"groupId:int":["1","1"],"illustId:int":["101","101"],"number:int":["1","2"],
         "level:int":["1","1"],"scores:list<int>":["[]","[]"],"rewards:list<int>":["[]","[]"],
         "cardGroupId:int":["1","1"],"time:int":["40","40"],"lookTime:int":["3","3"],"prevStageId:int":["0","0"]})";
  std::string shortColumn = kGoodStage;
  // Gives the id column two cells while the others keep one. The message is expected to name
  // groupId, the first column that is too short, and not id. The opening quote in the search text
  // keeps it from matching inside "groupId:int".
  shortColumn.replace(shortColumn.find(R"("id:int":["1"])"), 14, R"("id:int":["1","2"])");
  std::string badList = kGoodStage;
  // A list is written as text inside a single cell, so the document stays valid JSON and only the
  // reading of the cell can fail.
  badList.replace(badList.find(R"("scores:list<int>":["[]"])"), 25, R"("scores:list<int>":["[1,,2]"])");
  // The last member is a piece of text that the error output must contain; where it can, it is the
  // damaged text itself.
  const Case cases[] = {
      {"not JSON", "{\"jsonObject\":", "BaseTable"},
      {"no jsonObject", R"({"name":"x"})", "jsonObject"},
      {"a missing table", Tables(""), "Stage"},
      {"a header without a colon", Tables(noColon), "level int"},
      {"an unknown type", Tables(badType), "Enum<Speed>"},
      {"a duplicate id", Tables(duplicate), "Stage"},
      {"a short column", Tables(shortColumn), "groupId"},
      {"a bad list element", Tables(badList), "scores"},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    dir.Write("assets/BaseTable.json", c.text);
    // Beside the table, the asset folder holds only the fonts, so these cases have to stop the
    // game without any pictures in place.
    std::filesystem::create_directory_symlink(std::filesystem::path(VEYRIN_TEST_ASSET_DIR) / "Fonts",
                                              dir.path() / "assets" / "Fonts");
    auto run = testing_support::RunHeadless(
        "frames 1\n", {"--assets", (dir.path() / "assets").string(), "--data-dir", (dir.path() / "data").string()});
    EXPECT_NE(run.exitCode, 0) << c.what << ": the game must not start";
    // A crash would also give a code other than 0, so the exact value is what tells a reported
    // error from one.
    EXPECT_EQ(run.exitCode, 1) << c.what << ": expected a clean error exit, got " << run.exitCode << "\n"
                               << run.stderrText;
    EXPECT_NE(run.stderrText.find("BaseTable"), std::string::npos) << c.what << ": " << run.stderrText;
    EXPECT_NE(run.stderrText.find(c.mustName), std::string::npos)
        << c.what << ": expected the message to name \"" << c.mustName << "\", got: " << run.stderrText;
  }
}

// Plays a few frames on the built assets with the shipped tables changed by `edit`, and the
// asset folder by `editAssets`.
testing_support::GameRun RunEdited(const std::function<void(tabletest::Json&)>& edit,
                                   const std::function<void(const std::filesystem::path&)>& editAssets = {}) {
  // The folder lasts until the function returns, by which time the run is over and its result
  // holds the exit code and the output.
  testing_support::TempDir dir;
  tabletest::LinkBuiltAssets(dir.path() / "assets");
  if (editAssets) editAssets(dir.path() / "assets");
  tabletest::Json doc = tabletest::ShippedDocument();
  // The edit gets the object that holds the sheets, so a case addresses a cell as sheet, column
  // key, then row counted from 0.
  edit(doc["jsonObject"]);
  dir.Write("assets/BaseTable.json", doc.dump());
  return testing_support::RunHeadless(
      "frames 3\n", {"--assets", (dir.path() / "assets").string(), "--data-dir", (dir.path() / "data").string()});
}

// One way to damage the shipped data and what the message must then say. Every entry of mustName
// has to appear, in any order. An empty editAssets, the default, leaves the asset folder as it was
// linked.
struct StopCase {
  const char* what;
  std::function<void(tabletest::Json&)> edit;
  std::vector<std::string> mustName;
  std::function<void(const std::filesystem::path&)> editAssets = {};
};

void ExpectStopsNaming(const StopCase& c) {
  const auto run = RunEdited(c.edit, c.editAssets);
  EXPECT_EQ(run.exitCode, 1) << c.what << ": expected the game to stop\n" << run.stderrText;
  EXPECT_NE(run.stderrText.find("veyrin: stopped: "), std::string::npos) << c.what << ": " << run.stderrText;
  // "map::at" is the sort of text a standard library exception carries after a failed lookup. Its
  // absence shows that the message describes the fault itself.
  EXPECT_EQ(run.stderrText.find("map::at"), std::string::npos) << c.what << ": " << run.stderrText;
  for (const std::string& part : c.mustName)
    EXPECT_NE(run.stderrText.find(part), std::string::npos)
        << c.what << ": expected the message to name " << part << ", got: " << run.stderrText;
}

TEST(TableFaultTest, ARejectedCellInATableTheGameReadsStopsItAtStartUpNamingTheCell) {
  // The messages count rows and columns from 0, as the edits do: index 14 is reported as row 14,
  // and "time:int" is column 8 because "id:int" is column 0.
  const StopCase cases[] = {
      {"forty as a stage's time",
       [](tabletest::Json& t) { t["Stage"]["time:int"][14] = "forty"; },
       {"table \"Stage\" is empty because row 14 of column 8 \"time:int\" holds \"forty\""}},
      {"12.0 as a stage's look time",
       [](tabletest::Json& t) { t["Stage"]["lookTime:int"][3] = "12.0"; },
       {"table \"Stage\" is empty because row 3 of column 9 \"lookTime:int\" holds \"12.0\""}},
      {"an unclosed list",
       [](tabletest::Json& t) { t["Stage"]["scores:list<int>"][0] = "[100,200"; },
       {"table \"Stage\"", "row 0 of column 5 \"scores:list<int>\" holds \"[100,200\""}},
      {"a word as an illustration's id",
       [](tabletest::Json& t) { t["Illust"]["id:int"][2] = "x"; },
       {"table \"Illust\" is empty because row 2 of column 0 \"id:int\" holds \"x\""}},
  };
  for (const StopCase& c : cases) ExpectStopsNaming(c);
}

TEST(TableFaultTest, BrokenReferencesAndMissingPicturesStopTheGameAtStartUp) {
  // These messages name a record by its id and not by its row, so the edit at index 2 is reported
  // as Gallery 3, index 4 as Stage 5, and the first illustration as 101. The picture case expects
  // two file paths, so the message must not end at the first one missing.
  const StopCase cases[] = {
      {"a gallery entry without its illustration",
       [](tabletest::Json& t) { t["Gallery"]["illustId:int"][2] = "999"; },
       {"Gallery 3: illustId 999 names no Illust record"}},
      {"a stage in a missing chapter",
       [](tabletest::Json& t) { t["Stage"]["groupId:int"][4] = "99"; },
       {"Stage 5: groupId 99 names no Chapter record"}},
      {"a level without a board layout",
       [](tabletest::Json& t) { t["Stage"]["level:int"][1] = "9"; },
       {"Stage 2: level 9 names no board layout"}},
      {"an illustration without pictures",
       [](tabletest::Json& t) { t["Illust"]["filename:string"][0] = "illust_new"; },
       {"Illust 101: its picture \"Images/Illust/illust_new.png\"", "Images/Thumbnail/thumbnail_illust_new_lock.png"}},
  };
  for (const StopCase& c : cases) ExpectStopsNaming(c);
}

// The game stops at start-up, not at the deal that would fail or never end.
TEST(TableFaultTest, AValueThatWouldBreakADealStopsTheGameAtStartUp) {
  // Here too the number is the stage's id: index 0 is Stage 1 and index 5 is Stage 6. Both zeros
  // are well-formed integers, so only a check on the range can refuse them. The last case leaves
  // the tables alone and moves a sprite in the card atlas instead.
  const StopCase cases[] = {
      {"a stage without a preview",
       [](tabletest::Json& t) { t["Stage"]["lookTime:int"][0] = "0"; },
       {"Stage 1: lookTime 0 is too short"}},
      {"a stage without a time limit",
       [](tabletest::Json& t) { t["Stage"]["time:int"][5] = "0"; },
       {"Stage 6: time 0 is too short"}},
      {"a card face off its sheet",
       [](tabletest::Json&) {},
       {"the card atlas \"Images/Atlas/UICard.json\": sprite \"card_a_30\"", "lies outside the 1094 x 1212 sheet"},
       [](const std::filesystem::path& assets) { tabletest::PutSpriteOffSheet(assets, "card_a_30"); }},
  };
  for (const StopCase& c : cases) ExpectStopsNaming(c);
}

TEST(TableFaultTest, ARejectedCellInATableTheGameDoesNotReadIsReportedAndPlayGoesOn) {
  // An empty cell is not taken as false. It is reported with its place, column 4 and row 1 counted
  // from 0, yet the exit code stays 0, unlike for the Stage and Illust cells above.
  const auto run = RunEdited([](tabletest::Json& t) { t["Shop"]["isIap:bool"][1] = ""; });
  EXPECT_EQ(run.exitCode, 0) << run.stderrText;
  EXPECT_NE(run.stderrText.find("BaseTable: table \"Shop\", column 4 \"isIap:bool\", row 1: expected true or false, "
                                "got \"\""),
            std::string::npos)
      << run.stderrText;
}

// A table update may remove a stage the player cleared: the game plays on without it and
// keeps the clear in the stored text.
TEST(TableFaultTest, AProgressNamingAStageTheTableLacksPlaysOnAndKeepsTheEntry) {
  testing_support::TempDir dir;
  // The progress is a string inside the preferences, hence the escaped quotes; the comparison at
  // the end uses the same text without the escapes.
  dir.Write("data/prefs.json", R"({"user-data":"{\"clearStageDataSet\":{\"20\":1}}"})");
  const auto run =
      testing_support::RunHeadless("wait 5\nprefs\n", {"--data-dir", (dir.path() / "data").string(), "--stage", "1"});
  EXPECT_EQ(run.exitCode, 0) << run.stderrText;
  EXPECT_EQ(run.stderrText.find("no record"), std::string::npos) << run.stderrText;
  EXPECT_EQ(run.stderrText.find("map::at"), std::string::npos) << run.stderrText;
  // The script has two commands and each gives one answer, so the preferences are the second. The
  // count is asserted first because a run that stopped early would leave no answers[1] to read.
  ASSERT_EQ(run.answers.size(), 2u) << run.stderrText;
  EXPECT_EQ(run.answers[1]["prefs"]["user-data"], R"({"clearStageDataSet":{"20":1}})") << run.answers[1].dump();
}

}  // namespace
