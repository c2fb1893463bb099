/*
 * Feeds small table documents, each broken in a known way, to DataCheck and compares the faults
 * and warnings it returns word for word and in order. A document is written to the test's asset
 * folder, loaded into the tables and then checked; the tables are shared by the whole process, so
 * they are reset before a new document is loaded. The atlas tests write a sheet and its
 * description instead and hold the check's verdict against the engine's own loader. The last tests
 * register files as a package still on its way, then mark it arrived and check what came.
 */
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "TableTestSupport.h"
#include "data/DataCheck.h"
#include "engine/core/Scene.h"
#include "engine/sdl/SdlCodec.h"
#include "frame/MainSceneScript.h"
#include "screens/MainPanelScript.h"
#include "support/GameFixture.h"

namespace {

using namespace tabletest;
using BaseTable::Chapter;
using BaseTable::Gallery;
using BaseTable::Illust;
using BaseTable::Stage;
using Faults = std::vector<std::string>;

// Two chapters, three stages and their illustrations, every reference in place.
Json PlayableDocument() {
  // Sheets are stored by column: a key such as "groupId:int" holds one text cell per row. Index 1
  // in the edits further down is therefore the second record, the one with id 2.
  Json doc = MinimalDocument();
  doc["Chapter"] = ToJson(MinimalSheet<Chapter>({1, 2}));
  doc["Illust"] = ToJson(MinimalSheet<Illust>({11, 12, 13}));
  doc["Gallery"] = ToJson(MinimalSheet<Gallery>({1, 2}));
  // Leaves illustration 12 out of the gallery, which is no fault: nothing requires an illustration
  // to be listed there.
  doc["Gallery"]["illustId:int"] = {"11", "13"};
  Json& stages = doc["Stage"];
  stages["groupId:int"] = {"1", "1", "2"};
  stages["illustId:int"] = {"11", "12", "13"};
  // Levels count from 1, and the highest here is the last of the five layouts in Setup(), so 6 is
  // the first level out of range.
  stages["level:int"] = {"1", "2", "5"};
  // 0 stands for a stage that is never locked; the other two each name the stage before them.
  stages["prevStageId:int"] = {"0", "1", "2"};
  stages["scores:list<int>"] = {"[]", "[]", "[]"};
  return doc;
}

// The fold over the comma operator loads the tables one after the other in the order they are
// listed.
template <class... Records>
void LoadTables() {
  (Records::Load(false), ...);
}

// Cases change the document, the set of missing images or a copy of the setup. Left alone, the set
// is empty and every image counts as present.
class DataCheckTest : public BaseTableLoadTest {
 protected:
  // Loads every table as the start-up does and checks them against five board layouts.
  Faults Check(const Json& doc) {
    // Several tests call Check in a loop, so the records of the case before have to go before the
    // next document is loaded.
    ResetAllTables();
    WriteTables(doc);
    LoadTables<BaseTable::Card, Chapter, Gallery, Illust, BaseTable::Item, BaseTable::Shop, Stage>();
    return DataCheck::FindFaults(Setup());
  }
  // No card atlas is named here, so a test that wants pairs held against card faces sets cardAtlas
  // and layoutCards itself.
  DataCheck::Setup Setup() const {
    DataCheck::Setup setup;
    setup.boardLayouts = 5;
    // The set is read when the check asks, not when the setup is made. The lambda holds this, so a
    // setup must not outlive its fixture.
    setup.hasImage = [this](const std::string& path) { return !missingImages_.contains(path); };
    return setup;
  }
  // Paths without an extension, the form in which DataCheck asks for an image.
  std::set<std::string> missingImages_;
};

// The edit is applied to a fresh playable document. The faults are the complete list expected, so
// an empty list means the document has to pass.
struct ReferenceCase {
  const char* what;
  std::function<void(Json&)> edit;
  Faults faults;
};

// Faults name records by id, but rejected cells by row and column counted from 0: "row 1" of
// Illust is the record that had id 12. A rejected cell empties its whole table, and the one fault
// gives that cause; the three stages whose illustrations are then gone are not reported on top.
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
       // The second stage's prevStageId follows the renamed stage to 4; left at 1 it would add a
       // fault of its own and hide what this case is about.
       d["Stage"]["id:int"][0] = "4";
       d["Stage"]["prevStageId:int"][1] = "4";
     },
     {"table \"Stage\" has no stage 1, which a first run plays"}},
    {"a gap before a chapter",
     [](Json& d) {
       // The third stage moves to chapter 3 with it, so every reference holds and the gap at 2 is
       // the single fault.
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
       // Faults in different tables are all reported in one run, Stage before Gallery.
       d["Stage"]["groupId:int"][0] = "8";
       d["Gallery"]["illustId:int"][1] = "15";
     },
     {"Stage 1: groupId 8 names no Chapter record", "Gallery 2: illustId 15 names no Illust record"}},
};

