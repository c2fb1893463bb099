/*
 * Exercises the reading of a table from the text of the resource down to a single cell, through
 * Load, which reads the resource, and CommonLoad, which takes the tables already parsed. Three
 * results run through the tests: a good sheet is installed, a rejected cell gives an empty result
 * and keeps the earlier rows, and a fault throws a TableLoadError that names its place. The tables
 * are static and outlast a case, so the loops reset or refill them first. Other tests cover Base64
 * text, reloads and the records' default values.
 */
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>

#include <openssl/evp.h>

#include "TableTestSupport.h"

namespace {

using namespace tabletest;
using BaseTable::Card;
using BaseTable::Chapter;
using BaseTable::Gallery;
using BaseTable::Illust;
using BaseTable::Item;
using BaseTable::Shop;
using BaseTable::Stage;
using BaseTable::TableLoadError;
using BaseTable::TableLocation;

// Wraps a sheet in the form CommonLoad takes, an object of tables by name, so a test can do
// without a resource and its text.
template <class Record>
Json OneTable(const Sheet& sheet) {
  return Json{{std::string(Record::kTableName), ToJson(sheet)}};
}

// The ids in list order. Record has to be written out at the call, because it cannot be deduced
// from a type nested in Table<Record>.
template <class Record>
std::vector<std::int32_t> Ids(const typename BaseTable::Table<Record>::List& list) {
  std::vector<std::int32_t> ids;
  for (const auto& row : list) ids.push_back(row->id);
  return ids;
}

// The position of a field in Fields() is also its sheet column, as columns fill fields by
// position. An unknown name is reported as a failure and gives 0, which still indexes a column.
template <class Record>
int ColumnOf(std::string_view field) {
  const auto fields = Record::Fields();
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == field) return static_cast<int>(i);
  ADD_FAILURE() << "no field " << field;
  return 0;
}

// Encodes the bytes and breaks the result into lines, with a line break after the last one too.
// The line length must be above zero, or the loop would not advance.
std::string Base64(std::string_view bytes, std::size_t lineLength) {
  // Four characters for every three bytes begun, and one more for the terminating zero that
  // EVP_EncodeBlock writes. Four bytes need 4 * 2 + 1 = 9.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  // The returned length leaves out the terminating zero, so this cuts it off.
  out.resize(static_cast<std::size_t>(n));
  std::string wrapped;
  for (std::size_t i = 0; i < out.size(); i += lineLength) wrapped += out.substr(i, lineLength) + "\r\n";
  return wrapped;
}

// Loads the given tables one after another, in the order of the arguments, and returns the text of
// their rows. The loads are forced, so the text shows the current resource even if a table was
// loaded before.
template <class... Records>
std::vector<std::vector<std::string>> LoadAndDescribe() {
  std::vector<std::vector<std::string>> tables;
  ((BaseTable::Table<Records>::Load(true), tables.push_back(TableText<Records>(Records::GetList()))), ...);
  return tables;
}

std::vector<std::vector<std::string>> LoadAllAndDescribe() {
  return LoadAndDescribe<Card, Chapter, Gallery, Illust, Item, Shop, Stage>();
}

TEST_F(BaseTableLoadTest, HeaderSpacesAndTextAfterTheTypeAreIgnored) {
  // The second header has a space within the name, Int32 in place of int, and a note after a
  // second colon; it must still fill group.
  const Sheet sheet{{" id : int ", {"5"}}, {"gro up: Int32 : which deck", {"2"}}, {"file name :String", {"a b.png"}}};
  auto [list, map] = Card::CommonLoad(OneTable<Card>(sheet), true);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->id, 5);
  EXPECT_EQ(list[0]->group, 2);
  EXPECT_EQ(list[0]->filename, "a b.png") << "text cells keep their spaces";
  EXPECT_EQ(map.at(5), list[0]);
}

TEST_F(BaseTableLoadTest, ColumnsFillFieldsByPositionNotByName) {
  Sheet sheet = MinimalSheet<Stage>({1});
  // Both columns are of type int, so the type check cannot notice the exchange and the position
  // alone decides.
  sheet[3] = {"level:int", {"9"}};
  sheet[4] = {"number:int", {"4"}};
  Stage::CommonLoad(OneTable<Stage>(sheet), true);
  const Stage& stage = *Stage::GetDictionary().at(1);
  EXPECT_EQ(stage.number, 9) << "the fourth column fills number whatever its header says";
  EXPECT_EQ(stage.level, 4);
}

TEST_F(BaseTableLoadTest, SwappedIllustColumnsFailBecauseTextCannotBeAnId) {
  // Column 0 fills id, an int field, but declares string. The types differ, so this exchange is a
  // fault, unlike that of two int columns.
  const Sheet sheet{{"filename:string", {"illust_101"}}, {"id:int", {"101"}}};
  try {
    Illust::CommonLoad(OneTable<Illust>(sheet), true);
    ADD_FAILURE() << "expected a TableLoadError";
  } catch (const TableLoadError& e) {
    EXPECT_EQ(e.where().column, 0);
    EXPECT_EQ(e.where().header, "filename:string");
    EXPECT_NE(std::string(e.what()).find("\"id\""), std::string::npos) << e.what();
  }
  EXPECT_FALSE(Illust::IsLoaded());
}

