#include <gtest/gtest.h>

#include "data/DataManager.h"
#include "data/UserData.h"
#include "engine/core/Engine.h"
#include "support/TestEngine.h"

namespace {

class UserDataTest : public testing_support::EngineTest {
 protected:
  std::string Stored() { return engine_->prefs().GetString("user-data", "<absent>"); }
  // Counts writes of the stored form by watching for changes made through a marker.
  int WritesDuring(const std::function<void()>& action) {
    engine_->prefs().SetString("user-data", "marker");
    action();
    return Stored() == "marker" ? 0 : 1;
  }
};

TEST_F(UserDataTest, TwoClearsAreStoredByteForByteAndReadBackEqual) {
  UserData data;
  data.AddIllust(101);
  data.StageClear(1, 1);
  data.AddIllust(102);
  data.StageClear(2, 1);
  const std::string expected =
      R"({"clearStageDataSet":{"1":1,"2":1},"itemDataSet":{},"shopDataSet":{},"illustDataSet":[101,102]})";
  EXPECT_EQ(Stored(), expected);
  EXPECT_EQ(data.ToString(), expected);
  UserData again;
  again.Load();
  EXPECT_EQ(again.ToString(), expected);
  EXPECT_EQ(again.clearStageDataSet, data.clearStageDataSet);
  EXPECT_EQ(again.illustDataSet, data.illustDataSet);
}

TEST_F(UserDataTest, LastStageIsTheHighestIdWhateverTheOrder) {
  UserData data;
  EXPECT_EQ(data.GetLastStageId(), 0);
  for (int id : {3, 10, 7}) data.StageClear(id, 1);
  EXPECT_EQ(data.GetLastStageId(), 10);
  EXPECT_EQ(data.ToString().substr(0, 40), R"({"clearStageDataSet":{"3":1,"10":1,"7":1)") << "insertion order is kept";
}

TEST_F(UserDataTest, ClearsKeepTheBetterResultAndAlwaysSave) {
  UserData data;
  data.StageClear(5, 1);
  EXPECT_EQ(WritesDuring([&] { data.StageClear(5, 0); }), 1) << "saved also when nothing changed";
  EXPECT_EQ(data.GetStageClearData(5), 1);
  UserData fresh;
  fresh.StageClear(6, 0);
  EXPECT_EQ(fresh.GetStageClearData(6), 0);
  EXPECT_EQ(fresh.GetLastStageId(), 6) << "an entry with result 0 still counts as the last stage";
}

TEST_F(UserDataTest, AnIllustrationIsUnlockedOnceAndSavedOnce) {
  UserData data;
  EXPECT_EQ(WritesDuring([&] { data.AddIllust(3); }), 1);
  EXPECT_EQ(WritesDuring([&] { data.AddIllust(3); }), 0);
  EXPECT_EQ(data.illustDataSet, (std::vector<std::int32_t>{3}));
  EXPECT_TRUE(data.hasIllust(3));
  EXPECT_FALSE(data.hasIllust(4));
}

TEST_F(UserDataTest, CountersAddWithoutBounds) {
  UserData data;
  data.SetItemData(2, 5);
  data.SetItemData(2, -7);
  EXPECT_EQ(data.GetItemCount(2), -2);
  data.SetShopData(1, 3);
  EXPECT_EQ(data.GetShopData(1), 3);
  EXPECT_EQ(data.GetShopData(9), 0);
}

TEST_F(UserDataTest, ReadingToleratesOrderCaseMissingAndUnknownMembers) {
  struct Case {
    const char* text;
    int lastStage;
    std::size_t illusts;
  };
  const Case cases[] = {
      {R"({"illustDataSet":[5],"clearStageDataSet":{"4":1}})", 4, 1},
      {R"({"CLEARSTAGEDATASET":{"8":1},"illustdataset":[1,2]})", 8, 2},
      {R"({"clearStageDataSet":{"2":1},"extra":{"x":1}})", 2, 0},
      {R"({})", 0, 0},
  };
  for (const Case& c : cases) {
    engine_->prefs().SetString("user-data", c.text);
    UserData data;
    data.Load();
    EXPECT_EQ(data.GetLastStageId(), c.lastStage) << c.text;
    EXPECT_EQ(data.illustDataSet.size(), c.illusts) << c.text;
    EXPECT_TRUE(data.itemDataSet.empty()) << c.text;
  }
}

TEST_F(UserDataTest, UnreadableTextRaisesFromLoad) {
  for (const char* text : {"not json", "null", "[1,2]", R"({"clearStageDataSet":{"x":1}})",
                           R"({"illustDataSet":[1.5]})", R"({"clearStageDataSet":{"1":99999999999}})"}) {
    engine_->prefs().SetString("user-data", text);
    UserData data;
    EXPECT_THROW(data.Load(), UserDataParseError) << text;
  }
}

TEST_F(UserDataTest, ADeviceThatNeverSavedStartsEmptyWithoutWriting) {
  DataManager* dm = DataManager::i();
  EXPECT_EQ(dm->userData(), nullptr) << "no progress before the first login";
  dm->Login();
  ASSERT_NE(dm->userData(), nullptr);
  EXPECT_EQ(dm->userData()->GetLastStageId(), 0);
  EXPECT_FALSE(engine_->prefs().HasKey("user-data"));
}

TEST_F(UserDataTest, CorruptProgressIsKeptAsideAndThePlayerStartsAfresh) {
  engine_->prefs().SetString("user-data", "{broken");
  engine_->prefs().SetString("user-data.corrupt", "an earlier backup");
  DataManager* dm = DataManager::i();
  ASSERT_NO_THROW(dm->Login());
  ASSERT_NE(dm->userData(), nullptr);
  EXPECT_EQ(dm->userData()->GetLastStageId(), 0);
  EXPECT_EQ(engine_->prefs().GetString("user-data.corrupt"), "an earlier backup") << "an earlier backup is kept";
  EXPECT_EQ(dm->lastCorruptBackupKey(), "user-data.corrupt.1");
  EXPECT_EQ(engine_->prefs().GetString("user-data.corrupt.1"), "{broken");
  dm->userData()->StageClear(1, 1);
  EXPECT_EQ(engine_->prefs().GetString("user-data.corrupt.1"), "{broken") << "new progress does not touch the backup";
  dm->Login();
  EXPECT_EQ(dm->userData()->GetLastStageId(), 1) << "the next login reads the new progress";
}

}  // namespace