TEST_F(DataCheckTest, BrokenReferencesNameTheRecordTheFieldAndTheMissingTarget) {
  for (const ReferenceCase& c : kReferences) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, so that one edit cannot leak into the next.
    Json doc = PlayableDocument();
    c.edit(doc);
    // Comparing whole lists also fails on a fault too many, not just on one that is missing.
    EXPECT_EQ(Check(doc), c.faults);
  }
}

struct ValueCase {
  const char* what;
  std::function<void(Json&)> edit;
  Faults faults;
};

// Both times have their limit at 1: 1 passes, while 0 and negative numbers are faults. The two are
// checked apart from each other, so a row wrong in both gives two faults.
const ValueCase kStageValues[] = {
    {"a one-second preview and limit",
     [](Json& d) {
       d["Stage"]["lookTime:int"][0] = "1";
       d["Stage"]["time:int"][0] = "1";
     },
     {}},
    {"no preview",
     [](Json& d) { d["Stage"]["lookTime:int"][0] = "0"; },
     {"Stage 1: lookTime 0 is too short: expected at least 1 second of the cards shown face up before play"}},
    {"a negative preview",
     [](Json& d) { d["Stage"]["lookTime:int"][1] = "-1"; },
     {"Stage 2: lookTime -1 is too short: expected at least 1 second of the cards shown face up before play"}},
    {"no time limit",
     [](Json& d) { d["Stage"]["time:int"][2] = "0"; },
     {"Stage 3: time 0 is too short: expected a time limit of at least 1 second"}},
    {"a negative time limit and no preview in one row",
     [](Json& d) {
       // The fault for time comes before the one for lookTime, and the expected list has to keep
       // that order.
       d["Stage"]["time:int"][1] = "-30";
       d["Stage"]["lookTime:int"][1] = "0";
     },
     {"Stage 2: time -30 is too short: expected a time limit of at least 1 second",
      "Stage 2: lookTime 0 is too short: expected at least 1 second of the cards shown face up before play"}},
};

TEST_F(DataCheckTest, AStageThatCannotBePlayedForItsTimesIsAFault) {
  for (const ValueCase& c : kStageValues) {
    SCOPED_TRACE(c.what);
    Json doc = PlayableDocument();
    c.edit(doc);
    EXPECT_EQ(Check(doc), c.faults);
  }
}

// A small card atlas in the test's asset folder: an 8 x 4 sheet and the description given.
class CardAtlasTest : public DataCheckTest {
 protected:
  // Has no extension: the helpers add .png, .jpg or .json, and the engine's LoadAtlas takes the
  // bare path.
  static constexpr const char* kAtlas = "Images/Atlas/UICard";
  // Writes an 8 x 4 sheet, on which two 4 x 4 faces fit side by side at x 0 and x 4. The ASSERT
  // needs a function returning void, and it leaves just this helper: the calling test runs on with
  // the failure recorded.
  void WriteAtlas(const std::string& description) {
    std::string why;
    ASSERT_TRUE(codec_.WritePng(engine::Bitmap(8, 4), dir_ / (std::string(kAtlas) + ".png"), &why)) << why;
    tmp_.Write(std::string(kAtlas) + ".json", description);
  }
  DataCheck::CardAtlas Read() { return DataCheck::ReadCardAtlas(kAtlas); }
  engine::SdlCodec codec_;
};

