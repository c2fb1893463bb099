#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "data/DataManager.h"
#include "data/UserData.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"
#include "support/FileText.h"
#include "support/LogCapture.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;

class UserDataTest : public testing_support::EngineTest {
 protected:
  // The fallback is no valid JSON, so a missing key cannot be mistaken for stored progress.
  std::string Stored() { return engine_->prefs().GetString("user-data", "<absent>"); }
  // Counts writes of the stored form by watching for changes made through a marker.
  int WritesDuring(const std::function<void()>& action) {
    // The marker replaces the stored progress, while the UserData object in memory is untouched.
    // The result is 1 for one write or several, and 0 only when the marker is still there.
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
  // All four members are written, in this fixed order and without spaces, even when empty. The
  // calls above alternate between stages and illustrations, which leaves no trace in the text.
  const std::string expected =
      R"({"clearStageDataSet":{"1":1,"2":1},"itemDataSet":{},"shopDataSet":{},"illustDataSet":[101,102]})";
  EXPECT_EQ(Stored(), expected);
  EXPECT_EQ(data.ToString(), expected);
  // Starts empty and gets its content only from the preferences, so equality shows that the stored
  // text carries everything.
  UserData again;
  again.Load();
  EXPECT_EQ(again.ToString(), expected);
  EXPECT_EQ(again.clearStageDataSet, data.clearStageDataSet);
  EXPECT_EQ(again.illustDataSet, data.illustDataSet);
}

TEST_F(UserDataTest, LastStageIsTheHighestIdWhateverTheOrder) {
  UserData data;
  EXPECT_EQ(data.GetLastStageId(), 0);
  // The highest id stands in the middle, so neither the first nor the last entry would give the
  // right answer.
  for (int id : {3, 10, 7}) data.StageClear(id, 1);
  EXPECT_EQ(data.GetLastStageId(), 10);
  // The first 40 characters end just after the third entry. Sorting the keys as numbers or as text
  // would move "10" or "7" and break the match.
  EXPECT_EQ(data.ToString().substr(0, 40), R"({"clearStageDataSet":{"3":1,"10":1,"7":1)") << "insertion order is kept";
}

TEST_F(UserDataTest, ClearsKeepTheBetterResultAndAlwaysSave) {
  UserData data;
  data.StageClear(5, 1);
  // The stored 1 beats the new 0, so the value stays as it is, yet the text is written again.
  EXPECT_EQ(WritesDuring([&] { data.StageClear(5, 0); }), 1) << "saved also when nothing changed";
  EXPECT_EQ(data.GetStageClearData(5), 1);
  UserData fresh;
  // A first clear with result 0 still creates an entry. GetStageClearData alone might not show
  // that, since 0 could also stand for no entry; the last stage id does.
  fresh.StageClear(6, 0);
  EXPECT_EQ(fresh.GetStageClearData(6), 0);
  EXPECT_EQ(fresh.GetLastStageId(), 6) << "an entry with result 0 still counts as the last stage";
}

TEST_F(UserDataTest, AnIllustrationIsUnlockedOnceAndSavedOnce) {
  UserData data;
  EXPECT_EQ(WritesDuring([&] { data.AddIllust(3); }), 1);
  // The second call finds id 3 already in the list and returns without saving, unlike StageClear.
  EXPECT_EQ(WritesDuring([&] { data.AddIllust(3); }), 0);
  EXPECT_EQ(data.illustDataSet, (std::vector<std::int32_t>{3}));
  EXPECT_TRUE(data.hasIllust(3));
  EXPECT_FALSE(data.hasIllust(4));
}

TEST_F(UserDataTest, CountersAddWithoutBounds) {
  UserData data;
  data.SetItemData(2, 5);
  // The value is added to the count and does not replace it: 5 and then -7 gives -2, with no floor
  // at zero.
  data.SetItemData(2, -7);
  EXPECT_EQ(data.GetItemCount(2), -2);
  data.SetShopData(1, 3);
  EXPECT_EQ(data.GetShopData(1), 3);
  // An id without an entry reads as 0.
  EXPECT_EQ(data.GetShopData(9), 0);
}

TEST_F(UserDataTest, ReadingToleratesOrderCaseMissingAndUnknownMembers) {
  struct Case {
    const char* text;
    int lastStage;
    std::size_t illusts;
  };
  // An exact spelling wins wherever it stands: of stages 3, 2 and 9 in three spellings, 2 is read.
  // If the exact spelling itself is repeated, the last one counts, so stage 5 replaces 1. With
  // other spellings only, the first is taken: [1] gives one illustration where [1,2,3] would give
  // three.
  const Case cases[] = {
      {R"({"illustDataSet":[5],"clearStageDataSet":{"4":1}})", 4, 1},
      {R"({"CLEARSTAGEDATASET":{"8":1},"illustdataset":[1,2]})", 8, 2},
      {R"({"clearStageDataSet":{"2":1},"extra":{"x":1}})", 2, 0},
      {R"({})", 0, 0},
      // A member written twice counts once, with its last value; the exact spelling wins.
      {R"({"clearStageDataSet":{"1":1},"illustDataSet":[1],"clearStageDataSet":{"5":1}})", 5, 1},
      {R"({"clearstagedataset":{"3":1},"clearStageDataSet":{"2":1},"ClearStageDataSet":{"9":1}})", 2, 0},
      {R"({"ILLUSTDATASET":[1],"IllustDataSet":[1,2,3],"clearStageDataSet":{"6":1}})", 6, 1},
      // Unknown members are skipped whatever they hold, even what would be a fault elsewhere.
      {R"({"extra":{"a":[1,{"b":[2,{}]}],"c":null},"clearStageDataSet":{"2":1},"more":[[{"x":1.5}]]})", 2, 0},
      {R"({"clearStageDataSetX":{"1":{"a":1}},"illustDataSets":{"0":1},"clearStageDataSet":{"4":1}})", 4, 0},
  };
  for (const Case& c : cases) {
    engine_->prefs().SetString("user-data", c.text);
    UserData data;
    data.Load();
    EXPECT_EQ(data.GetLastStageId(), c.lastStage) << c.text;
    EXPECT_EQ(data.illustDataSet.size(), c.illusts) << c.text;
    // None of the texts has an item member, so anything found here would have leaked in from
    // another member.
    EXPECT_TRUE(data.itemDataSet.empty()) << c.text;
  }
}

// The two middle members as written when empty. It is a plain char pointer, so the cases that use
// it begin with a std::string; two pointers cannot be joined with +.
constexpr const char* kEmptyMaps = R"("itemDataSet":{},"shopDataSet":{})";

// Text another writer could have stored for the same progress, and how it is written back.
TEST_F(UserDataTest, NumbersAndIdsReadHoweverTheyAreWritten) {
  struct Case {
    const char* text;
    std::string written;
  };
  const Case cases[] = {
      {R"({"clearStageDataSet":{"1":1.0},"illustDataSet":[101.0]})",
       std::string(R"({"clearStageDataSet":{"1":1},)") + kEmptyMaps + R"(,"illustDataSet":[101]})"},
      {R"({"clearStageDataSet":{"1":"1"},"itemDataSet":{"2":"-3"},"shopDataSet":{"4":" 5 "},"illustDataSet":["101",102]})",
       R"({"clearStageDataSet":{"1":1},"itemDataSet":{"2":-3},"shopDataSet":{"4":5},"illustDataSet":[101,102]})"},
      {R"({"ILLUSTDATASET":[1e2],"ClearStageDataSet":{"-2":"2.0","3":1E0}})",
       std::string(R"({"clearStageDataSet":{"-2":2,"3":1},)") + kEmptyMaps + R"(,"illustDataSet":[100]})"},
      {R"({"clearStageDataSet":{"7":2147483647,"8":"-2147483648"}})",
       std::string(R"({"clearStageDataSet":{"7":2147483647,"8":-2147483648},)") + kEmptyMaps +
           R"(,"illustDataSet":[]})"},
      {R"({"clearStageDataSet":null,"illustDataSet":[101,"101",101.0,102]})",
       std::string(R"({"clearStageDataSet":{},)") + kEmptyMaps + R"(,"illustDataSet":[101,102]})"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> leftOut;
    EXPECT_EQ(UserData::Parse(c.text, &leftOut).ToString(), c.written) << c.text;
    EXPECT_TRUE(leftOut.empty()) << c.text << ": " << (leftOut.empty() ? "" : leftOut[0]);
  }
}

// A value that is a number of sorts, but not one the progress can hold, costs only its entry;
// the message names the entry and the kind of value, never the value itself.
TEST_F(UserDataTest, AnEntryThatIsNoWhole32BitNumberIsLeftOutAndNamed) {
  struct Case {
    const char* text;
    std::string written;
    std::vector<const char*> named;  // a part of each line left out, in order
  };
  const Case cases[] = {
      {R"({"clearStageDataSet":{"1":1,"2":1.5,"3":1}})",
       std::string(R"({"clearStageDataSet":{"1":1,"3":1},)") + kEmptyMaps + R"(,"illustDataSet":[]})",
       {R"("clearStageDataSet"["2"] is a fraction, no whole 32-bit number)"}},
      {R"({"clearStageDataSet":{"x":1,"2":1,"":1}})",
       std::string(R"({"clearStageDataSet":{"2":1},)") + kEmptyMaps + R"(,"illustDataSet":[]})",
       {R"(the key "x" of "clearStageDataSet")", R"(the key "" of "clearStageDataSet")"}},
      {R"({"clearStageDataSet":{"1":99999999999,"2":"2147483648","3":1e10}})",
       std::string(R"({"clearStageDataSet":{},)") + kEmptyMaps + R"(,"illustDataSet":[]})",
       {R"(["1"] is a number outside the 32-bit range)",
        R"(["2"] is a string holding a number outside the 32-bit range)",
        R"(["3"] is a number outside the 32-bit range)"}},
      {R"({"itemDataSet":{"1":"1.5","2":true},"shopDataSet":{"3":null,"4":"four"}})",
       R"({"clearStageDataSet":{},"itemDataSet":{},"shopDataSet":{},"illustDataSet":[]})",
       {R"("itemDataSet"["1"] is a string holding a fraction)", R"("itemDataSet"["2"] is a boolean)",
        R"("shopDataSet"["3"] is null)", R"("shopDataSet"["4"] is a string that is no number)"}},
      {R"({"illustDataSet":[101,1.5,"abc",false,102]})",
       std::string(R"({"clearStageDataSet":{},)") + kEmptyMaps + R"(,"illustDataSet":[101,102]})",
       {R"("illustDataSet"[1] is a fraction)", R"("illustDataSet"[2] is a string that is no number)",
        R"("illustDataSet"[3] is a boolean)"}},
      {R"({"shopDataSet":{"1":"root:x:0:0:secret","2":2}})",
       std::string(R"({"clearStageDataSet":{},"itemDataSet":{},"shopDataSet":{"2":2},"illustDataSet":[]})"),
       {R"("shopDataSet"["1"] is a string that is no number)"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> leftOut;
    EXPECT_EQ(UserData::Parse(c.text, &leftOut).ToString(), c.written) << c.text;
    ASSERT_EQ(leftOut.size(), c.named.size()) << c.text;
    for (std::size_t i = 0; i < leftOut.size(); ++i)
      EXPECT_NE(leftOut[i].find(c.named[i]), std::string::npos) << "expected " << c.named[i] << " in: " << leftOut[i];
    for (const std::string& line : leftOut) EXPECT_EQ(line.find("secret"), std::string::npos) << "quoted: " << line;
  }
}

TEST_F(UserDataTest, TextOfAnotherShapeRaisesFromLoadNamingWhere) {
  struct Case {
    std::string text;
    const char* named;
  };
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  std::string many;
  for (int i = 0; i < 100; ++i) many += "1,";
  const Case cases[] = {
      {"not json", "not JSON"},
      {"null", "null"},
      {"[1,2]", "not a JSON object"},
      {R"("progress")", "not a JSON object"},
      {R"({"clearStageDataSet":{"1":{"score":1}},"illustDataSet":[101]})",
       R"("clearStageDataSet"["1"] must be a number)"},
      {R"({"illustDataSet":[[101]]})", R"("illustDataSet"[0] must be a number)"},
      {R"({"clearStageDataSet":[1]})", R"("clearStageDataSet" must be an object)"},
      {R"({"shopDataSet":"none"})", R"("shopDataSet" must be an object)"},
      {R"({"illustDataSet":{"0":101}})", R"("illustDataSet" must be an array)"},
      {R"({"illustDataSet":"101"})", R"("illustDataSet" must be an array)"},
      {R"({"clearStageDataSet":{"1":1})", "not JSON"},
      {R"([1,2)", "not JSON"},
      {"", "not JSON"},
      {R"({"clearStageDataSet":{"1":1}} {})", "not JSON"},
      // A nested value is named by its kind, never quoted.
      {R"({"clearStageDataSet":{"1":{"a":[1,{"b":null}],"c":"secret"}}})",
       R"("clearStageDataSet"["1"] must be a number, found an object)"},
      {R"({"illustDataSet":[101,[1,[2,{"secret":1}]]]})", R"("illustDataSet"[1] must be a number, found an array)"},
      // The first member of the progress at fault is named, whatever order the text has.
      {R"({"illustDataSet":[[1]],"shopDataSet":{"1":[2]}})", R"("shopDataSet"["1"] must be a number)"},
      // However deep or long.
      {R"({"illustDataSet":[)" + deep + "]}", R"("illustDataSet"[0] must be a number, found an array)"},
      {R"({"itemDataSet":{"1":{"a":)" + deep + "}}}", R"("itemDataSet"["1"] must be a number, found an object)"},
      {R"({"itemDataSet":{"1":[)" + many + "1]}}", R"(["1"] must be a number, found an array)"},
      {"[" + deep + "]", "not a JSON object"},
      {R"({"unknown":)" + deep + R"(,"clearStageDataSet":{"1":[]}})", R"(["1"] must be a number, found an array)"},
  };
  for (const Case& c : cases) {
    engine_->prefs().SetString("user-data", c.text);
    UserData data;
    try {
      data.Load();
      ADD_FAILURE() << "expected an error for " << c.text;
    } catch (const UserDataParseError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos)
          << "expected " << c.named << " in: " << e.what();
      EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << "quoted: " << e.what();
    }
  }
}

// Reading once took time growing with the square of the entries; every entry must still be
// read, in its place, and written back as it was.
TEST_F(UserDataTest, ALargeProgressIsReadWholeInOrderAndWrittenBackAsItWas) {
  constexpr int kEntries = 100000;
  std::string items, illusts;
  // Counts down, so the item keys run from 300000 to 3. A container that sorted its keys would
  // turn the order round and fail the checks of the first and last entry.
  for (int i = kEntries; i >= 1; --i) {
    items += (items.empty() ? "\"" : ",\"") + std::to_string(i * 3) + "\":" + std::to_string(i % 5);
    illusts += (illusts.empty() ? "" : ",") + std::to_string(i);
  }
  const std::string text = R"({"clearStageDataSet":{"2":1,"1":1},"itemDataSet":{)" + items +
                           R"(},"shopDataSet":{"1":4},"illustDataSet":[)" + illusts + "]}";
  std::vector<std::string> leftOut;
  const UserData data = UserData::Parse(text, &leftOut);
  EXPECT_TRUE(leftOut.empty());
  ASSERT_EQ(data.itemDataSet.size(), static_cast<std::size_t>(kEntries));
  // The first entry is key 300000 with 100000 % 5 = 0; the last is key 3 with 1 % 5 = 1.
  EXPECT_EQ(data.itemDataSet.entries().front(), (InsertionOrderedMap::Entry{kEntries * 3, kEntries % 5}));
  EXPECT_EQ(data.itemDataSet.entries().back(), (InsertionOrderedMap::Entry{3, 1}));
  // Looks up a key from the middle: 2331 holds 2. The next key, 2332, is no multiple of 3, so it
  // is absent and reads as 0.
  EXPECT_EQ(data.GetItemCount(3 * 777), 777 % 5);
  EXPECT_EQ(data.GetItemCount(3 * 777 + 1), 0);
  EXPECT_EQ(data.illustDataSet.size(), static_cast<std::size_t>(kEntries));
  EXPECT_TRUE(data.hasIllust(kEntries));
  // Compared inside EXPECT_TRUE so that a failure does not print two texts of more than a megabyte
  // each.
  EXPECT_TRUE(data.ToString() == text) << "written back byte for byte";

  // Repeated keys keep the first place and the last value, as they always did.
  const UserData repeated = UserData::Parse(R"({"itemDataSet":{"5":1,"6":1,"5":3},"illustDataSet":[7,8,7]})");
  EXPECT_EQ(repeated.ToString(),
            R"({"clearStageDataSet":{},"itemDataSet":{"5":3,"6":1},"shopDataSet":{},"illustDataSet":[7,8]})");
}

TEST_F(UserDataTest, ALoginThatReadsEverythingWritesNothing) {
  const std::string canonical =
      R"({"clearStageDataSet":{"1":1},"itemDataSet":{},"shopDataSet":{},"illustDataSet":[101]})";
  for (const std::string& text :
       {canonical, std::string(R"({"illustDataSet":["101"],"clearStageDataSet":{"1":1.0}})")}) {
    engine_->prefs().SetString("user-data", text);
    DataManager* dm = DataManager::i();
    dm->Login();
    EXPECT_EQ(Stored(), text) << "reading does not save";
    EXPECT_EQ(dm->lastCorruptBackupKey(), "") << text;
    EXPECT_FALSE(engine_->prefs().HasKey("user-data.corrupt")) << text;
    EXPECT_FALSE(dm->TakeProgressSetAsideNotice()) << text;
    dm->userData()->StageClear(1, 1);
    EXPECT_EQ(Stored(), canonical) << "written back in the stored form";
  }
}

TEST_F(UserDataTest, ADeviceThatNeverSavedStartsEmptyWithoutWriting) {
  DataManager* dm = DataManager::i();
  EXPECT_EQ(dm->userData(), nullptr) << "no progress before the first login";
  dm->Login();
  ASSERT_NE(dm->userData(), nullptr);
  EXPECT_EQ(dm->userData()->GetLastStageId(), 0);
  // Login creates the progress in memory only; the key appears with the first save.
  EXPECT_FALSE(engine_->prefs().HasKey("user-data"));
}

TEST_F(UserDataTest, CorruptProgressIsKeptAsideAndThePlayerStartsAfresh) {
  engine_->prefs().SetString("user-data", "{broken");
  // Takes the first backup name, so the new backup has to go under the next one, ending in ".1",
  // instead of overwriting this.
  engine_->prefs().SetString("user-data.corrupt", "an earlier backup");
  DataManager* dm = DataManager::i();
  // Load raises UserDataParseError for such text; Login has to absorb it and still leave usable
  // progress.
  ASSERT_NO_THROW(dm->Login());
  ASSERT_NE(dm->userData(), nullptr);
  EXPECT_EQ(dm->userData()->GetLastStageId(), 0);
  EXPECT_EQ(engine_->prefs().GetString("user-data.corrupt"), "an earlier backup") << "an earlier backup is kept";
  EXPECT_EQ(dm->lastCorruptBackupKey(), "user-data.corrupt.1");
  EXPECT_EQ(engine_->prefs().GetString("user-data.corrupt.1"), "{broken");
  dm->userData()->StageClear(1, 1);
  EXPECT_EQ(engine_->prefs().GetString("user-data.corrupt.1"), "{broken") << "new progress does not touch the backup";
  // Reads what StageClear has just stored, so the broken text is no longer in the way.
  dm->Login();
  EXPECT_EQ(dm->userData()->GetLastStageId(), 1) << "the next login reads the new progress";
}

TEST_F(UserDataTest, ProgressSetAsideLeavesOneNoticeUntilItIsTaken) {
  const char* texts[] = {"not json", "null", R"({"clearStageDataSet":{"1":{"score":1}},"illustDataSet":[101]})"};
  for (const char* text : texts) {
    // Also removes the backup of the pass before. With it still there, this text would be kept
    // under the name ending in ".1" and the check below would fail.
    engine_->prefs().DeleteAll();
    engine_->prefs().SetString("user-data", text);
    DataManager* dm = DataManager::i();
    dm->Login();
    EXPECT_EQ(engine_->prefs().GetString("user-data.corrupt"), text) << "kept whole";
    // The refused text is moved, not copied: the main key is gone once the backup exists.
    EXPECT_FALSE(engine_->prefs().HasKey("user-data")) << text;
    // The third text holds a readable illustration 101, but a refused text is not used in part.
    EXPECT_TRUE(dm->userData()->illustDataSet.empty()) << text;
    // Finds no stored progress and starts empty without trouble, yet the notice from the first
    // login must survive it.
    dm->Login();
    EXPECT_TRUE(dm->TakeProgressSetAsideNotice()) << text << ": a later login that reads does not drop the notice";
    EXPECT_FALSE(dm->TakeProgressSetAsideNotice()) << text << ": told once";
  }
}

TEST_F(UserDataTest, ALoginThatLeavesEntriesOutKeepsTheTextAndPlaysOnWithTheRest) {
  const std::string text = R"({"clearStageDataSet":{"1":1,"2":1.5},"illustDataSet":[101,"x"]})";
  engine_->prefs().SetString("user-data", text);
  std::vector<std::string> warnings;
  auto previous = engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
  });
  DataManager* dm = DataManager::i();
  dm->Login();
  engine::SetLogSink(previous);
  EXPECT_EQ(dm->userData()->GetLastStageId(), 1);
  EXPECT_TRUE(dm->userData()->hasIllust(101));
  EXPECT_EQ(dm->lastCorruptBackupKey(), "user-data.corrupt");
  EXPECT_EQ(engine_->prefs().GetString("user-data.corrupt"), text) << "nothing left out is lost";
  EXPECT_EQ(Stored(), R"({"clearStageDataSet":{"1":1},"itemDataSet":{},"shopDataSet":{},"illustDataSet":[101]})");
  EXPECT_FALSE(dm->TakeProgressSetAsideNotice()) << "the game goes on with the progress: nothing to tell";
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find(R"("clearStageDataSet"["2"] is a fraction)"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find(R"("illustDataSet"[1] is a string that is no number)"), std::string::npos) << warnings[1];
  EXPECT_NE(warnings[2].find("user-data.corrupt"), std::string::npos) << warnings[2];
  dm->Login();
  EXPECT_EQ(dm->lastCorruptBackupKey(), "") << "the rest was stored, so the next login reads it all";
  EXPECT_FALSE(engine_->prefs().HasKey("user-data.corrupt.1"));
}

// One value in the preferences file that cannot be read (another key's) costs that value, not
// the progress: a returning player is not dealt a first run.
TEST_F(UserDataTest, AnUnreadableValueBesideTheProgressLeavesTheProgressInPlay) {
  const fs::path file = engine_->config().dataDir / "prefs.json";
  const std::string progress =
      R"("user-data":"{\"clearStageDataSet\":{\"1\":1,\"2\":1,\"3\":1},\"illustDataSet\":[101]}")";
  for (const std::string odd : {R"("Name":"\ud800")", R"("BgmMute":1e999)", R"("SfxMute":-1e400)"}) {
    SCOPED_TRACE(odd);
    fs::remove_all(engine_->config().dataDir);
    fs::create_directories(engine_->config().dataDir);
    const std::string text = "{" + odd + "," + progress + "}";
    testing_support::WriteAll(file, text);
    testing_support::LogCapture log;
    ASSERT_TRUE(engine_->prefs().Load());
    DataManager::i()->Login();
    EXPECT_EQ(DataManager::i()->userData()->GetLastStageId(), 3) << "expected the player's clears in play";
    EXPECT_TRUE(DataManager::i()->userData()->hasIllust(101));
    ASSERT_FALSE(log.warnings().empty());
    const std::string key = odd.substr(0, odd.find(':'));
    EXPECT_NE(log.warnings()[0].find(key), std::string::npos) << "expected the key named, got: " << log.warnings()[0];
    const std::string value = odd.substr(odd.find(':') + 1);
    for (const std::string& line : log.warnings()) EXPECT_EQ(line.find(value), std::string::npos) << "quoted: " << line;
    EXPECT_TRUE(ReadAll(file.string() + ".corrupt") == text) << "expected the file as it was copied aside";
    EXPECT_NE(ReadAll(file).find("clearStageDataSet"), std::string::npos) << "expected the progress written back";
  }
}

// Progress too large to be kept twice in the preferences file is kept, in full, in a file of
// its own in the data folder, and the player is told its name.
class KeptProgressTest : public UserDataTest {
 protected:
  fs::path DataDir() const { return engine_->config().dataDir; }
  fs::path PrefsFile() const { return DataDir() / "prefs.json"; }
  // About 9 MB of progress with a fault of shape at its end.
  static std::string LargeFaultyProgress() {
    return R"({"illustDataSet":[101],"note":")" + std::string(std::size_t{9} << 20, 'x') +
           R"(","clearStageDataSet":{"1":[]}})";
  }
  std::vector<fs::path> KeptFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(DataDir()))
      if (entry.path().filename().string().rfind("progress-kept-", 0) == 0) found.push_back(entry.path());
    return found;
  }
  testing_support::LogCapture log_;
};

