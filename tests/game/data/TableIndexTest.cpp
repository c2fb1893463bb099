/*
 * Checks the index by id, the detection of repeated ids, the direct reading of text cells and the
 * grouping of stages by chapter. The method is mostly the same: write a small sheet as the
 * resource, load it, and compare the result with a plain walk of the list or with a second way of
 * reading. Stage's static table carries over between cases, so loads are forced, and a reset
 * follows where a case must start from an unloaded table.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "TableTestSupport.h"
#include "data/ChapterStages.h"

namespace {

using namespace tabletest;
using BaseTable::Stage;
using BaseTable::TableLoadError;

// A stage sheet of the given ids, stage i in chapter groups[i].
Sheet StageSheet(const std::vector<std::int32_t>& ids, const std::vector<std::int32_t>& groups = {}) {
  Sheet sheet = MinimalSheet<Stage>(ids);
  // Column 1 holds the chapter. Groups may be shorter than ids, and the remaining rows then keep
  // the minimal sheet's value, but not longer, as it would write past the column's cells.
  for (std::size_t i = 0; i < groups.size(); ++i) sheet[1].second[i] = std::to_string(groups[i]);
  return sheet;
}

// The row a walk of the list finds for `id`, as the tree the index replaced would.
Stage::Row Scan(std::int32_t id) {
  for (const auto& row : Stage::GetList())
    if (row->id == id) return row;
  return nullptr;
}

// The ids within a set are distinct, because a repeat would make the load throw before a lookup is
// tried.
const std::vector<std::pair<const char*, std::vector<std::int32_t>>> kIdSets = {
    {"one to five", {1, 2, 3, 4, 5}},
    {"out of order", {5, 3, 9, 1, 2}},
    {"gaps", {1, 2, 4, 7, 8, 20}},
    {"negative and zero", {0, -3, 2, -1}},
    {"sparse", {1, 1000000, -5, 40}},
    {"the ends of 32 bits", {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(), 0}},
    {"one row", {42}},
};

TEST_F(BaseTableLoadTest, LookupsByIdFindWhatAWalkOfTheTableFinds) {
  for (const auto& [name, ids] : kIdSets) {
    SCOPED_TRACE(name);
    WriteTables({{"Stage", ToJson(StageSheet(ids))}});
    Stage::Load(true);
    const auto& index = Stage::GetDictionary();
    ASSERT_EQ(index.size(), ids.size());
    // Probes each id and both its neighbours, so that misses are tried as well: the set with gaps
    // also asks for 0, 3, 5, 6, 9, 19 and 21. They are 64 bits wide because one above the largest
    // 32-bit id would overflow; the loop below skips what does not fit.
    std::set<std::int64_t> probes;
    for (std::int32_t id : ids)
      for (std::int64_t near : {std::int64_t{id} - 1, std::int64_t{id}, std::int64_t{id} + 1}) probes.insert(near);
    for (std::int64_t probe : probes) {
      if (probe < std::numeric_limits<std::int32_t>::min() || probe > std::numeric_limits<std::int32_t>::max())
        continue;
      const auto id = static_cast<std::int32_t>(probe);
      const Stage::Row expected = Scan(id);
      const auto found = index.find(id);
      // Compares the row handles, not just the ids: the index must lead to the very record the
      // list holds.
      EXPECT_EQ(found == index.end() ? nullptr : found->second, expected) << "id " << id;
      EXPECT_EQ(index.contains(id), expected != nullptr) << "id " << id;
      EXPECT_EQ(index.count(id), expected ? 1u : 0u) << "id " << id;
      if (expected)
        EXPECT_EQ(index.at(id), expected);
      else
        EXPECT_THROW(static_cast<void>(index.at(id)), std::out_of_range) << "id " << id;
    }
    std::vector<std::int32_t> walked;
    for (const auto& [id, row] : index) {
      walked.push_back(id);
      EXPECT_EQ(row->id, id);
    }
    std::vector<std::int32_t> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(walked, sorted) << "the index is walked in id order";
    std::vector<std::int32_t> listed;
    for (const auto& row : Stage::GetList()) listed.push_back(row->id);
    EXPECT_EQ(listed, ids) << "the list keeps the sheet's order";
  }
}

// The first repeat a reading row by row meets, whatever order the ids come in.
TEST_F(BaseTableLoadTest, ARepeatedIdIsTheFirstOneInSheetOrder) {
  // Here row is the repeat the error must name and firstRow the earlier row with the same id. In
  // 7, 8, 8, 7 the repeat of 8 in row 2 is met before that of 7 in row 3, so 2 and 1 are expected
  // although 7 appears first.
  struct Case {
    const char* name;
    std::vector<std::int32_t> ids;
    int row, firstRow;
  };
  const Case cases[] = {
      {"in order", {1, 2, 2, 3, 3}, 2, 1},
      {"out of order", {5, 3, 9, 3, 5}, 3, 1},
      {"the later pair's second row first", {7, 8, 8, 7}, 2, 1},
      {"three of one id", {4, 1, 4, 4}, 2, 0},
      {"far apart", {1000000, -7, 12, -7}, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTables({{"Stage", ToJson(StageSheet(c.ids))}});
    try {
      Stage::Load(true);
      ADD_FAILURE() << "expected a TableLoadError";
    } catch (const TableLoadError& e) {
      EXPECT_EQ(e.where().column, 0);
      EXPECT_EQ(e.where().row, c.row) << e.what();
      EXPECT_NE(std::string(e.what()).find("again (first in row " + std::to_string(c.firstRow) + ")"),
                std::string::npos)
          << e.what();
      EXPECT_NE(std::string(e.what()).find("BaseTable: table \"Stage\""), std::string::npos) << e.what();
    }
    EXPECT_FALSE(Stage::IsLoaded());
    ResetAllTables();
  }
}

// A repeat before a rejected cell is told; one after it is not, as the rows past a rejected
// cell are only read to name the other rejected cells.
TEST_F(BaseTableLoadTest, ARepeatedIdAfterARejectedCellIsNotTold) {
  // Rows 0 and 1 share id 1 and the bad cell comes later, in row 2, so the load throws.
  Sheet before = StageSheet({1, 1, 2});
  before[4].second[2] = "high";  // level of the third row
  WriteTables({{"Stage", ToJson(before)}});
  EXPECT_THROW(Stage::Load(true), TableLoadError);
  ResetAllTables();

  // Now the bad cell is in row 1 and the repeat of id 2 in row 2. The load returns without an
  // exception and records one rejection.
  Sheet after = StageSheet({1, 2, 2});
  after[4].second[1] = "high";
  WriteTables({{"Stage", ToJson(after)}});
  EXPECT_NO_THROW(Stage::Load(true));
  ASSERT_EQ(Stage::Rejections().size(), 1u);
  EXPECT_EQ(Stage::Rejections().front().where.row, 1);
}

// Exported sheets hold only text cells, which the load reads straight from the resource; any
// other sheet goes through the JSON reading. Both give the same records.
TEST_F(BaseTableLoadTest, TextCellsReadFromTheResourceGiveWhatTheJsonReadingGives) {
  Sheet escaped = MinimalSheet<BaseTable::Chapter>({1, 2});
  escaped[1].second[0] = "quote \" backslash \\ tab \t line\nend";
  escaped[3].second[1] = "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x82\xa1";
  Json mixed = ToJson(MinimalSheet<BaseTable::Chapter>({3, 4}));
  mixed["age:int"][1] = 31;  // a number cell: the JSON reading
  const Json repeatedHeader = Json::parse(R"({"id:int":["1","2"],"id:int":["5","6"]})");
  for (const auto& [name, table] : std::vector<std::pair<const char*, Json>>{
           {"escapes and UTF-8", ToJson(escaped)}, {"a number cell", mixed}, {"a repeated header", repeatedHeader}}) {
    SCOPED_TRACE(name);
    // CommonLoad takes the Json value itself, so its rows serve as the reference for the load from
    // the resource. The forced call also installs them, hence the reset before the second reading.
    const auto [list, index] = BaseTable::Chapter::CommonLoad({{"Chapter", table}}, true);
    const std::vector<std::string> expected = TableText<BaseTable::Chapter>(list);
    ASSERT_FALSE(expected.empty());
    ResetAllTables();
    WriteTables({{"Chapter", table}});
    BaseTable::Chapter::Load(true);
    EXPECT_EQ(TableText<BaseTable::Chapter>(BaseTable::Chapter::GetList()), expected);
    ResetAllTables();
  }
}

// Chapter 2 must give stages 10, 7 and 5, in sheet order and not sorted by id. Chapters 0, 3 and 5
// have no stage and must give an empty result.
TEST_F(BaseTableLoadTest, AChaptersStagesAreItsStagesInTableOrder) {
  const std::vector<std::int32_t> ids = {10, 3, 7, 1, 12, 5};
  const std::vector<std::int32_t> groups = {2, 1, 2, 1, 4, 2};
  WriteTables({{"Stage", ToJson(StageSheet(ids, groups))}});
  Stage::Load(true);
  for (std::int32_t chapter : {0, 1, 2, 3, 4, 5}) {
    std::vector<std::int32_t> scanned, gathered;
    for (const auto& row : Stage::GetList())
      if (row->groupId == chapter) scanned.push_back(row->id);
    for (const auto& row : BaseTable::StagesOf(chapter)) gathered.push_back(row->id);
    EXPECT_EQ(gathered, scanned) << "chapter " << chapter;
    EXPECT_EQ(BaseTable::HasStages(chapter), !scanned.empty()) << "chapter " << chapter;
  }

  // Gathered again for a table loaded later.
  WriteTables({{"Stage", ToJson(StageSheet({1, 2}, {3, 3}))}});
  Stage::Load(true);
  // Chapter 2 had three stages in the first table, so a grouping kept from before the reload would
  // show here.
  EXPECT_FALSE(BaseTable::HasStages(2));
  ASSERT_EQ(BaseTable::StagesOf(3).size(), 2u);
  EXPECT_EQ(BaseTable::StagesOf(3)[1]->id, 2);
}

}  // namespace