// The faces are expected even where there are faults: a sprite off the sheet or without area still
// counts as a face.
struct AtlasCase {
  const char* what;
  std::string description;
  int faces;
  Faults faults;
};

// The start shared by the sprite faults. It has to stand above kAtlases, whose initialisers read
// it: globals of one source file are initialised in the order they are defined.
const std::string kOff = "the card atlas \"Images/Atlas/UICard.json\": sprite ";
// A sprite fits when x and y are not negative, x + w is at most 8 and y + h at most 4. [5, 0, 4,
// 4] ends at 9 and [0, 1, 4, 4] at 5, so both are off. In the last case four sprites mean the
// numbers 1 to 4 are tried: 01, 03 and 04 exist, which gives 3 faces. The gap at 02 does not end
// the count, and "back" is no face.
const AtlasCase kAtlases[] = {
    {"two faces on the sheet", R"({"sprites":{"card_a_01":[0,0,4,4],"card_a_02":[4,0,4,4]}})", 2, {}},
    {"a face past the right edge",
     R"({"sprites":{"card_a_01":[0,0,4,4],"card_a_02":[5,0,4,4]}})",
     2,
     {kOff + "\"card_a_02\" [5, 0, 4, 4] lies outside the 8 x 4 sheet \"Images/Atlas/UICard.png\": expected it "
             "within 0, 0, 8, 4"}},
    {"every sprite off the sheet is named",
     R"({"sprites":{"card_a_01":[-1,0,4,4],"card_a_02":[0,1,4,4],"card_a_03":[4,0,4,4]}})",
     3,
     {kOff + "\"card_a_01\" [-1, 0, 4, 4] lies outside the 8 x 4 sheet \"Images/Atlas/UICard.png\": expected it "
             "within 0, 0, 8, 4",
      kOff + "\"card_a_02\" [0, 1, 4, 4] lies outside the 8 x 4 sheet \"Images/Atlas/UICard.png\": expected it "
             "within 0, 0, 8, 4"}},
    {"a sprite without area",
     R"({"sprites":{"card_a_01":[0,0,0,4]}})",
     1,
     {kOff + "\"card_a_01\" [0, 0, 0, 4] has no area: expected w and h of at least 1"}},
    {"a sprite cut between pixels",
     R"({"sprites":{"card_a_01":[0,0,4.5,4]}})",
     1,
     {kOff + "\"card_a_01\" expected [x, y, w, h], four whole numbers"}},
    {"a description that is no JSON",
     R"({"sprites":)",
     0,
     {"the card atlas \"Images/Atlas/UICard.json\" is not JSON of the form {\"sprites\": {...}}"}},
    {"a description without sprites",
     R"({"frames":{}})",
     0,
     {"the card atlas \"Images/Atlas/UICard.json\" has no \"sprites\" object of [x, y, w, h] rectangles"}},
    {"faces counted by number up to the sprite count",
     R"({"sprites":{"card_a_01":[0,0,1,1],"card_a_03":[1,0,1,1],"card_a_04":[2,0,1,1],"back":[3,0,1,1]}})",
     3,
     {}},
};

// What the check says of an atlas is what the game meets at its first deal: the engine loads
// exactly the atlases the check passes.
TEST_F(CardAtlasTest, EverySpriteTheDealCouldNotCutIsNamedWithItsRectangleAndTheSheetSize) {
  for (const AtlasCase& c : kAtlases) {
    SCOPED_TRACE(c.what);
    // A fresh store: it keeps an atlas it loaded.
    engine_.reset();
    // The old engine is gone before this one is built; assigning without the reset would have two
    // alive at once.
    engine_ = std::make_unique<engine::Engine>(ConfigWithAssets(dir_));
    engine_->resources().SetCodec(&codec_);
    WriteAtlas(c.description);
    const DataCheck::CardAtlas atlas = Read();
    EXPECT_EQ(atlas.faults, c.faults);
    EXPECT_EQ(atlas.faces, c.faces) << "expected " << c.faces << " faces, got " << atlas.faces;
    // Ties the check to the real loader: if either one becomes stricter or laxer than the other, a
    // case here fails.
    EXPECT_EQ(engine_->resources().LoadAtlas(kAtlas) != nullptr, c.faults.empty())
        << "expected the engine to " << (c.faults.empty() ? "load" : "refuse") << " the atlas";
  }
}

