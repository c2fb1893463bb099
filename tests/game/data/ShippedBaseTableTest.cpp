/*
 * Loads the real table resource from the source tree's assets folder and checks its content rather
 * than the loader. The fixture starts an engine on that folder, then loads seven tables as plain
 * JSON text, and the tests read them through their static lists and dictionaries. Those tables are
 * shared by the whole process, so they are reset before and after a test.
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
    // A failure here ends SetUp and skips the test body, so no test goes on to report missing
    // rows.
    ASSERT_TRUE(std::filesystem::is_regular_file(kShippedAssets / "BaseTable.json"))
        << "expected the shipped table resource at " << (kShippedAssets / "BaseTable.json");
    engine_ = std::make_unique<engine::Engine>(ConfigWithAssets(kShippedAssets));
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
    // Also runs when SetUp stopped at its assertion; engine_ is then still null and its reset does
    // nothing.
    ResetAllTables();
    engine_.reset();
  }

  std::unique_ptr<engine::Engine> engine_;
};

template <class Record>
void ExpectEveryRowRead(const Json& jsonObject) {
  const Json& table = jsonObject.at(std::string(Record::kTableName));
  // The first column gives the row count. A table without columns has no begin() to dereference
  // and counts as zero rows.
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

// The shipped content: eight chapters of five stages, played in id order, each stage with a
// picture of its own that the gallery lists once.
TEST_F(ShippedBaseTableTest, FortyStagesInEightChaptersOfFiveEachWithItsOwnPicture) {
  std::vector<std::int32_t> chapters;
  for (const auto& [id, chapter] : Chapter::GetDictionary()) chapters.push_back(id);
  EXPECT_EQ(chapters, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));

  std::vector<std::int32_t> ids, expected;
  for (const auto& [id, stage] : Stage::GetDictionary()) ids.push_back(id);
  for (std::int32_t id = 1; id <= 40; ++id) expected.push_back(id);
  EXPECT_EQ(ids, expected);

  std::set<std::int32_t> illusts;
  for (const auto& stage : Stage::GetList()) {
    const std::int32_t id = stage->id;
    // Stage 5 gives 4 / 5 + 1 = chapter 1 and 4 % 5 + 1 = number 5; stage 6 gives chapter 2 and
    // number 1. Stage 1 has 0 as its previous stage.
    EXPECT_EQ(stage->groupId, (id - 1) / 5 + 1) << "stage " << id << ": five stages a chapter";
    EXPECT_EQ(stage->number, (id - 1) % 5 + 1) << "stage " << id << ": numbered 1 to 5 within its chapter";
    EXPECT_EQ(stage->prevStageId, id - 1) << "stage " << id << ": unlocked by the stage before it";
    EXPECT_TRUE(illusts.insert(stage->illustId).second)
        << "stage " << id << ": illustration " << stage->illustId << " is shown by another stage too";
  }

  // Compared as sequences, so a missing, extra or misplaced gallery entry fails, not just an
  // unknown picture.
  std::vector<std::int32_t> stageIllusts, galleryIllusts;
  for (const auto& stage : Stage::GetList()) stageIllusts.push_back(stage->illustId);
  for (const auto& entry : Gallery::GetList()) galleryIllusts.push_back(entry->illustId);
  EXPECT_EQ(galleryIllusts, stageIllusts) << "the gallery lists every stage's picture once, in play order";
}

TEST_F(ShippedBaseTableTest, EveryStageShowsAKnownIllust) {
  const auto& illusts = Illust::GetDictionary();
  for (const auto& stage : Stage::GetList())
    EXPECT_TRUE(illusts.contains(stage->illustId))
        << "stage " << stage->id << ": expected an Illust with id " << stage->illustId << ", found none";
}

}  // namespace
