#include <functional>
#include <set>
#include <string>
#include <vector>

#include "TableTestSupport.h"
#include "data/DataCheck.h"
#include "screens/MainPanelScript.h"

namespace {

using namespace tabletest;
using BaseTable::Chapter;
using BaseTable::Gallery;
using BaseTable::Illust;
using BaseTable::Stage;
using Faults = std::vector<std::string>;

// Two chapters, three stages and their illustrations, every reference in place.
Json PlayableDocument() {
  Json doc = MinimalDocument();
  doc["Chapter"] = ToJson(MinimalSheet<Chapter>({1, 2}));
  doc["Illust"] = ToJson(MinimalSheet<Illust>({11, 12, 13}));
  doc["Gallery"] = ToJson(MinimalSheet<Gallery>({1, 2}));
  doc["Gallery"]["illustId:int"] = {"11", "13"};
  Json& stages = doc["Stage"];
  stages["groupId:int"] = {"1", "1", "2"};
  stages["illustId:int"] = {"11", "12", "13"};
  stages["level:int"] = {"1", "2", "5"};
  stages["prevStageId:int"] = {"0", "1", "2"};
  return doc;
}

template <class... Records>
void LoadTables() {
  (Records::Load(false), ...);
}

class DataCheckTest : public BaseTableLoadTest {
 protected:
  // Loads every table as the start-up does and checks them against five board layouts.
  Faults Check(const Json& doc) {
    ResetAllTables();
    WriteTables(doc);
    LoadTables<BaseTable::Card, Chapter, Gallery, Illust, BaseTable::Item, BaseTable::Shop, Stage>();
    return DataCheck::FindFaults(Setup());
  }
  DataCheck::Setup Setup() const {
    DataCheck::Setup setup;
    setup.boardLayouts = 5;
    setup.hasImage = [this](const std::string& path) { return !missingImages_.contains(path); };
    return setup;
  }
  std::set<std::string> missingImages_;
};

struct ReferenceCase {
  const char* what;
  std::function<void(Json&)> edit;
  Faults faults;
};

const ReferenceCase kReferences[] = {
    {"every reference in place", [](Json&) {}, {}},
    {"a stage in a missing chapter",
     [](Json& d) { d["Stage"]["groupId:int"][1] = "9"; },
     {"Stage 2: groupId 9 names no Chapter record"}},
    {"a stage with a missing illustration",
     [](Json& d) { d["Stage"]["illustId:int"][2] = "99"; },
     {"Stage 3: illustId 99 names no Illust record"}},
    {"a gallery entry with a missing illustration",
     [](Json& d) { d["Gallery"]["illustId:int"][0] = "14"; },
     {"Gallery 1: illustId 14 names no Illust record"}},
    {"level 0",
     [](Json& d) { d["Stage"]["level:int"][0] = "0"; },
     {"Stage 1: level 0 names no board layout (there are layouts 1 to 5)"}},
    {"a level past the last layout",
     [](Json& d) { d["Stage"]["level:int"][2] = "6"; },
     {"Stage 3: level 6 names no board layout (there are layouts 1 to 5)"}},
    {"a missing previous stage",
     [](Json& d) { d["Stage"]["prevStageId:int"][2] = "7"; },
     {"Stage 3: prevStageId 7 names no Stage record (0 means the stage is never locked)"}},
    {"no stage 1",
     [](Json& d) {
       d["Stage"]["id:int"][0] = "4";
       d["Stage"]["prevStageId:int"][1] = "4";
     },
     {"table \"Stage\" has no stage 1, which a first run plays"}},
    {"a gap before a chapter",
     [](Json& d) {
       d["Chapter"]["id:int"] = {"1", "3"};
       d["Stage"]["groupId:int"][2] = "3";
     },
     {"Chapter 2 is missing: the stage selection shows it beside chapter 3"}},
    {"an illustration table emptied by a rejected cell",
     [](Json& d) { d["Illust"]["id:int"][1] = "twelve"; },
     {"table \"Illust\" is empty because row 1 of column 0 \"id:int\" holds \"twelve\", not a 32-bit integer"}},
    {"a stage table emptied by a rejected cell",
     [](Json& d) { d["Stage"]["time:int"][2] = "forty"; },
     {"table \"Stage\" is empty because row 2 of column 8 \"time:int\" holds \"forty\", not a 32-bit integer"}},
    {"a gallery emptied by a rejected cell",
     [](Json& d) { d["Gallery"]["group:int"][0] = ""; },
     {"table \"Gallery\" is empty because row 0 of column 1 \"group:int\" holds \"\", not a 32-bit integer"}},
    {"a rejected cell in a table the game does not read", [](Json& d) { d["Shop"]["isIap:bool"][0] = "yes"; }, {}},
    {"a chapter sheet without rows",
     [](Json& d) { d["Chapter"] = ToJson(MinimalSheet<Chapter>({})); },
     {"table \"Stage\" names Chapter records in \"groupId\", but table \"Chapter\" is empty because its sheet has no "
      "rows"}},
    {"a stage sheet without rows",
     [](Json& d) { d["Stage"] = ToJson(MinimalSheet<Stage>({})); },
     {"table \"Stage\" has no stage 1, which a first run plays: it is empty because its sheet has no rows"}},
    {"two faults at once",
     [](Json& d) {
       d["Stage"]["groupId:int"][0] = "8";
       d["Gallery"]["illustId:int"][1] = "15";
     },
     {"Stage 1: groupId 8 names no Chapter record", "Gallery 2: illustId 15 names no Illust record"}},
};

TEST_F(DataCheckTest, BrokenReferencesNameTheRecordTheFieldAndTheMissingTarget) {
  for (const ReferenceCase& c : kReferences) {
    SCOPED_TRACE(c.what);
    Json doc = PlayableDocument();
    c.edit(doc);
    EXPECT_EQ(Check(doc), c.faults);
  }
}

TEST_F(DataCheckTest, MissingImagesAreNamedWithTheirRecordAndRole) {
  missingImages_ = {"Images/Illust/filename_12_lock", "Images/Thumbnail/thumbnail_filename_13",
                    "Images/backgrounds/background_02", "Images/Thumbnail/thumbnail_thumbnailname_1_lock"};
  EXPECT_EQ(
      Check(PlayableDocument()),
      (Faults{"Illust 12: its silhouette \"Images/Illust/filename_12_lock.png\" is not in the asset folder",
              "Illust 13: its thumbnail \"Images/Thumbnail/thumbnail_filename_13.png\" is not in the asset folder",
              "Chapter 1: its card silhouette \"Images/Thumbnail/thumbnail_thumbnailname_1_lock.png\" is not in "
              "the asset folder",
              "Chapter 2: its header background \"Images/backgrounds/background_02.png\" is not in the asset "
              "folder"}));
}

TEST_F(DataCheckTest, ChapterBackgroundIsTheOneTheStageSelectionLoads) {
  for (std::int32_t id : {1, 9, 10, 123}) {
    Chapter chapter;
    chapter.id = id;
    EXPECT_EQ(DataCheck::ImagesOf(chapter).front().path, MainPanelScript::BackgroundPath(id));
  }
}

TEST_F(DataCheckTest, WithoutTheResourceOneFaultSaysSo) {
  ResetAllTables();
  LoadTables<Chapter, Gallery, Illust, Stage>();
  EXPECT_EQ(DataCheck::FindFaults(Setup()), Faults{"the table resource \"BaseTable\" is not in the asset folder"});
}

TEST_F(DataCheckTest, ATableWhoseLoadThrewIsLeftToItsOwnError) {
  Json doc = PlayableDocument();
  doc["Illust"] = Json{{"id int", {"11"}}};
  WriteTables(doc);
  EXPECT_THROW(Illust::Load(), BaseTable::TableLoadError);
  LoadTables<Chapter, Gallery, Stage>();
  EXPECT_EQ(DataCheck::FindFaults(Setup()), Faults{}) << "the stages' illustrations are not reported on top";
}

TEST_F(DataCheckTest, FaultsErrorListsEveryFaultOneALine) {
  const DataCheck::FaultsError one({"a"});
  EXPECT_STREQ(one.what(), "the table data has 1 fault:\n  a");
  const DataCheck::FaultsError two({"a", "b"});
  EXPECT_STREQ(two.what(), "the table data has 2 faults:\n  a\n  b");
  EXPECT_EQ(two.faults(), (Faults{"a", "b"}));
}

// The browser's asset folder has JPEG copies of the opaque pictures in place of their PNGs;
// either is the picture in place, and only a file of neither kind leaves it missing.
TEST_F(DataCheckTest, APictureIsInPlaceAsAPngOrAJpeg) {
  ResetAllTables();
  WriteTables(PlayableDocument());
  LoadTables<BaseTable::Card, Chapter, Gallery, Illust, BaseTable::Item, BaseTable::Shop, Stage>();
  std::vector<DataCheck::Image> images;
  for (const auto& illust : Illust::GetList())
    for (auto& image : DataCheck::ImagesOf(*illust)) images.push_back(image);
  for (const auto& chapter : Chapter::GetList())
    for (auto& image : DataCheck::ImagesOf(*chapter)) images.push_back(image);
  ASSERT_GE(images.size(), 3u);
  // Every other one a JPEG; the last in a file the store does not read as an image.
  for (std::size_t i = 0; i + 1 < images.size(); ++i) tmp_.Write(images[i].path + (i % 2 ? ".jpg" : ".png"), "x");
  tmp_.Write(images.back().path + ".jpeg", "x");
  const Faults faults = DataCheck::FindFaults(DataCheck::ForThisGame());
  ASSERT_EQ(faults.size(), 1u) << testing::PrintToString(faults);
  EXPECT_NE(faults[0].find("\"" + images.back().path + ".png\" is not in the asset folder"), std::string::npos)
      << faults[0];
}

TEST(DataCheckShipped, TheShippedTablesAndBuiltImagesHaveNoFault) {
  engine::Engine engine(ConfigWithAssets(VEYRIN_TEST_ASSET_DIR));
  ResetAllTables();
  LoadTables<BaseTable::Card, Chapter, Gallery, Illust, BaseTable::Item, BaseTable::Shop, Stage>();
  EXPECT_EQ(DataCheck::FindFaults(DataCheck::ForThisGame()), Faults{});
  DataCheck::Setup noImages = DataCheck::ForThisGame();
  noImages.hasImage = [](const std::string&) { return false; };
  EXPECT_EQ(DataCheck::FindFaults(noImages).size(), 40u * 4 + 8 * 2) << "four images an illustration, two a chapter";
  ResetAllTables();
}

}  // namespace