TEST_F(CardAtlasTest, AMissingDescriptionOrSheetIsNamed) {
  // With neither file there, both are reported in one go, the description first.
  EXPECT_EQ(Read().faults, (Faults{"the card atlas \"Images/Atlas/UICard.json\" is not in the asset folder",
                                   "the card atlas's sheet \"Images/Atlas/UICard.png\" is not in the asset folder"}));
  tmp_.Write(std::string(kAtlas) + ".png", "not a picture");
  // An empty "sprites" object is accepted, unlike a description without one, so the unreadable
  // sheet is the single fault left.
  tmp_.Write(std::string(kAtlas) + ".json", R"({"sprites":{}})");
  EXPECT_EQ(Read().faults, Faults{"the card atlas's sheet \"Images/Atlas/UICard.png\" is not a PNG or JPEG image"});
}

// The browser's copy may hold the sheet as a JPEG; its size comes from the frame header.
TEST_F(CardAtlasTest, AJpegSheetIsMeasuredFromItsFrameHeader) {
  const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 'J',  'F',  0xFF, 0xC2, 0x00, 0x0B,
                                0x08, 0x00, 0x04, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xD9};
  tmp_.Write(std::string(kAtlas) + ".jpg", std::string(reinterpret_cast<const char*>(jpeg), sizeof jpeg));
  // The first sprite covers the whole sheet and passes; the second is one row taller, 0 + 5
  // against a height of 4. The fault has to name the .jpg, the file that was measured.
  tmp_.Write(std::string(kAtlas) + ".json", R"({"sprites":{"card_a_01":[0,0,8,4],"card_a_02":[0,0,8,5]}})");
  EXPECT_EQ(Read().faults, Faults{kOff + "\"card_a_02\" [0, 0, 8, 5] lies outside the 8 x 4 sheet "
                                         "\"Images/Atlas/UICard.jpg\": expected it within 0, 0, 8, 4"});
}

TEST_F(CardAtlasTest, AStageWithMorePairsThanFacesIsAFaultAndABrokenAtlasFaultsOnce) {
  WriteAtlas(R"({"sprites":{"card_a_01":[0,0,4,4],"card_a_02":[4,0,4,4]}})");
  DataCheck::Setup setup = Setup();
  setup.cardAtlas = kAtlas;
  // Cards dealt by each level, level 1 first. Levels 2 and 5 deal 6 cards, which is 3 pairs and
  // one more than the two faces; stage 1 on level 1 deals 4 cards, 2 pairs, and passes.
  setup.layoutCards = {4, 6, 4, 4, 6};
  ResetAllTables();
  WriteTables(PlayableDocument());
  // Loaded once for both checks below: the second changes the atlas on disk and nothing in the
  // tables.
  LoadTables<BaseTable::Card, Chapter, Gallery, Illust, BaseTable::Item, BaseTable::Shop, Stage>();
  EXPECT_EQ(DataCheck::FindFaults(setup),
            (Faults{"Stage 2: level 2 deals 3 pairs, but the card atlas \"Images/Atlas/UICard.json\" has 2 card "
                    "faces: expected a level of at most 2 pairs",
                    "Stage 3: level 5 deals 3 pairs, but the card atlas \"Images/Atlas/UICard.json\" has 2 card "
                    "faces: expected a level of at most 2 pairs"}));
  // The second sprite now ends at 4 + 5 = 9 on a sheet 8 wide. FindFaults reads the atlas again on
  // each call, and once the atlas has a fault the two stages are no longer held against its face
  // count.
  WriteAtlas(R"({"sprites":{"card_a_01":[0,0,4,4],"card_a_02":[4,0,5,4]}})");
  const Faults faults = DataCheck::FindFaults(setup);
  ASSERT_EQ(faults.size(), 1u) << "expected the atlas fault alone, got " << testing::PrintToString(faults);
  EXPECT_NE(faults[0].find("\"card_a_02\" [4, 0, 5, 4] lies outside"), std::string::npos) << faults[0];
}

