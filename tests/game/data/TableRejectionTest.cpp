/*
 * Checks how tables behave when their JSON resource holds bad cells, lacks rows or columns, or is
 * absent altogether. A test writes a document into the fixture's asset folder, triggers a read
 * through Load or Get, then compares the log, the stored rejections and the exception text. Table
 * state is static and outlives a single load, so looped cases reset it before writing their own
 * document. A cell of the wrong type is logged and remembered without a throw, while a structural
 * fault raises TableLoadError.
 */
#include <optional>
#include <string>
#include <vector>

#include "TableTestSupport.h"
#include "engine/core/Log.h"
#include "support/LogCapture.h"

namespace {

using namespace tabletest;
using BaseTable::MissingRecordError;
using BaseTable::RejectedCell;
using BaseTable::Shop;
using BaseTable::Stage;
using BaseTable::TableLoadError;

using testing_support::LogCapture;

// Flattens a rejection to one line, for example `Stage 8 time:int 1 "forty"`: table, column,
// header, row, then the quoted text. Whole lists can then be compared at once.
std::string CellText(const RejectedCell& cell) {
  return cell.where.table + " " + std::to_string(cell.where.column) + " " + cell.where.header + " " +
         std::to_string(cell.where.row) + " \"" + cell.text + "\"";
}

std::vector<std::string> RejectionsText(const std::vector<RejectedCell>& cells) {
  std::vector<std::string> texts;
  for (const RejectedCell& cell : cells) texts.push_back(CellText(cell));
  return texts;
}

// Turns a lookup into comparable text. "<found>" means Get did not throw, so an unexpected hit
// shows up as a plain mismatch.
template <class Record>
std::string MissingMessage(std::int32_t id, std::string_view neededBy = {}) {
  try {
    Record::Get(id, neededBy);
  } catch (const MissingRecordError& e) {
    return e.what();
  }
  return "<found>";
}

struct RejectedCase {
  const char* what;
  const char* table;
  const char* header;
  Json cell;  // as written in the resource
  // Counted from zero, as the row is: time:int is entry 8 of the Stage sheet.
  int column;
  const char* logged;    // the log line
  const char* whyEmpty;  // the end of the missing-record message
};

// The bad cell is put in row 1 in each case, and both messages must name that row. The fraction is
// a JSON number rather than a string, and is still quoted as "12.0".
const RejectedCase kRejected[] = {
    {"a word in an int column", "Stage", "time:int", "forty", 8,
     "BaseTable: table \"Stage\", column 8 \"time:int\", row 1: expected a 32-bit integer, got \"forty\"; the table is "
     "left empty",
     "it is empty because row 1 of column 8 \"time:int\" holds \"forty\", not a 32-bit integer"},
    {"a fraction in an int column", "Stage", "lookTime:int", 12.0, 9,
     "BaseTable: table \"Stage\", column 9 \"lookTime:int\", row 1: expected a 32-bit integer, got \"12.0\"; the table "
     "is left empty",
     "it is empty because row 1 of column 9 \"lookTime:int\" holds \"12.0\", not a 32-bit integer"},
    {"a list without its bracket", "Stage", "scores:list<int>", "[100,200", 5,
     "BaseTable: table \"Stage\", column 5 \"scores:list<int>\", row 1: expected a bracketed list of integers such as "
     "[1, 2] or [], got \"[100,200\"; the table is left empty",
     "it is empty because row 1 of column 5 \"scores:list<int>\" holds \"[100,200\", not a bracketed list of integers "
     "such as [1, 2] or []"},
    {"an empty bool", "Shop", "isIap:bool", "", 4,
     "BaseTable: table \"Shop\", column 4 \"isIap:bool\", row 1: expected true or false, got \"\"; the table is left "
     "empty",
     "it is empty because row 1 of column 4 \"isIap:bool\" holds \"\", not true or false"},
};

TEST_F(BaseTableLoadTest, RejectedCellsAreLoggedRememberedAndNamedWhenARecordIsMissing) {
  for (const RejectedCase& c : kRejected) {
    SCOPED_TRACE(c.what);
    ResetAllTables();
    Json doc = MinimalDocument();
    // The minimal Shop sheet has one row, so index 1 would lengthen a single column instead of
    // replacing a cell. Two ids make row 1 exist.
    doc["Shop"] = ToJson(MinimalSheet<Shop>({1, 2}));
    doc[c.table][c.header][1] = c.cell;
    WriteTables(doc);

    LogCapture log;
    Stage::Load();
    Shop::Load();
    // Both tables are loaded but one line is expected, so the table without the bad cell must load
    // silently.
    EXPECT_EQ(log.errors(), std::vector<std::string>{c.logged});

    const bool stage = std::string(c.table) == "Stage";
    const auto& rejected = stage ? Stage::Rejections() : Shop::Rejections();
    ASSERT_EQ(rejected.size(), 1u);
    EXPECT_EQ(rejected[0].where.column, c.column);
    EXPECT_EQ(rejected[0].where.header, c.header);
    EXPECT_EQ(rejected[0].where.row, 1);
    EXPECT_TRUE(stage ? Stage::IsLoaded() && Stage::GetList().empty() : Shop::IsLoaded() && Shop::GetList().empty())
        << "the loading rule stays: loaded, and empty";

    // Id 1 sits in row 0, which is well formed. The lookup still misses because one rejected cell
    // in row 1 empties the whole table.
    const std::string message = stage ? MissingMessage<Stage>(1) : MissingMessage<Shop>(1);
    EXPECT_EQ(message, "table \"" + std::string(c.table) + "\" has no record with id 1: " + c.whyEmpty);
    // The caller must get the table's own explanation, not the bare text of a std::map::at
    // failure.
    EXPECT_EQ(message.find("map::at"), std::string::npos);
  }
}

TEST_F(BaseTableLoadTest, EveryRejectedCellOfASheetIsNamedAndNothingAfterTheFirstThrows) {
  Sheet sheet = MinimalSheet<Stage>({1, 2, 3});
  sheet[8].second[1] = "forty";
  sheet[4].second[2] = "high";
  sheet[5].second[2] = "[1,,2]";  // a structural fault, but the rows are already dropped
  sheet[0].second[2] = "1";       // so is the duplicate id
  Json doc = MinimalDocument();
  doc["Stage"] = ToJson(sheet);
  WriteTables(doc);

  LogCapture log;
  EXPECT_NO_THROW(Stage::Load());
  // Row 1 is reported before row 2 although its column lies further right, so the expected order
  // is by row and not by column.
  EXPECT_EQ(RejectionsText(Stage::Rejections()),
            (std::vector<std::string>{"Stage 8 time:int 1 \"forty\"", "Stage 4 level:int 2 \"high\""}));
  EXPECT_EQ(log.errors().size(), 2u);
  EXPECT_TRUE(Stage::IsLoaded());
  EXPECT_TRUE(Stage::GetList().empty());
  // The condition quotes the first rejection and counts the others: two rejected cells give "1
  // more".
  EXPECT_EQ(
      Stage::Condition(),
      "is empty because row 1 of column 8 \"time:int\" holds \"forty\", not a 32-bit integer (and 1 more rejected "
      "cell)");
}

TEST_F(BaseTableLoadTest, ARunawayRejectedCellIsShownByItsStartAndLength) {
  Sheet sheet = MinimalSheet<Stage>({1, 2});
  // 5000 digits and the final x give the 5001 bytes reported. The x itself falls in the part that
  // is cut.
  sheet[8].second[1] = std::string(5000, '7') + "x";
  Json doc = MinimalDocument();
  doc["Stage"] = ToJson(sheet);
  WriteTables(doc);

  LogCapture log;
  EXPECT_NO_THROW(Stage::Load());
  ASSERT_EQ(log.errors().size(), 1u);
  const std::string& message = log.errors().front();
  EXPECT_LT(message.size(), 300u) << "expected a short message, got " << message.size() << " bytes";
  // The excerpt is 77 digits plus the ellipsis, which takes three bytes in UTF-8, so 80 bytes
  // stand between the quotes.
  EXPECT_NE(message.find("\"" + std::string(77, '7') + "…\" (5001 bytes)"), std::string::npos) << message;
  EXPECT_LT(Stage::Condition().size(), 300u) << Stage::Condition();
}

// Walks one table through a good load, a rejected reload, a load that installs nothing and a good
// reload. Each step relies on the state left by the one before, so the order matters.
TEST_F(BaseTableLoadTest, RejectionsAreThoseOfTheLastInstallingLoad) {
  WriteTables(MinimalDocument());
  Stage::Load();
  Json bad = MinimalDocument();
  bad["Stage"]["time:int"][0] = "soon";
  WriteTables(bad);
  {
    LogCapture log;
    // The table is already loaded, so true is passed to read the changed resource. Unlike a first
    // load, a rejected reload leaves the three earlier records in place.
    Stage::Load(true);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("; the table keeps its previous records"), std::string::npos) << log.errors()[0];
  }
  EXPECT_EQ(Stage::GetList().size(), 3u);
  EXPECT_EQ(Stage::Condition(),
            "kept its previous records because row 0 of column 8 \"time:int\" holds \"soon\", not a 32-bit integer");
  EXPECT_EQ(MissingMessage<Stage>(9), "table \"Stage\" has no record with id 9")
      << "a table with records does not explain a missing one";