// Read fills the field and installs the row. Rejected gives an empty result without an exception,
// and Fault throws; both leave the installed rows as they were.
enum class Outcome { Read, Rejected, Fault };

// One cell to try: the text goes into the named field's column, in the single row of an otherwise
// valid sheet.
struct CellCase {
  std::string_view field;
  std::string cell;
  Outcome outcome;
  std::string value;  // the field as FieldText shows it, for Read
};

// A list cell without its opening or closing bracket is rejected, while a bad element between
// brackets is a fault. So [] is an empty list, but [ ] is a fault for its one blank element. The
// same number can fall on either side: 2147483648 is rejected in an int column and a fault inside
// a list.
const CellCase kShopCells[] = {
    {"rewards", "[3, 5]", Outcome::Read, "[3,5]"},
    {"rewards", "[]", Outcome::Read, "[]"},
    {"rewards", "[ -4 ]", Outcome::Read, "[-4]"},
    {"rewards", "[\t7 ,8\n]", Outcome::Read, "[7,8]"},
    {"rewards", "[-2147483648,2147483647]", Outcome::Read, "[-2147483648,2147483647]"},
    {"rewards", "", Outcome::Rejected, ""},
    {"rewards", "3,5", Outcome::Rejected, ""},
    {"rewards", "[3, 5", Outcome::Rejected, ""},
    {"rewards", " [3]", Outcome::Rejected, ""},
    {"rewards", "[", Outcome::Rejected, ""},
    {"rewards", "[3,,5]", Outcome::Fault, ""},
    {"rewards", "[3,]", Outcome::Fault, ""},
    {"rewards", "[ ]", Outcome::Fault, ""},
    {"rewards", "[3, x]", Outcome::Fault, ""},
    {"rewards", "[1.5]", Outcome::Fault, ""},
    {"rewards", "[2147483648]", Outcome::Fault, ""},
    {"price", " 12 ", Outcome::Read, "12"},
    {"price", "+12", Outcome::Read, "12"},
    {"price", "007", Outcome::Read, "7"},
    {"price", "-2147483648", Outcome::Read, "-2147483648"},
    {"price", "2147483647", Outcome::Read, "2147483647"},
    {"price", "12.0", Outcome::Rejected, ""},
    {"price", "", Outcome::Rejected, ""},
    {"price", "   ", Outcome::Rejected, ""},
    {"price", "1 2", Outcome::Rejected, ""},
    {"price", "- 1", Outcome::Rejected, ""},
    {"price", "+-1", Outcome::Rejected, ""},
    {"price", "0x10", Outcome::Rejected, ""},
    {"price", "2147483648", Outcome::Rejected, ""},
    {"price", "-2147483649", Outcome::Rejected, ""},
    {"price", "99999999999999999999", Outcome::Rejected, ""},
    {"isIap", "TRUE", Outcome::Read, "true"},
    {"isIap", "True", Outcome::Read, "true"},
    {"isIap", " false\t", Outcome::Read, "false"},
    {"isIap", "1", Outcome::Rejected, ""},
    {"isIap", "yes", Outcome::Rejected, ""},
    {"isIap", "truee", Outcome::Rejected, ""},
    {"isIap", "", Outcome::Rejected, ""},
    {"googleproductid", "", Outcome::Read, "\"\""},
    {"googleproductid", " two  spaces ", Outcome::Read, "\" two  spaces \""},
};

TEST_F(BaseTableLoadTest, CellsAreReadRejectedOrFaultedByTheirColumnType) {
  const Json previous = OneTable<Shop>(MinimalSheet<Shop>({1, 2}));
  const std::vector<std::int32_t> previousIds{1, 2};
  for (const CellCase& c : kShopCells) {
    const int column = ColumnOf<Shop>(c.field);
    // Puts rows 1 and 2 back before the case, since a readable cell in the case before has
    // replaced them with row 10. Without known earlier rows, contents that were kept could not be
    // told from contents that were cleared.
    Shop::CommonLoad(previous, true);
    Sheet sheet = MinimalSheet<Shop>({10});
    sheet[column].second[0] = c.cell;
    const std::string what = std::string(c.field) + " cell \"" + c.cell + "\"";

    std::pair<Shop::List, Shop::Map> result;
    // Remembers the exception for the switch below, which reports a missing fault; the catch block
    // can only report an unexpected one.
    bool faulted = false;
    try {
      result = Shop::CommonLoad(OneTable<Shop>(sheet), true);
    } catch (const TableLoadError& e) {
      faulted = true;
      EXPECT_EQ(c.outcome, Outcome::Fault) << what << ": unexpected fault " << e.what();
      EXPECT_EQ(e.where().column, column) << what << ": expected column " << column << ", got " << e.where().column;
      EXPECT_EQ(e.where().row, 0) << what << ": expected row 0, got " << e.where().row;
    }

    switch (c.outcome) {
      case Outcome::Read:
        // Must stop the test on failure, as the next lines read the first row.
        ASSERT_EQ(result.first.size(), 1u) << what << ": expected one row";
        EXPECT_EQ(FieldText(*result.first[0], Shop::Fields()[column]), c.value)
            << what << ": expected " << c.value << ", got " << FieldText(*result.first[0], Shop::Fields()[column]);
        EXPECT_EQ(Ids<Shop>(Shop::GetList()), std::vector<std::int32_t>{10}) << what << ": expected it installed";
        break;
      case Outcome::Rejected:
        EXPECT_FALSE(faulted) << what << ": expected a rejected cell, got a fault";
        // An empty result alone does not show a rejection, as a sheet without rows gives one too.
        // The earlier rows still being there, checked next, makes the difference.
        EXPECT_TRUE(result.first.empty() && result.second.empty()) << what << ": expected an empty result";
        EXPECT_EQ(Ids<Shop>(Shop::GetList()), previousIds) << what << ": expected the previous contents kept";
        break;
      case Outcome::Fault:
        EXPECT_TRUE(faulted) << what << ": expected a TableLoadError";
        EXPECT_EQ(Ids<Shop>(Shop::GetList()), previousIds) << what << ": expected the previous contents kept";
        break;
    }
  }
}