TEST_F(KeptProgressTest, ProgressTooLargeToKeepBesideItselfIsKeptInItsOwnFile) {
  const std::string text = LargeFaultyProgress();
  ASSERT_TRUE(engine_->prefs().SetString("user-data", text)) << engine_->prefs().lastError();
  DataManager* dm = DataManager::i();
  dm->Login();

  const std::vector<fs::path> kept = KeptFiles();
  ASSERT_EQ(kept.size(), 1u) << "expected one file with the progress, got " << kept.size();
  EXPECT_EQ(kept[0].filename().string(), dm->lastKeptFile());
  EXPECT_EQ(kept[0].extension(), ".json");
  EXPECT_TRUE(ReadAll(kept[0]) == text) << "expected the progress in full, got " << fs::file_size(kept[0]) << " bytes";
  EXPECT_EQ(fs::status(kept[0]).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(dm->lastCorruptBackupKey(), "");
  EXPECT_FALSE(engine_->prefs().HasKey("user-data.corrupt"));
  EXPECT_FALSE(engine_->prefs().HasKey("user-data")) << "set aside once kept";
  EXPECT_FALSE(engine_->prefs().saveFailure()) << "the game saves on";
  auto notice = dm->TakeProgressSetAsideNotice();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->kept, DataManager::ProgressNotice::Kept::InFile);
  EXPECT_EQ(notice->where, dm->lastKeptFile());

  // Another such progress goes to another file.
  engine_->prefs().SetString("user-data", text);
  dm->Login();
  EXPECT_EQ(KeptFiles().size(), 2u) << "expected a new name, not the first file replaced";
  for (const fs::path& file : KeptFiles()) EXPECT_TRUE(ReadAll(file) == text) << file;
}