struct TextCase {
  const char* what;
  std::function<void(Json&)> edit;
  Faults warnings;
};

// A text exactly at its budget passes and one character more is a warning: 108 against 109 for the
// description. Lengths are counted in character widths, not in bytes.
const TextCase kTexts[] = {
    {"texts that fit", [](Json&) {}, {}},
    {"a description at its budget", [](Json& d) { d["Chapter"]["description:string"][0] = std::string(108, 'a'); }, {}},
    {"a description one past it",
     [](Json& d) { d["Chapter"]["description:string"][0] = std::string(109, 'a'); },
     {"Chapter 1: description is 109 characters long, but its box shows about 108: the rest is cut short"}},
    {"a comment past it",
     [](Json& d) { d["Chapter"]["comment:string"][1] = std::string(113, 'a'); },
     {"Chapter 2: comment is 113 characters long, but its box shows about 112: the rest is cut short"}},
    {"a name that fits only without its age, held to the side card",
     [](Json& d) {
       // The age counts towards the name's box: 16 letters, two digits and two characters between
       // them make 20, one past the 19 that fit.
       d["Chapter"]["name:string"][0] = std::string(16, 'n');
       d["Chapter"]["age:int"][0] = "34";
     },
     {"Chapter 1: name with its age is 20 characters long, but its box shows about 19: the rest is cut short"}},
    {"a job in wide characters, each two",
     [](Json& d) { d["Chapter"]["job:string"][0] = "\xED\x95\x9C" + std::string(27, 'j'); },
     {"Chapter 1: job is 29 characters long, but its box shows about 28: the rest is cut short"}},
};

TEST_F(DataCheckTest, AChapterTextLongerThanItsBoxIsAWarningNotAFault) {
  for (const TextCase& c : kTexts) {
    SCOPED_TRACE(c.what);
    Json doc = PlayableDocument();
    // Set before the edit, so that a case can still put in an age of its own.
    doc["Chapter"]["age:int"] = {"30", "31"};
    c.edit(doc);
    // This has to come before FindWarnings, which takes no document and looks at the tables Check
    // has just loaded.
    EXPECT_EQ(Check(doc), Faults{});
    EXPECT_EQ(DataCheck::FindWarnings(), c.warnings);
  }
}

TEST_F(DataCheckTest, AScoresListThatCannotBeSecondsLeftIsAWarningNamingItsStagesOnce) {
  Json doc = PlayableDocument();
  // With a limit of 20 in each stage, 19 is the highest score that can be asked for and 20 is
  // already too much.
  doc["Stage"]["time:int"] = {"20", "20", "20"};
  struct Case {
    std::vector<std::string> scores;
    Faults warnings;
  };
  // The ending shared by the warnings below, since each kind of broken list gets the same
  // replacement.
  const std::string fallback = "2 and 3 stars at a quarter and a half of the time limit left instead";
  // Stages with the same list share one warning. Lists are compared by value: "[-1, 5, 10]" and
  // "[-1,5,10]" are one. Neighbouring stages are written as a range, "1-2", others one by one, "1,
  // 3". Equal neighbours are in order, so [2,2,19] passes, and so does the empty list.
  const Case cases[] = {
      {{"[]", "[0, 5, 10]", "[2,2,19]"}, {}},
      {{"[100,200,300]", "[100, 200, 300]", "[]"},
       {"Stages 1-2: scores [100, 200, 300] asks for 300 s left for 3 stars, but no clear has its stage's whole "
        "time limit left: expected less than the limit; they give " +
        fallback}},
      {{"[0, 5, 20]", "[5]", "[0, 9, 4]"},
       {"Stage 1: scores [0, 5, 20] asks for 20 s left for 3 stars, but no clear has its stage's whole time limit "
        "left: expected less than the limit; it gives " +
            fallback,
        "Stage 2: scores [5] holds 1 value, but expected 3: seconds left for 1, 2 and 3 stars; it gives " + fallback,
        "Stage 3: scores [0, 9, 4] is not in order, but expected the seconds left for 1, 2 and 3 stars from low to "
        "high; it gives " +
            fallback}},
      {{"[-1, 5, 10]", "[]", "[-1,5,10]"},
       {"Stages 1, 3: scores [-1, 5, 10] starts below 0, but seconds left cannot be negative; they give " + fallback}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.scores));
    // Replaces the whole column, so the document can be reused without a trace of the case before.
    doc["Stage"]["scores:list<int>"] = c.scores;
    EXPECT_EQ(Check(doc), Faults{}) << "expected no fault: the game gives stars of its own";
    EXPECT_EQ(DataCheck::FindWarnings(), c.warnings);
  }
}