TEST_F(BaseTableLoadTest, RejectedCellStopsAtOnceEvenAfterGoodRows) {
  Sheet sheet = MinimalSheet<Stage>({1, 2, 3});
  // The text lacks the brackets of a list. It stands in the third row, so two good rows have been
  // read by then, and they must be dropped as well.
  sheet[ColumnOf<Stage>("scores")].second[2] = "100";
  auto [list, map] = Stage::CommonLoad(OneTable<Stage>(sheet), true);
  EXPECT_TRUE(list.empty()) << "expected no rows, got " << list.size();
  EXPECT_TRUE(map.empty());
  EXPECT_FALSE(Stage::IsLoaded()) << "CommonLoad installs nothing after a rejected cell";
}

TEST_F(BaseTableLoadTest, RejectedCellOnReloadKeepsTheOldRowsAndCountsAsLoaded) {
  WriteTables(MinimalDocument());
  // The first GetList loads the table. This copies the list of row handles, so the comparison at
  // the end asks for the same records and not merely equal values.
  const auto before = Stage::GetList();
  Json bad = MinimalDocument();
  bad["Stage"]["level:int"][1] = "high";
  WriteTables(bad);
  Stage::Load(true);
  EXPECT_TRUE(Stage::IsLoaded());
  EXPECT_EQ(Stage::GetList(), before) << "expected the very same rows kept";
}

TEST_F(BaseTableLoadTest, RejectedFirstLoadStaysEmptyAndIsNotRetried) {
  Json bad = MinimalDocument();
  bad["Shop"]["isIap:bool"][0] = "1";
  WriteTables(bad);
  // This call triggers the load. The rejected cell leaves the table empty, yet Load counts it as
  // loaded, whereas a table filled by CommonLoad alone stays unloaded after a rejection.
  EXPECT_TRUE(Shop::GetList().empty());
  EXPECT_TRUE(Shop::IsLoaded());
  WriteTables(MinimalDocument());
  EXPECT_TRUE(Shop::GetList().empty()) << "a loaded table is only read again when forced";
  Shop::Load(true);
  EXPECT_EQ(Shop::GetList().size(), 1u);
}

TEST_F(BaseTableLoadTest, ZeroRowSheetInstallsAnEmptyLoadedTable) {
  Card::CommonLoad(OneTable<Card>(MinimalSheet<Card>({1, 2})), true);
  // The result is empty, as after a rejected cell, but here the sheet is valid and its zero rows
  // replace the two installed ones.
  auto [list, map] = Card::CommonLoad(OneTable<Card>(MinimalSheet<Card>({})), true);
  EXPECT_TRUE(list.empty() && map.empty());
  EXPECT_TRUE(Card::GetList().empty()) << "expected the empty table installed, got " << Card::GetList().size();
  EXPECT_TRUE(Card::GetDictionary().empty());

  ResetAllTables();
  Json doc = MinimalDocument();
  doc["Card"] = ToJson(MinimalSheet<Card>({}));
  WriteTables(doc);
  Card::Load();
  EXPECT_TRUE(Card::IsLoaded());
  EXPECT_TRUE(Card::GetList().empty());
}

TEST_F(BaseTableLoadTest, SheetWithoutColumnsLeavesContentsButLoadMarksItLoaded) {
  // Without a first column there is nothing to count rows by. This differs from a sheet with
  // headers and no cells, which does replace the installed rows.
  const Json noColumns{{"Card", Json::object()}};
  Card::CommonLoad(OneTable<Card>(MinimalSheet<Card>({1, 2})), true);
  auto [list, map] = Card::CommonLoad(noColumns, true);
  EXPECT_TRUE(list.empty() && map.empty());
  EXPECT_EQ(Ids<Card>(Card::GetList()), (std::vector<std::int32_t>{1, 2}));

  ResetAllTables();
  Card::CommonLoad(noColumns, false);
  EXPECT_FALSE(Card::IsLoaded()) << "CommonLoad alone does not mark a column-less table loaded";

  Json doc = MinimalDocument();
  doc["Card"] = Json::object();
  WriteTables(doc);
  // Load marks the table as loaded although CommonLoad installed nothing, so later calls to
  // GetList find it empty instead of unloaded.
  Card::Load();
  EXPECT_TRUE(Card::IsLoaded());
  EXPECT_TRUE(Card::GetList().empty());
}

