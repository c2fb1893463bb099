/*
 * Holds the table document reader and LoadAll against simpler references. ReadJsonObject must
 * build the same value as the general JSON parser for good texts and pass on that parser's message
 * for broken ones. LoadAll, run on a resource the fixture writes, must leave the tables as their
 * own Load calls do, and stop at the first faulty table. The tables are static, so the tests that
 * load them twice reset them in between.
 */
#include <string>
#include <vector>

#include "TableTestSupport.h"

namespace {

using namespace tabletest;
using BaseTable::TableLoadError;

// Texts the quick reader takes (no Unicode escape, no fraction): each must come out as the
// general parser builds it, whole and for one table.
const std::vector<std::pair<const char*, std::string>> kReadableTexts = {
    {"plain cells", R"({"jsonObject":{"Card":{"id:int":["1","2"],"filename:string":["a","b"]}}})"},
    {"white space everywhere",
     " \t\r\n{ \"jsonObject\" :\n{ \"Card\" : { \"id:int\" : [ \"1\" , \"2\" ] } , \"Stage\" : { } } }\r\n "},
    {"escapes", R"({"jsonObject":{"Card":{"f:string":["q\"b\\s\/n\nt\tr\rb\bf\f"]}}})"},
    {"UTF-8 of every length",
     "{\"jsonObject\":{\"Card\":{\"f:string\":[\"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x82\xa1 \x7f\"]}}}"},
    {"numbers, booleans and null",
     R"({"jsonObject":{"Shop":{"id:int":[0,-0,7,-12,123456789012345678,true,false,null]}}})"},
    {"nested values", R"({"jsonObject":{"Stage":{"s:list<int>":[[1,[2,{"a":[]}]],{"k":"v","e":{}},"[3]",[]]}}})"},
    {"a later duplicate wins in the first place",
     R"({"jsonObject":{"Card":{"id:int":["1"],"g:int":["2"],"id:int":["3"]},"Card":{"id:int":["4"]}}})"},
    {"members beside jsonObject",
     R"({"version":{"nested":[1,{"jsonObject":5}]},"jsonObject":{"Card":{"id:int":["1"]}},"after":[[[]]]})"},
    {"an empty jsonObject", R"({"jsonObject":{}})"},
};

// Reads a text once whole and once for each table in it, and compares both with the general
// parser's value.
TEST(BaseTableDocumentQuick, BuildsWhatTheGeneralParserBuilds) {
  for (const auto& [name, text] : kReadableTexts) {
    SCOPED_TRACE(name);
    const Json whole = Json::parse(text).at("jsonObject");
    const Json read = BaseTable::detail::ReadJsonObject(text, "BaseTable");
    EXPECT_EQ(read, whole) << "expected " << whole.dump() << ", got " << read.dump();
    for (const auto& [table, columns] : whole.items()) {
      // Asking for one table must give an object with that table as its single member, even when
      // other tables stand before or after it.
      const Json one = BaseTable::detail::ReadJsonObject(text, "BaseTable", table);
      EXPECT_EQ(one, (Json{{table, columns}})) << "table " << table << ": got " << one.dump();
    }
    // A table the text does not have gives an empty object, not an error.
    EXPECT_EQ(BaseTable::detail::ReadJsonObject(text, "BaseTable", "Gallery"),
              (whole.contains("Gallery") ? Json{{"Gallery", whole["Gallery"]}} : Json::object()));
    // The kinds of numbers matter to the cells' text and to the integer checks.
    if (whole.contains("Shop")) {
      // Json compares numbers by value across its number kinds, so a signed 7 equals an unsigned
      // 7. The equality check above would miss a wrong kind, hence the comparison of types.
      for (std::size_t i = 0; i < whole["Shop"]["id:int"].size(); ++i)
        EXPECT_EQ(read["Shop"]["id:int"][i].type(), whole["Shop"]["id:int"][i].type()) << "cell " << i;
    }
  }
}

// Texts the general parser refuses: the message is its own, word for word, whatever the
// quick reader met first.
const std::vector<std::pair<const char*, std::string>> kBrokenTexts = {
    {"cut short", R"({"jsonObject":{"Card":{"id:int":["1")"},
    {"trailing text", R"({"jsonObject":{}} x)"},
    {"control character in a string", "{\"jsonObject\":{\"Card\":{\"id:int\":[\"a\x01\"]}}}"},
    {"overlong UTF-8", "{\"jsonObject\":{\"Card\":{\"id:int\":[\"\xc0\xaf\"]}}}"},
    {"UTF-8 surrogate", "{\"jsonObject\":{\"Card\":{\"id:int\":[\"\xed\xa0\x80\"]}}}"},
    {"UTF-8 past U+10FFFF", "{\"jsonObject\":{\"Card\":{\"id:int\":[\"\xf4\x90\x80\x80\"]}}}"},
    {"bad escape", R"({"jsonObject":{"Card":{"id:int":["\x"]}}})"},
    {"leading zero", R"({"jsonObject":{"Card":{"id:int":[01]}}})"},
    {"trailing comma", R"({"jsonObject":{"Card":{"id:int":["1",]}}})"},
    {"bare word", R"({"jsonObject":{"Card":{"id:int":[nul]}}})"},
};

