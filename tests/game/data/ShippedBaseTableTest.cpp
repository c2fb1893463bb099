/*
 * Loads the shipped BaseTable resource from the source tree and checks that its contents are
 * complete and fit together. SetUp starts an engine on that asset folder, resets the static tables
 * and loads each of the seven; the tests then compare them with the raw JSON, with fixed stage
 * numbers and with each other.
 */
#include <set>

#include "TableTestSupport.h"

namespace {

using namespace tabletest;
using namespace BaseTable;

const std::filesystem::path kShippedAssets = std::filesystem::path(VEYRIN_SOURCE_DIR) / "assets";

class ShippedBaseTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT leaves SetUp at once and GoogleTest skips the test body. TearDown still
    // runs, which is harmless with engine_ null.
    ASSERT_TRUE(std::filesystem::is_regular_file(kShippedAssets / "BaseTable.json"))
        << "expected the shipped table resource at " << (kShippedAssets / "BaseTable.json");
    engine_ = std::make_unique<engine::Engine>(ConfigWithAssets(kShippedAssets));
    // This setting is static and shared with other tests, so it is set before the loads: the
    // shipped file is plain JSON.
    TableSettings::useBase64 = false;
    ResetAllTables();
    Card::Load(false);
    Chapter::Load(false);
    Gallery::Load(false);
    Illust::Load(false);
    Item::Load(false);
    Shop::Load(false);
    Stage::Load(false);
  }
  void TearDown() override {
    ResetAllTables();
    engine_.reset();
  }

  std::unique_ptr<engine::Engine> engine_;
};

template <class Record>
void ExpectEveryRowRead(const Json& jsonObject) {
  // The expected count comes from the first column of the raw JSON. IsLoaded alone would not do,
  // since a table emptied by a rejected cell still counts as loaded.
  const Json& table = jsonObject.at(std::string(Record::kTableName));
  const std::size_t rows = table.empty() ? 0 : table.begin()->size();
  EXPECT_TRUE(Record::IsLoaded()) << Record::kTableName;
  EXPECT_EQ(Record::GetList().size(), rows)
      << Record::kTableName << ": expected " << rows << " rows (a rejected cell empties the table), got "
      << Record::GetList().size();
}

TEST_F(ShippedBaseTableTest, EveryTableLoadsAllItsRows) {
  const Json jsonObject = Json::parse(*engine::Resources().LoadText("BaseTable")).at("jsonObject");
  ExpectEveryRowRead<Card>(jsonObject);
  ExpectEveryRowRead<Chapter>(jsonObject);
  ExpectEveryRowRead<Gallery>(jsonObject);
  ExpectEveryRowRead<Illust>(jsonObject);
  ExpectEveryRowRead<Item>(jsonObject);
  ExpectEveryRowRead<Shop>(jsonObject);
  ExpectEveryRowRead<Stage>(jsonObject);
}

TEST_F(ShippedBaseTableTest, FifteenStagesNumberedOneToFifteenInThreeChapters) {
  EXPECT_EQ(Chapter::GetList().size(), 3u);
  std::vector<std::int32_t> ids;
  for (const auto& [id, stage] : Stage::GetDictionary()) ids.push_back(id);
  std::vector<std::int32_t> expected;
  // The vectors are compared in order, so the dictionary has to iterate by ascending id.
  for (std::int32_t id = 1; id <= 15; ++id) expected.push_back(id);
  EXPECT_EQ(ids, expected);
}

TEST_F(ShippedBaseTableTest, EveryStageShowsAKnownIllust) {
  const auto& illusts = Illust::GetDictionary();
  // An empty stage list would pass this loop unnoticed; the test above rules that out by its fixed
  // ids.
  for (const auto& stage : Stage::GetList())
    EXPECT_TRUE(illusts.contains(stage->illustId))
        << "stage " << stage->id << ": expected an Illust with id " << stage->illustId << ", found none";
}

}  // namespace