TEST_F(BaseTableLoadTest, FirstColumnDecidesTheRowCountAndMissingColumnsStayZero) {
  // Two ids make two rows, and the third group cell is ignored. The opposite, a column shorter
  // than the first, is a fault.
  const Sheet sheet{{"id:int", {"1", "2"}}, {"group:int", {"5", "6", "not read"}}};
  auto [list, map] = Card::CommonLoad(OneTable<Card>(sheet), true);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]->group, 6);
  EXPECT_EQ(list[1]->filename, "");

  Sheet stages = MinimalSheet<Stage>({4});
  // Keeps the first three columns, up to illustId. The fields behind them have no column and keep
  // their default values.
  stages.resize(3);
  Stage::CommonLoad(OneTable<Stage>(stages), true);
  const Stage& stage = *Stage::GetDictionary().at(4);
  EXPECT_EQ(stage.illustId, 7);
  EXPECT_TRUE(stage.scores.empty());
  EXPECT_EQ(stage.prevStageId, 0);
}

TEST_F(BaseTableLoadTest, NonTextCellsReadAsTheirJsonText) {
  // The braces around a value make a column of one cell. The cells are numbers, an array and a
  // boolean rather than text, and are read as their JSON text would be: the array gives the list
  // [4,5] and the number 42 the text 42. The appleproductid column is left out and stays empty.
  const Json jsonObject{{"Shop", Json{{"id:int", {3}},
                                      {"type:int", {-1}},
                                      {"rewards:list<int>", {Json::array({4, 5})}},
                                      {"price:int", {12}},
                                      {"isIap:bool", {true}},
                                      {"googleproductid:string", {42}}}}};
  auto [list, map] = Shop::CommonLoad(jsonObject, true);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(RecordText(*list[0]),
            "Shop{id=3 type=-1 rewards=[4,5] price=12 isIap=true googleproductid=\"42\" "
            "appleproductid=\"\" }");

  Json fractional = jsonObject;
  fractional["Shop"]["price:int"][0] = 12.5;
  // The cell reads as 12.5, which an int column rejects, so the result is empty and nothing is
  // thrown.
  EXPECT_TRUE(Shop::CommonLoad(fractional, true).first.empty()) << "12.5 is no integer";
}

TEST(BaseTableDocument, ReadingOneTableBuildsItExactlyAsTheWholeDocumentHasIt) {
  // The fraction and the Unicode escape are beyond what the quick reader takes. The text also has
  // a second jsonObject deep inside another member, which must not be mistaken for the real one,
  // and a repeated id:int header, of which the later value counts.
  const std::string text = R"({
    "version": {"nested": [1, {"jsonObject": 5}]},
    "jsonObject": {
      "Card": {"id:int": ["1"]},
      "Stage": {"id:int": [1, -2, 18446744073709551615, 1.5e3, true, null, "\u00e9"],
                "scores:list<int>": [[1, [2, {"a": []}]], {"k": "v"}, "[3]"],
                "empty": {}, "id:int": ["dup wins"]},
      "Shop": []
    },
    "after": [[[]]]
  })";
  const Json whole = Json::parse(text).at("jsonObject");
  EXPECT_EQ(BaseTable::detail::ReadJsonObject(text, "BaseTable"), whole);
  const Json stageOnly = BaseTable::detail::ReadJsonObject(text, "BaseTable", "Stage");
  EXPECT_EQ(stageOnly, (Json{{"Stage", whole.at("Stage")}})) << stageOnly.dump();
  // At this level a table that is not there gives an empty object. Loading such a table is a
  // fault, as the missing table case further down shows.
  EXPECT_EQ(BaseTable::detail::ReadJsonObject(text, "BaseTable", "Gallery"), Json::object());
}

template <class Record>
class BaseTableDuplicateIdTest : public BaseTableLoadTest {};
using TablesWithIds = ::testing::Types<Card, Item, Shop, Stage>;
TYPED_TEST_SUITE(BaseTableDuplicateIdTest, TablesWithIds);