TEST_F(KeptProgressTest, ProgressThatCanBeKeptNowhereIsLeftOnDiskAndNothingIsSaved) {
  for (const bool partly : {false, true}) {
    SCOPED_TRACE(partly ? "partly readable" : "unreadable");
    engine_->prefs().SetFileWriter({});
    ASSERT_TRUE(engine_->prefs().Load()) << "a Load lets the store write again";
    engine_->prefs().DeleteAll();
    std::string text = LargeFaultyProgress();
    if (partly) text.replace(text.find(R"({"1":[]})"), 8, R"({"1":1.5})");
    ASSERT_TRUE(engine_->prefs().SetString("user-data", text));
    const std::string onDisk = ReadAll(PrefsFile());
    engine_->prefs().SetFileWriter([](const fs::path& file, std::string_view) -> std::optional<engine::FileWriteError> {
      return engine::FileWriteError{ENOSPC, "cannot write " + file.string(), "no space left on device"};
    });
    DataManager* dm = DataManager::i();
    dm->Login();
    auto notice = dm->TakeProgressSetAsideNotice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->kept, DataManager::ProgressNotice::Kept::Nowhere);
    EXPECT_EQ(dm->userData()->hasIllust(101), partly) << "expected the readable part in play";
    dm->userData()->StageClear(1, 1);
    engine_->prefs().SetFileWriter({});
    engine_->prefs().SetInt("BgmMute", 1);
    EXPECT_FALSE(engine_->prefs().Flush()) << "expected the store to refuse to write";
    EXPECT_TRUE(ReadAll(PrefsFile()) == onDisk) << "expected the stored progress left as it was";
    EXPECT_TRUE(KeptFiles().empty());
    EXPECT_FALSE(log_.errors().empty());
  }
}

}  // namespace