  // This sheet has no bad cell. Had it been installed, the rejection from the reload would be gone
  // and the count would be 0.
  Stage::CommonLoad(Json{{"Stage", ToJson(MinimalSheet<Stage>({5}))}}, false);
  EXPECT_EQ(Stage::Rejections().size(), 1u) << "a load that installs nothing leaves the reason as it was";

  WriteTables(MinimalDocument());
  Stage::Load(true);
  EXPECT_TRUE(Stage::Rejections().empty());
  EXPECT_EQ(Stage::Condition(), "has 3 records");
}

struct LookupCase {
  const char* what;
  std::optional<Json> document;  // none: no resource
  std::int32_t id;
  const char* neededBy;
  const char* message;  // nullptr: found
};

TEST_F(BaseTableLoadTest, GetFindsTheRecordOrSaysWhyItIsMissing) {
  Json noRows = MinimalDocument();
  // Without ids the headers remain with empty cell lists, whereas the next document has no headers
  // at all. The two must give different reasons.
  noRows["Stage"] = ToJson(MinimalSheet<Stage>({}));
  Json noColumns = MinimalDocument();
  noColumns["Stage"] = Json::object();
  const LookupCase cases[] = {
      {"a present id", MinimalDocument(), 2, "", nullptr},
      {"an absent id", MinimalDocument(), 9, "stage 4", "table \"Stage\" has no record with id 9 (needed by stage 4)"},
      {"a sheet without rows", noRows, 1, "a first run",
       "table \"Stage\" has no record with id 1 (needed by a first run): it is empty because its sheet has no rows"},
      {"a sheet without columns", noColumns, 1, "",
       "table \"Stage\" has no record with id 1: it is empty because its sheet has no columns"},
      {"no resource", std::nullopt, 1, "",
       "table \"Stage\" has no record with id 1: it is not loaded because the resource \"BaseTable\" is not in the "
       "asset folder"},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetAllTables();
    // The file of the previous case is still in the folder, and the case without a document would
    // otherwise read it.
    RemoveResource();
    if (c.document) WriteTables(*c.document);
    if (!c.message) {
      // No Load comes before this, so Get itself has to read the resource after the reset.
      EXPECT_EQ(Stage::Get(c.id, c.neededBy)->id, c.id);
      continue;
    }
    EXPECT_EQ(MissingMessage<Stage>(c.id, c.neededBy), c.message);
  }
}

TEST_F(BaseTableLoadTest, GetOnATableWithAStructuralFaultRaisesTheLoadsOwnError) {
  Json doc = MinimalDocument();
  // A null cell counts as a structural fault, not as a rejected value, so the lookup throws
  // TableLoadError instead of reporting a missing record.
  doc["Stage"]["time:int"][0] = nullptr;
  WriteTables(doc);
  EXPECT_THROW(Stage::Get(1), TableLoadError);
  EXPECT_TRUE(Stage::LoadFailed());
  EXPECT_FALSE(Stage::IsLoaded());
  EXPECT_EQ(Stage::Condition(), "is not loaded because the resource \"BaseTable\" could not be read as this table");

  WriteTables(MinimalDocument());
  // A failed load must not stick: with no reset or explicit Load in between, Get reads again and
  // clears the failure flag.
  EXPECT_EQ(Stage::Get(1)->id, 1) << "the next lookup reads the mended resource";
  EXPECT_FALSE(Stage::LoadFailed());
}

}  // namespace
