// The table writer changes the level and time cells of the Stage table and nothing else, in
// whatever layout the file is written.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "simplayer/Balance.h"
#include "simplayer/StageTable.h"

namespace {

using namespace simplayer;

// The same path is handed to the reader and the writer as the table's name.
const std::string kTable = std::string(VEYRIN_SOURCE_DIR) + "/assets/BaseTable.json";

TEST(StageTableTest, WritingChangesOnlyTheLevelAndTimeCells) {
  const std::string text = ReadTextFile(kTable);
  std::vector<StageRow> rows = ReadStages(text, kTable);
  // An ASSERT, because rows[0] and rows.back() are undefined on an empty vector. Three rows also
  // leave at least one untouched between the edited first and last.
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(WriteLevelAndTime(text, rows, kTable), text) << "the same values leave the file byte for byte";
  rows[0].level = 5;
  rows[0].time = 123;
  rows.back().time = 7;
  const std::string written = WriteLevelAndTime(text, rows, kTable);

  // ordered_json keeps the keys in file order. Plain json would sort them by name, and the lookup
  // by column number below would hit the wrong columns.
  const auto before = nlohmann::ordered_json::parse(text);
  const auto after = nlohmann::ordered_json::parse(written);
  auto expected = before;
  auto& stage = expected["jsonObject"]["Stage"];
  auto column = [&](std::size_t n) -> nlohmann::ordered_json& { return std::next(stage.begin(), long(n)).value(); };
  // Counted from zero, column 4 holds the level and column 8 the time. Cells are JSON strings, so
  // the expected values are quoted too.
  column(4)[0] = "5";
  column(8)[0] = "123";
  column(8)[rows.size() - 1] = "7";
  EXPECT_EQ(after, expected);
  // The layout too: the same lines, only those with the two columns changed.
  auto lines = [](const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t start = 0, end; start < s.size(); start = end + 1) {
      end = s.find('\n', start);
      // A last line without a newline ends at the text's end: "a\nb" gives "a" and "b", then start
      // becomes 4 and the loop stops.
      if (end == std::string::npos) end = s.size();
      out.push_back(s.substr(start, end - start));
    }
    return out;
  };
  const auto oldLines = lines(text), newLines = lines(written);
  // Must stop the test here, since the loop indexes newLines by the count of oldLines.
  ASSERT_EQ(oldLines.size(), newLines.size());
  for (std::size_t i = 0; i < oldLines.size(); ++i)
    if (oldLines[i] != newLines[i]) {
      EXPECT_TRUE(newLines[i].find("\"level:int\"") != std::string::npos ||
                  newLines[i].find("\"time:int\"") != std::string::npos)
          << "line " << i + 1 << " changed: " << newLines[i];
    }
  EXPECT_EQ(ReadStages(written, kTable)[0].level, 5);
}

TEST(StageTableTest, ColumnsAreFoundByPlaceInAnyLayout) {
  // Headers renamed and spaced, cells on lines of their own, padded numbers: as the game reads it.
  const std::string text = R"({"jsonObject": {"Other": {"x:int": ["1"]}, "Stage": {
    "id:int": ["1", "2"], "group:int": ["1", "1"], "a:int": ["0", "0"], "b:int": ["0", "0"],
    "Level : Int": [
      "1",
      " 2 "
    ],
    "c:list<int>": ["[1, 2]", "[]"], "d:list<int>": ["[]", "[]"], "e:int": ["1", "1"],
    "limit:int": ["40", "50"], "look:int": ["3", "4"], "prev:int": ["0", "1"]}}})";
  // By position "Level : Int" is column 4, "limit:int" column 8 and "look:int" column 9.
  std::vector<StageRow> rows = ReadStages(text, "t.json");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].level, 2);
  EXPECT_EQ(rows[1].time, 50);
  EXPECT_EQ(rows[1].lookTime, 4);
  rows[1].level = 4;
  rows[0].time = 35;
  std::string expected = text;
  // The five characters are both quotes, both spaces and the digit: a changed cell loses its
  // padding, while everything around it stays.
  expected.replace(expected.find("\" 2 \""), 5, "\"4\"");
  expected.replace(expected.find("\"40\""), 4, "\"35\"");
  EXPECT_EQ(WriteLevelAndTime(text, rows, "t.json"), expected);
}