// The budgets follow the lobby: each box is where, and at the size, the lobby draws its text.
class LobbyTextBoxesTest : public testing_support::GameFixture {};

TEST_F(LobbyTextBoxesTest, EachBudgetIsTheBoxAndFontTheLobbyDrawsTheTextIn) {
  Boot(1);
  MainSceneScript::i()->DisablePanel("Ingame");
  // Compared by position with DataCheck::TextBoxes(), so both have to keep the same order, and a
  // box added there needs its path here.
  const char* paths[] = {"Canvas/Main/Header/Description", "Canvas/Main/Header/Comment",
                         "Canvas/Main/Chapters/Left/Name", "Canvas/Main/Chapters/Center/Name",
                         "Canvas/Main/Chapters/Center/Job"};
  const auto& boxes = DataCheck::TextBoxes();
  // An ASSERT, because the loop indexes paths by the number of boxes and would read past its end
  // if there were more.
  ASSERT_EQ(boxes.size(), std::size(paths));
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    const engine::SceneObject* object = engine_->scenes().FindPath(paths[i]);
    ASSERT_NE(object, nullptr);
    const auto* label = object->GetComponent<engine::Label>();
    ASSERT_NE(label, nullptr);
    const engine::RectF rect = object->WorldRect();
    // The size may be off by up to half a unit, as it comes out of the scene's layout; the font
    // size has to match exactly.
    EXPECT_NEAR(rect.w, boxes[i].width, 0.5f);
    EXPECT_NEAR(rect.h, boxes[i].height, 0.5f);
    EXPECT_EQ(label->fontSize, boxes[i].fontSize);
  }
}

TEST_F(DataCheckTest, MissingImagesAreNamedWithTheirRecordAndRole) {
  // One image for each of four roles. The set holds bare paths, while the faults add ".png"; they
  // come with the illustrations first and then the chapters, whatever the order of the set.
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
  // Ids on both sides of the step from one digit to two, and one with three, where a padded number
  // such as the 02 in background_02 could go wrong.
  for (std::int32_t id : {1, 9, 10, 123}) {
    Chapter chapter;
    chapter.id = id;
    // Relies on ImagesOf giving a chapter's background first; another image put before it would
    // fail this test.
    EXPECT_EQ(DataCheck::ImagesOf(chapter).front().path, MainPanelScript::BackgroundPath(id));
  }
}

TEST_F(DataCheckTest, WithoutTheResourceOneFaultSaysSo) {
  // No document is written, so all tables stay empty. That would mean a fault for each, but the
  // missing resource explains them all and is reported alone.
  ResetAllTables();
  LoadTables<Chapter, Gallery, Illust, Stage>();
  EXPECT_EQ(DataCheck::FindFaults(Setup()), Faults{"the table resource \"BaseTable\" is not in the asset folder"});
}

TEST_F(DataCheckTest, ATableWhoseLoadThrewIsLeftToItsOwnError) {
  Json doc = PlayableDocument();
  // The header lacks the colon of "id:int", which makes Load() throw. The stages still name
  // illustrations 11 to 13, none of which is loaded now.
  doc["Illust"] = Json{{"id int", {"11"}}};
  WriteTables(doc);
  EXPECT_THROW(Illust::Load(), BaseTable::TableLoadError);
  LoadTables<Chapter, Gallery, Stage>();
  EXPECT_EQ(DataCheck::FindFaults(Setup()), Faults{}) << "the stages' illustrations are not reported on top";
}