// The general parser runs first to supply the expected message. A text it accepts is a mistake in
// the case list, so it is reported and skipped.
TEST(BaseTableDocumentQuick, BrokenTextGivesTheGeneralParsersMessage) {
  for (const auto& [name, text] : kBrokenTexts) {
    SCOPED_TRACE(name);
    std::string parserMessage;
    try {
      const Json parsed = Json::parse(text);
      ADD_FAILURE() << "the general parser read it: " << parsed.dump(-1).substr(0, 60);
      continue;
    } catch (const Json::parse_error& e) {
      parserMessage = e.what();
    }
    try {
      (void)BaseTable::detail::ReadJsonObject(text, "BaseTable");
      ADD_FAILURE() << "expected a TableLoadError, got none";
    } catch (const TableLoadError& e) {
      EXPECT_EQ(e.file(), "BaseTable");
      // Compared whole, not searched for a part, so wording or a position that differs from the
      // parser's fails.
      EXPECT_EQ(e.expected(), "expected JSON text (" + parserMessage + ")");
    }
  }
}

using BaseTableLoadAllTest = BaseTableLoadTest;

TEST_F(BaseTableLoadAllTest, GivesEveryTableWhatItsOwnLoadGives) {
  const Json shipped = ShippedDocument();
  WriteResource(shipped.dump());
  BaseTable::LoadAll();
  const std::size_t stages = BaseTable::Stage::GetList().size(), cards = BaseTable::Card::GetList().size();
  // Copied into a string of its own, as the tables are reset before it is compared.
  const std::string chapterOne = BaseTable::Chapter::Get(1)->description;
  EXPECT_TRUE(BaseTable::Gallery::IsLoaded() && BaseTable::Illust::IsLoaded() && BaseTable::Item::IsLoaded() &&
              BaseTable::Shop::IsLoaded());
  ResetAllTables();
  BaseTable::Stage::Load();
  BaseTable::Card::Load();
  BaseTable::Chapter::Load();
  EXPECT_EQ(BaseTable::Stage::GetList().size(), stages);
  EXPECT_EQ(BaseTable::Card::GetList().size(), cards);
  EXPECT_EQ(BaseTable::Chapter::Get(1)->description, chapterOne);
}

TEST_F(BaseTableLoadAllTest, FaultsAreTheOnesTheTablesGiveOneByOne) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;  // part of what()
    bool cardFailed, stageFailed;
  };
  Json badStage = ShippedDocument();
  // A column must be an array of cells. Plain text in its place is a structural fault that throws,
  // unlike an unreadable cell, which is rejected without an exception.
  badStage["jsonObject"]["Stage"]["time:int"] = "5";
  const std::vector<Case> cases = {
      {"not JSON", "{", "BaseTable", true, false},
      {"a fault in the last table", badStage.dump(), "table \"Stage\", column 8 \"time:int\"", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Also clears the failure mark of the case before: Card fails on the first text and must not
    // count as failed on the second.
    ResetAllTables();
    WriteResource(c.text);
    try {
      BaseTable::LoadAll();
      ADD_FAILURE() << "expected a TableLoadError, got none";
    } catch (const TableLoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(BaseTable::Card::LoadFailed(), c.cardFailed);
    // On text that is not JSON the fault falls to Card and Stage is not reached, so Stage is
    // neither loaded nor failed. In the second case Card loads and Stage itself fails.
    EXPECT_EQ(BaseTable::Stage::LoadFailed(), c.stageFailed);
    EXPECT_EQ(BaseTable::Card::IsLoaded(), !c.cardFailed) << "the tables before the fault load";
    EXPECT_FALSE(BaseTable::Stage::IsLoaded());
    EXPECT_FALSE(BaseTable::Shop::LoadFailed()) << "a table after the fault is left untouched";
  }
}

// A missing resource is no fault: nothing is thrown, and Card is not marked as failed.
TEST_F(BaseTableLoadAllTest, MissingResourceLeavesEveryTableUnloaded) {
  RemoveResource();
  EXPECT_NO_THROW(BaseTable::LoadAll());
  EXPECT_FALSE(BaseTable::Card::IsLoaded() || BaseTable::Stage::IsLoaded() || BaseTable::Card::LoadFailed());
}

}  // namespace
