#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/RunGame.h"
#include "support/TestEngine.h"

namespace {

// The seven sheets with one row each; `stage` replaces the Stage sheet's text.
std::string Tables(const std::string& stage) {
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
  noColon.replace(noColon.find("level:int"), 9, "level int");
  std::string badType = kGoodStage;
  badType.replace(badType.find("time:int"), 8, "time:Enum<Speed>");
  const std::string duplicate =
      R"(,"Stage":{"id:int":["1","1"],"groupId:int":["1","1"],"illustId:int":["101","101"],"number:int":["1","2"],
         "level:int":["1","1"],"scores:list<int>":["[]","[]"],"rewards:list<int>":["[]","[]"],
         "cardGroupId:int":["1","1"],"time:int":["40","40"],"lookTime:int":["3","3"],"prevStageId:int":["0","0"]})";
  std::string shortColumn = kGoodStage;
  shortColumn.replace(shortColumn.find(R"("id:int":["1"])"), 14, R"("id:int":["1","2"])");
  std::string badList = kGoodStage;
  badList.replace(badList.find(R"("scores:list<int>":["[]"])"), 25, R"("scores:list<int>":["[1,,2]"])");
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
    std::filesystem::create_directory_symlink(std::filesystem::path(VEYRIN_TEST_ASSET_DIR) / "Fonts",
                                              dir.path() / "assets" / "Fonts");
    auto run = testing_support::RunHeadless(
        "frames 1\n", {"--assets", (dir.path() / "assets").string(), "--data-dir", (dir.path() / "data").string()});
    EXPECT_NE(run.exitCode, 0) << c.what << ": the game must not start";
    EXPECT_EQ(run.exitCode, 1) << c.what << ": expected a clean error exit, got " << run.exitCode << "\n" << run.stderrText;
    EXPECT_NE(run.stderrText.find("BaseTable"), std::string::npos) << c.what << ": " << run.stderrText;
    EXPECT_NE(run.stderrText.find(c.mustName), std::string::npos)
        << c.what << ": expected the message to name \"" << c.mustName << "\", got: " << run.stderrText;
  }
}

}  // namespace