TEST_F(DataCheckTest, FaultsErrorListsEveryFaultOneALine) {
  // One fault and several differ in the wording of the first line, and each fault follows on an
  // indented line of its own.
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
  // Gathers every picture the loaded tables ask for, so the files written below follow the tables
  // and not a list kept by hand.
  std::vector<DataCheck::Image> images;
  for (const auto& illust : Illust::GetList())
    for (auto& image : DataCheck::ImagesOf(*illust)) images.push_back(image);
  for (const auto& chapter : Chapter::GetList())
    for (auto& image : DataCheck::ImagesOf(*chapter)) images.push_back(image);
  // With three pictures the loop writes one PNG and one JPEG and leaves the last for the .jpeg
  // file, so each kind occurs.
  ASSERT_GE(images.size(), 3u);
  // Every other one a JPEG; the last in a file the store does not read as an image.
  for (std::size_t i = 0; i + 1 < images.size(); ++i) tmp_.Write(images[i].path + (i % 2 ? ".jpg" : ".png"), "x");
  tmp_.Write(images.back().path + ".jpeg", "x");
  // Uses the game's own setup instead of the fixture's, whose hasImage never looks at the disk.
  DataCheck::Setup setup = DataCheck::ForThisGame();
  // The folder has no card atlas; leaving its name set would add faults that are not about
  // pictures.
  setup.cardAtlas.clear();
  const Faults faults = DataCheck::FindFaults(setup);
  ASSERT_EQ(faults.size(), 1u) << testing::PrintToString(faults);
  // The fault names the .png even though a .jpg would have done as well.
  EXPECT_NE(faults[0].find("\"" + images.back().path + ".png\" is not in the asset folder"), std::string::npos)
      << faults[0];
}

TEST(DataCheckShipped, TheShippedTablesAndBuiltImagesHaveNoFault) {
  // This test has no fixture, so it makes its own engine on the built asset folder before it loads
  // the tables.
  engine::Engine engine(ConfigWithAssets(VEYRIN_TEST_ASSET_DIR));
  ResetAllTables();
  LoadTables<BaseTable::Card, Chapter, Gallery, Illust, BaseTable::Item, BaseTable::Shop, Stage>();
  EXPECT_EQ(DataCheck::FindFaults(DataCheck::ForThisGame()), Faults{});
  EXPECT_EQ(DataCheck::FindWarnings(), Faults{});
  const DataCheck::CardAtlas atlas = DataCheck::ReadCardAtlas("Images/Atlas/UICard");
  EXPECT_EQ(atlas.faults, Faults{});
  // 6 x 5 is 30 cards, two to a pair.
  EXPECT_GE(atlas.faces, 15) << "the largest board, 6 x 5, deals 15 pairs";
  DataCheck::Setup noImages = DataCheck::ForThisGame();
  noImages.hasImage = [](const std::string&) { return false; };
  // With no image found, each one wanted is a fault: 40 illustrations x 4 and 8 chapters x 2 make
  // 176. The number has to change whenever the shipped tables gain or lose a record.
  EXPECT_EQ(DataCheck::FindFaults(noImages).size(), 40u * 4 + 8 * 2) << "four images an illustration, two a chapter";
  // The tables outlive this test and its engine, so the shipped records are cleared before another
  // test can see them.
  ResetAllTables();
}

}  // namespace