TEST(StageTableTest, AFaultyTableIsReportedWithItsFileAndFault) {
  // In the last case f, g and h are short as well, yet the fault must name time:int.
  const struct {
    const char* text;
    const char* fault;
  } cases[] = {
      {"{", "not JSON"},
      {R"({"jsonObject": {}})", "no jsonObject.Stage"},
      {R"({"jsonObject": {"Stage": {"id:int": ["1"]}}})", "has 1 columns"},
      {R"({"jsonObject": {"Stage": {"id:int": ["1"], "a:int": ["1"], "b:int": ["1"], "c:int": ["1"],
          "level:int": ["forty"], "f:int": ["1"], "g:int": ["1"], "h:int": ["1"], "time:int": ["1"],
          "look:int": ["1"]}}})",
       "level:int row 0 is \"forty\""},
      {R"({"jsonObject": {"Stage": {"id:int": ["1", "2"], "a:int": ["1", "1"], "b:int": ["1", "1"],
          "c:int": ["1", "1"], "level:int": ["1", "1"], "f:int": ["1"], "g:int": ["1"], "h:int": ["1"],
          "time:int": ["1"], "look:int": ["1", "1"]}}})",
       "time:int has 1 rows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    try {
      ReadStages(c.text, "bad.json");
      // Reached only when nothing was thrown. An exception of another type leaves the test body,
      // so the later cases do not run.
      ADD_FAILURE() << "expected a fault";
    } catch (const TableFileError& e) {
      EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
    }
  }
}

TEST(BalanceTest, BoardsRiseThroughEachChapterAndLimitsMeetTheirShare) {
  std::vector<StageRow> rows;
  const int chapters[] = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3};
  for (int i = 0; i < 14; ++i) rows.push_back({i + 1, chapters[i], 1, 30, 3});
  // The values fit 1 + 4 * i / (n - 1), rounded: the second of eight stages gets 1.57, so 2. A
  // chapter of one stage has no span to divide and gets the middle, 3.
  EXPECT_EQ(LevelsRisingInChapters(rows), (std::vector<int>{1, 2, 3, 4, 5, 1, 2, 2, 3, 3, 4, 4, 5, 3}));

  std::vector<PlayResult> plays;
  // The ten plays take 1.5, 2.5 and so on up to 10.5 seconds.
  for (int s = 1; s <= 10; ++s) plays.push_back({true, s + 0.5, 5});
  EXPECT_EQ(TimeForRate(plays, 0.5), 6) << "five of ten need 5.5 s or less";
  EXPECT_EQ(TimeForRate(plays, 0.52), 6) << "half is nearer 52 % than six in ten";
  EXPECT_EQ(TimeForRate(plays, 0.95), 11) << "of two as near, the longer limit";
  plays[9].cleared = false;  // never cleared: no limit reaches it
  // The failed play still counts among the ten, so 0.9 is the ninth play's 9.5 s, rounded up.
  // Counted out of nine, the eighth would be nearest and give 9.
  EXPECT_EQ(TimeForRate(plays, 0.9), 10);
  const std::vector<double> rates = TargetRates(5, 0.98, 0.66);
  EXPECT_DOUBLE_EQ(rates.front(), 0.98);
  EXPECT_DOUBLE_EQ(rates.back(), 0.66);
  // Five rates have four equal steps of 0.08, so the middle one is 0.98 - 0.16.
  EXPECT_NEAR(rates[2], 0.82, 1e-12);
}

}  // namespace