TYPED_TEST(BaseTableDuplicateIdTest, SecondRowWithTheSameIdFails) {
  // Rows 0 and 2 share id 4. The location must name the later row, and the message must mention
  // the earlier one too.
  const Json jsonObject = OneTable<TypeParam>(MinimalSheet<TypeParam>({4, 9, 4}));
  try {
    TypeParam::CommonLoad(jsonObject, true);
    ADD_FAILURE() << "expected a TableLoadError";
  } catch (const TableLoadError& e) {
    EXPECT_EQ(e.where().table, TypeParam::kTableName);
    EXPECT_EQ(e.where().column, 0);
    EXPECT_EQ(e.where().row, 2) << "expected the second row with id 4, got " << e.where().row;
    EXPECT_NE(std::string(e.what()).find("first in row 0"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(TypeParam::IsLoaded());
}

// The resource is built by a function, so its text, which can be nested 100000 arrays deep, exists
// only while its case runs. The location is filled in as far as the fault can be placed: a fault
// of the whole document names no table, and one of a column names no row.
struct FaultCase {
  const char* name;
  std::function<std::string()> resource;
  std::function<void()> load;
  TableLocation where;
  const char* expected;
};

// Edits the Stage table as a sheet of headers and text cells, with three rows, and leaves the
// other tables as in the minimal document.
std::string StageDocument(const std::function<void(Sheet&)>& edit) {
  Sheet sheet = MinimalSheet<Stage>({1, 2, 3});
  edit(sheet);
  Json doc = MinimalDocument();
  doc["Stage"] = ToJson(sheet);
  return DocumentText(doc);
}

// Edits the document as Json, which allows what a sheet of text cells cannot express, such as a
// null cell or a column that is no array.
std::string EditedDocument(const std::function<void(Json&)>& edit) {
  Json doc = MinimalDocument();
  edit(doc);
  return DocumentText(doc);
}

std::string Raw(const char* text) { return text; }

// Nesting `depth` arrays deep, as text: building it as a Json value would itself recurse that deep.
std::string Nest(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }
// A document whose `table` has one cell nested `depth` arrays deep.
std::string DeepCell(const std::string& table, std::size_t depth) {
  return R"({"jsonObject": {")" + table + R"(": {"id:int": [)" + Nest(depth) + "]}}}";
}
// The minimal document with a member beside "jsonObject" nested `depth` arrays deep.
std::string WithDeepNote(std::size_t depth) {
  std::string text = DocumentText(MinimalDocument());
  // Position 1 lies just behind the document's opening brace, so the note becomes the first member
  // and the comma joins it to the rest.
  return text.insert(1, R"("notes": )" + Nest(depth) + ",");
}

// Forced, so the resource is read whether or not Stage is loaded.
const std::function<void()> kLoadStage = [] { Stage::Load(true); };

// The cases go from the whole document down to tables, headers and cells. Columns and rows count
// from 0, so column 8 is the ninth. A short column is placed at its first missing cell: with three
// rows and two cells that is row 2.
const FaultCase kFaults[] = {
    {"not JSON", [] { return Raw("{\"jsonObject\": {"); }, kLoadStage, {}, "expected JSON text"},
    {"text after the document", [] { return Raw("{\"jsonObject\": {}} x"); }, kLoadStage, {}, "expected JSON text"},
    {"cell nested 100000 arrays deep", [] { return DeepCell("Stage", 100000); }, kLoadStage, {}, "levels deep"},
    {"deep cell in a table not asked for", [] { return DeepCell("Card", 100000); }, kLoadStage, {}, "levels deep"},
    // The document is the first level; 64 arrays beside "jsonObject" make 65.
    {"one level past the limit", [] { return WithDeepNote(64); }, kLoadStage, {}, "at most 64 levels deep"},
    {"not an object", [] { return Raw("[1, 2]"); }, kLoadStage, {}, "\"jsonObject\""},
    {"no jsonObject", [] { return Raw("{\"tables\": {}}"); }, kLoadStage, {}, "\"jsonObject\" member"},
    {"jsonObject not an object", [] { return Raw("{\"jsonObject\": []}"); }, kLoadStage, {}, "object of tables"},
    {"jsonObject as text", [] { return Raw("{\"jsonObject\": \"{}\"}"); }, kLoadStage, {}, "got string"},
    {"missing table",
     [] { return EditedDocument([](Json& d) { d.erase("Stage"); }); },
     kLoadStage,
     {"Stage"},
     "table entry \"Stage\""},
    {"table not an object",
     [] { return EditedDocument([](Json& d) { d["Stage"] = Json::array(); }); },
     kLoadStage,
     {"Stage"},
     "object of columns"},
    {"header without colon",
     [] { return StageDocument([](Sheet& s) { s[2].first = "illustId int"; }); },
     kLoadStage,
     {"Stage", 2, "illustId int"},
     "\"name:type\""},
    {"unknown type",
     [] { return StageDocument([](Sheet& s) { s[4].first = "level:float"; }); },
     kLoadStage,
     {"Stage", 4, "level:float"},
     "type name among"},
    {"enum type",
     [] { return StageDocument([](Sheet& s) { s[4].first = "level:Enum<Level>"; }); },
     kLoadStage,
     {"Stage", 4, "level:Enum<Level>"},
     "got \"Enum<Level>\""},
    {"type names are case-sensitive",
     [] { return StageDocument([](Sheet& s) { s[3].first = "number:INT"; }); },
     kLoadStage,
     {"Stage", 3, "number:INT"},
     "got \"INT\""},
    {"empty type",
     [] { return StageDocument([](Sheet& s) { s[3].first = "number:"; }); },
     kLoadStage,
     {"Stage", 3, "number:"},
     "got \"\""},
    {"list of text",
     [] { return StageDocument([](Sheet& s) { s[5].first = "scores:list<string>"; }); },
     kLoadStage,
     {"Stage", 5, "scores:list<string>"},
     "type name among"},
    {"int column for a list field",
     [] { return StageDocument([](Sheet& s) { s[5].first = "scores:int"; }); },
     kLoadStage,
     {"Stage", 5, "scores:int"},
     "expected type list<int> for field \"scores\""},
    {"text column for an int field",
     [] { return StageDocument([](Sheet& s) { s[1].first = "groupId:String"; }); },
     kLoadStage,
     {"Stage", 1, "groupId:String"},
     "expected type int for field \"groupId\""},
    {"more columns than fields",
     [] { return StageDocument([](Sheet& s) {
            // Three cells match the three rows, so the number of cells is not at fault. The fields
            // take columns 0 to 10, and 11 is the first without one.
            s.push_back({"extra:int", {"1", "2", "3"}});
          }); },
     kLoadStage,
     {"Stage", 11, "extra:int"},
     "at most 11 columns"},
    {"more Illust columns than fields",
     [] {
       return EditedDocument([](Json& d) {
         d["Illust"] = Json{{"id:int", {"1"}}, {"f:string", {"a"}}, {"g:int", {"2"}}};
       });
     },
     [] { Illust::Load(true); },
     {"Illust", 2, "g:int"},
     "at most 2 columns"},
    {"short column",
     [] { return StageDocument([](Sheet& s) { s[6].second.pop_back(); }); },
     kLoadStage,
     {"Stage", 6, "rewards:list<int>", 2},
     "expected 3 cells"},
    {"empty list element",
     [] { return StageDocument([](Sheet& s) { s[5].second[1] = "[1,,2]"; }); },
     kLoadStage,
     {"Stage", 5, "scores:list<int>", 1},
     "element 1"},
    {"letter in a list",
     [] { return StageDocument([](Sheet& s) { s[6].second[2] = "[1, b]"; }); },
     kLoadStage,
     {"Stage", 6, "rewards:list<int>", 2},
     "got \" b\""},
    {"list element beyond 32 bits",
     [] { return StageDocument([](Sheet& s) { s[5].second[0] = "[4294967296]"; }); },
     kLoadStage,
     {"Stage", 5, "scores:list<int>", 0},
     "element 0"},
    {"duplicate id",
     [] { return StageDocument([](Sheet& s) {
            s[0].second = {"1", "2", "1"};
          }); },
     kLoadStage,
     {"Stage", 0, "id:int", 2},
     "unique id"},
    {"null cell",
     [] { return EditedDocument([](Json& d) { d["Stage"]["time:int"][0] = nullptr; }); },
     kLoadStage,
     {"Stage", 8, "time:int", 0},
     "text cell"},
    {"column not an array",
     [] { return EditedDocument([](Json& d) { d["Stage"]["time:int"] = "5"; }); },
     kLoadStage,
     {"Stage", 8, "time:int"},
     "array of cells"},
};

TEST_F(BaseTableLoadTest, NestingUpToTheLimitStillLoads) {
  ResetAllTables();
  // The document is one level and the 63 arrays make 64, the limit itself. One array more is a
  // case among the faults above.
  WriteResource(WithDeepNote(63));
  EXPECT_NO_THROW(Stage::Load(true));
  EXPECT_TRUE(Stage::IsLoaded());
}

TEST_F(BaseTableLoadTest, StructuralFaultsNameFileTableColumnAndRow) {
  for (const FaultCase& c : kFaults) {
    SCOPED_TRACE(c.name);
    ResetAllTables();
    // Written after the reset, so the load finds Stage and Illust empty and whatever is installed
    // at the end would come from the faulty text.
    WriteResource(c.resource());
    try {
      c.load();
      ADD_FAILURE() << "expected a TableLoadError";
      continue;
    } catch (const TableLoadError& e) {
      const std::string message = e.what();
      const TableLocation& at = e.where();
      EXPECT_EQ(e.file(), "BaseTable");
      EXPECT_EQ(at.table, c.where.table) << "expected table \"" << c.where.table << "\", got \"" << at.table << "\"";
      EXPECT_EQ(at.column, c.where.column) << "expected column " << c.where.column << ", got " << at.column;
      EXPECT_EQ(at.header, c.where.header)
          << "expected header \"" << c.where.header << "\", got \"" << at.header << "\"";
      EXPECT_EQ(at.row, c.where.row) << "expected row " << c.where.row << ", got " << at.row;

      // Collects what the message must contain. The file name and the expected wording are
      // required in every case; table, column with header, and row are added where the case names
      // them. A negative column or row stands for none.
      std::vector<std::string> parts{"BaseTable", c.expected};
      if (!c.where.table.empty()) parts.push_back("table \"" + c.where.table + "\"");
      if (c.where.column >= 0)
        parts.push_back("column " + std::to_string(c.where.column) + " \"" + c.where.header + "\"");
      if (c.where.row >= 0) parts.push_back("row " + std::to_string(c.where.row));
      for (const std::string& part : parts)
        EXPECT_NE(message.find(part), std::string::npos) << "expected \"" << part << "\" in: " << message;
    }
    // Illust is checked too, because one of the cases loads that table instead of Stage.
    EXPECT_FALSE(Stage::IsLoaded() || Illust::IsLoaded()) << "a faulty resource installs nothing";
  }
}

struct Base64Case {
  const char* text;
  const char* bytes;  // nullptr: bad Base64
};

// White space around and between the groups is skipped. Otherwise the text must come in full
// groups of four with padding at the very end: QQ lacks its padding, and QQ==QQ== goes on after
// it. The minus sign of QUJ- belongs to the URL variant of Base64 and is refused.
const Base64Case kBase64[] = {
    {"", ""},
    {"QQ==", "A"},
    {"QUI=", "AB"},
    {"QUJD", "ABC"},
    {"QUJD\r\nREU=\n", "ABCDE"},
    {"  QUJDRA==  ", "ABCD"},
    {"QQ=", nullptr},
    {"QQ", nullptr},
    {"QQ==QQ==", nullptr},
    {"Q===", nullptr},
    {"QU*D", nullptr},
    {"QUJ-", nullptr},
    {"{\"jsonObject\":{}}", nullptr},
};

TEST(BaseTableBase64, DecodesPaddingAndLineBreaksAndRejectsTheRest) {
  for (const Base64Case& c : kBase64) {
    if (c.bytes) {
      std::string got;
      // The assignment happens inside the check, so after an unexpected exception got is still
      // empty and the comparison below reports that.
      EXPECT_NO_THROW(got = BaseTable::DecodeBase64(c.text, "BaseTable")) << "\"" << c.text << "\"";
      EXPECT_EQ(got, c.bytes) << "\"" << c.text << "\": expected \"" << c.bytes << "\", got \"" << got << "\"";
    } else {
      try {
        BaseTable::DecodeBase64(c.text, "BaseTable");
        ADD_FAILURE() << "\"" << c.text << "\": expected a TableLoadError";
      } catch (const TableLoadError& e) {
        EXPECT_EQ(e.file(), "BaseTable");
        // Searching backwards from position 0 can match only at the start, so this asks for the
        // file name as a prefix.
        EXPECT_EQ(std::string(e.what()).rfind("BaseTable: ", 0), 0u) << e.what();
      }
    }
  }
}

TEST_F(BaseTableLoadTest, Base64SettingGivesTheSameTablesAsPlainJson) {
  Json doc = MinimalDocument();
  // Text outside ASCII shows that the bytes of UTF-8 survive the encoding and decoding.
  doc["Chapter"]["name:string"][0] = "Łucja – 봄의 장";
  // Spaces after a document are valid JSON. Adding none, one and two gives text lengths with all
  // three remainders of a division by 3, so the encoded text ends once without padding, once with
  // one and once with two equals signs.
  for (const std::string padding : {"", " ", "  "}) {
    const std::string text = DocumentText(doc) + padding;
    ResetAllTables();
    // The setting is static and the round before left it on, so it has to be turned off again
    // before the plain text is loaded.
    BaseTable::TableSettings::useBase64 = false;
    WriteResource(text);
    const auto plain = LoadAllAndDescribe();

    ResetAllTables();
    BaseTable::TableSettings::useBase64 = true;
    WriteResource(Base64(text, 76));
    const auto decoded = LoadAllAndDescribe();
    EXPECT_EQ(decoded, plain) << "text of " << text.size() << " bytes";
  }
}

TEST_F(BaseTableLoadTest, Base64SettingOnPlainJsonIsAFaultNamingTheFile) {
  WriteTables(MinimalDocument());
  // Set after the plain text is written and before the first load. The opening brace is no Base64
  // character, so decoding fails before any JSON is read.
  BaseTable::TableSettings::useBase64 = true;
  try {
    Stage::Load();
    ADD_FAILURE() << "expected a TableLoadError";
  } catch (const TableLoadError& e) {
    EXPECT_EQ(e.file(), "BaseTable");
    EXPECT_NE(std::string(e.what()).find("Base64"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(Stage::IsLoaded());
}

TEST_F(BaseTableLoadTest, GetListAndGetDictionaryAlwaysReturnTheSameContainers) {
  WriteTables(MinimalDocument());
  const Stage::List* list = &Stage::GetList();
  const Stage::Map* map = &Stage::GetDictionary();
  EXPECT_EQ(list, &Stage::StageList);
  EXPECT_EQ(map, &Stage::StageMap);
  // A reload changes what the containers hold but not the containers themselves, so pointers and
  // references to them taken earlier stay usable and show the new rows.
  Stage::Load(true);
  EXPECT_EQ(&Stage::GetList(), list);
  EXPECT_EQ(&Stage::GetDictionary(), map);
  EXPECT_EQ(Ids<Stage>(*list), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(map->size(), 3u);
  EXPECT_THROW(static_cast<void>(Stage::GetDictionary().at(99)), std::out_of_range);
}

TEST_F(BaseTableLoadTest, MissingResourceLeavesTheTableUnloadedAndIsTriedAgain) {
  // Finds no resource and leaves the table unloaded, so the next access tries again. A rejected
  // cell is different: it counts as loaded and is not retried.
  EXPECT_TRUE(Stage::GetList().empty());
  EXPECT_TRUE(Stage::GetDictionary().empty());
  EXPECT_FALSE(Stage::IsLoaded());
  WriteTables(MinimalDocument());
  EXPECT_EQ(Stage::GetList().size(), 3u) << "the next call reads the resource";
  EXPECT_TRUE(Stage::IsLoaded());

  RemoveResource();
  Stage::Load(true);
  EXPECT_EQ(Stage::GetList().size(), 3u) << "a forced reload without a resource keeps the rows";
}

TEST_F(BaseTableLoadTest, RecordsStayValidAfterAForcedReload) {
  WriteTables(MinimalDocument());
  // Takes two handles and a plain reference before the reload. Afterwards they must still show the
  // old values, with time 7 for stage 2, while a new lookup of the same id gives 99.
  const auto kept = Stage::GetDictionary().at(2);
  const Stage& first = *Stage::GetList().front();
  const auto keepFirst = Stage::GetList().front();

  Json doc = MinimalDocument();
  doc["Stage"] = ToJson(MinimalSheet<Stage>({2}));
  doc["Stage"]["time:int"][0] = "99";
  WriteTables(doc);
  Stage::Load(true);

  EXPECT_EQ(kept->time, 7);
  EXPECT_EQ(kept->scores, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(first.id, 1);
  EXPECT_EQ(Stage::GetDictionary().at(2)->time, 99);
  EXPECT_EQ(Stage::GetList().size(), 1u);
}

TEST_F(BaseTableLoadTest, UnforcedLoadsKeepTheInstalledTable) {
  WriteTables(MinimalDocument());
  Stage::Load();
  const Json oneStage{{"Stage", ToJson(MinimalSheet<Stage>({8}))}};
  Json doc = MinimalDocument();
  // The resource now has the single stage 8 while three stages are installed, so the row count
  // tells which of the two a call returned.
  doc["Stage"] = oneStage["Stage"];
  WriteTables(doc);

  Stage::Load(false);
  EXPECT_EQ(Stage::GetList().size(), 3u) << "Load(false) on a loaded table reads nothing";
  auto [list, map] = Stage::CommonLoad(oneStage, false);
  EXPECT_EQ(Ids<Stage>(list), std::vector<std::int32_t>{8}) << "CommonLoad still returns what it read";
  EXPECT_EQ(Stage::GetList().size(), 3u) << "but installs it only when forced";
  Stage::Load(true);
  EXPECT_EQ(Ids<Stage>(Stage::GetList()), std::vector<std::int32_t>{8});
}

TEST_F(BaseTableLoadTest, TablesKeepSeparateState) {
  WriteTables(MinimalDocument());
  Card::Load();
  EXPECT_TRUE(Card::IsLoaded());
  // Has to come before the GetList call on Stage below, which loads that table itself.
  EXPECT_FALSE(Stage::IsLoaded());
  EXPECT_EQ(Card::GetList().size(), 2u);
  EXPECT_EQ(Stage::GetList().size(), 3u);
  EXPECT_EQ(Card::CardList.size(), 2u);
}

TEST_F(BaseTableLoadTest, OnlineOperationsNeverCallBack) {
  // Both callbacks set the same flag, so one call from either of them during the test is enough to
  // fail it.
  bool called = false;
  Stage::LoadFromGoogle([&](const Stage::List&, const Stage::Map&) { called = true; }, true);
  Stage::Write("{}", [&](const std::string&) { called = true; });
  Stage::OnError(std::runtime_error("offline"));
  EXPECT_FALSE(called);
  EXPECT_FALSE(Stage::IsLoaded());
}

template <class Record>
class BaseTableRecordDefaultTest : public ::testing::Test {};
using AllRecords = ::testing::Types<Card, Chapter, Gallery, Illust, Item, Shop, Stage>;
TYPED_TEST_SUITE(BaseTableRecordDefaultTest, AllRecords);

// Builds a record in memory filled beforehand with a nonzero pattern, so a number or flag the
// constructor leaves unset shows as garbage and not as a lucky zero.
TYPED_TEST(BaseTableRecordDefaultTest, ParameterlessConstructorZeroesEveryField) {
  // Raw bytes have no alignment of their own to suit a record, so it is asked for here; placement
  // new requires it.
  alignas(TypeParam) unsigned char storage[sizeof(TypeParam)];
  std::memset(storage, 0xA5, sizeof storage);
  // Default-initialised on purpose: value-initialisation would zero the memory first.
  auto* record = new (storage) TypeParam;
  for (const auto& field : TypeParam::Fields()) {
    const std::string got = FieldText(*record, field);
    std::string zero;
    // The expected text depends on the field's type, in the form FieldText gives it: an empty text
    // shows as a pair of quotes and an empty list as brackets.
    switch (field.type()) {
      case BaseTable::CellType::Int: zero = "0"; break;
      case BaseTable::CellType::Text: zero = "\"\""; break;
      case BaseTable::CellType::Bool: zero = "false"; break;
      case BaseTable::CellType::IntList: zero = "[]"; break;
    }
    EXPECT_EQ(got, zero) << field.name << ": expected " << zero << ", got " << got;
  }
  // A record made by placement new is not destroyed when the storage goes out of scope, so its
  // destructor is called by hand. The storage itself is a local array and must not be deleted.
  record->~TypeParam();
}

}  // namespace