// A browser page brings most pictures after start: one the build packed and that is still on its
// way counts as there at start, and is checked when it comes, as the start-up check would have.
TEST_F(DataCheckTest, APictureOnItsWayPassesAtStartAndIsCheckedWhenItArrives) {
  ResetAllTables();
  WriteTables(PlayableDocument());
  LoadTables<BaseTable::Card, Chapter, Gallery, Illust, BaseTable::Item, BaseTable::Shop, Stage>();
  // Full file names this time, because a package lists the files it brings with their extension.
  std::vector<std::string> files;
  for (const auto& illust : Illust::GetList())
    for (auto& image : DataCheck::ImagesOf(*illust)) files.push_back(image.path + ".jpg");
  for (const auto& chapter : Chapter::GetList())
    for (auto& image : DataCheck::ImagesOf(*chapter)) files.push_back(image.path + ".jpg");
  ASSERT_GE(files.size(), 2u);
  DataCheck::Setup setup = DataCheck::ForThisGame();
  setup.cardAtlas.clear();
  // Shows that the pictures really are missing, so that the shorter list below can be put down to
  // the package.
  ASSERT_FALSE(DataCheck::FindFaults(setup).empty()) << "expected the pictures missing before they are named";
  auto& packages = engine_->resources().packages();
  // The last one was never packed: still a fault at start.
  const int package = packages.Add("chapter-1", 100, {files.begin(), files.end() - 1});
  const Faults atStart = DataCheck::FindFaults(setup);
  ASSERT_EQ(atStart.size(), 1u) << testing::PrintToString(atStart);
  // Cuts the four characters of ".jpg" off the file name, since the fault names the picture as a
  // .png.
  EXPECT_NE(atStart[0].find(files.back().substr(0, files.back().size() - 4) + ".png\" is not in the asset folder"),
            std::string::npos)
      << atStart[0];

  // It arrives with one picture damaged and one not there at all.
  const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 'J',  'F',  0xFF, 0xC2, 0x00, 0x0B,
                                0x08, 0x00, 0x04, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xD9};
  // Starts at 2 and stops before the last: file 0 is left out, file 1 gets text that is no image,
  // and the last was never in the package.
  for (std::size_t i = 2; i + 1 < files.size(); ++i)
    tmp_.Write(files[i], std::string(reinterpret_cast<const char*>(jpeg), sizeof jpeg));
  tmp_.Write(files[1], "not a picture");
  // The files are written before the package is marked, as the check then looks for them on disk.
  packages.MarkArrived(package);
  // Goes through the package's own files in their order. The picture that was never packed is not
  // among them, so two faults are expected and not three.
  const Faults arrived = DataCheck::CheckArrived(packages.package(package)->files, setup);
  ASSERT_EQ(arrived.size(), 2u) << testing::PrintToString(arrived);
  EXPECT_NE(arrived[0].find("\"" + files[0] + "\" arrived but is not in the asset folder"), std::string::npos)
      << arrived[0];
  EXPECT_NE(arrived[1].find("\"" + files[1] + "\" is not a PNG or JPEG image"), std::string::npos) << arrived[1];
}

TEST_F(CardAtlasTest, ASheetOnItsWayIsCheckedAgainstItsSpritesWhenItArrives) {
  // The second sprite ends at 6 + 4 = 10 on a sheet 8 wide, but that cannot be known until the
  // sheet's size is.
  tmp_.Write(std::string(kAtlas) + ".json", R"({"sprites":{"card_a_01":[0,0,4,4],"card_a_02":[6,0,4,4]}})");
  auto& packages = engine_->resources().packages();
  const int package = packages.Add("play", 100, {std::string(kAtlas) + ".png"});
  const DataCheck::CardAtlas coming = Read();
  EXPECT_EQ(coming.faults, Faults{}) << "expected no fault for a sheet still coming";
  EXPECT_EQ(coming.faces, 2) << "expected the faces counted from the description";

  std::string why;
  // Writes the sheet alone; WriteAtlas would replace the description as well.
  ASSERT_TRUE(codec_.WritePng(engine::Bitmap(8, 4), dir_ / (std::string(kAtlas) + ".png"), &why)) << why;
  packages.MarkArrived(package);
  // cardAtlas stays set here, unlike in the picture tests, because the sheet that arrives is held
  // against that atlas's description.
  DataCheck::Setup setup = DataCheck::ForThisGame();
  EXPECT_EQ(DataCheck::CheckArrived(packages.package(package)->files, setup),
            Faults{kOff + "\"card_a_02\" [6, 0, 4, 4] lies outside the 8 x 4 sheet \"Images/Atlas/UICard.png\": "
                          "expected it within 0, 0, 8, 4"});
}
