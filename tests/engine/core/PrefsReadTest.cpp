// How the preferences store reads files it did not write itself: only a file that is not a
// JSON object is set aside; odd values inside one cost that value at most, never the rest, and
// a value left out is kept in a copy of the file as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SafeFile.h"
#include "support/FileText.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using engine::Prefs;

namespace {

using testing_support::Contains;
using testing_support::ReadAll;
using testing_support::WriteAll;

using testing_support::LogCapture;

class PrefsReadTest : public ::testing::Test {
 protected:
  // The name the first backup gets: the suffix is appended to the whole file name, giving
  // `prefs.json.corrupt`. Later backups would add a number, which is why the tests also look for
  // `.corrupt.1`.
  fs::path Backup() const { return fs::path(file_.string() + ".corrupt"); }

  // Must stay above `dir_` and `file_`: members are initialised in the order they are declared,
  // and both paths are built from this one.
  testing_support::TempDir tmp_;
  const fs::path dir_ = tmp_.path();
  const fs::path file_ = dir_ / "prefs.json";
};

// What becomes of the file as it was.
enum class Original {
  Kept,    // left as it is
  Copied,  // copied to the backup, and the values read written back in its place
  Moved,   // moved to the backup whole; the store starts empty
};

// What a file holds, and what the store makes of it.
struct ReadCase {
  const char* name;
  std::string contents;
  Original original;
  std::map<std::string, int> ints;             // keys that read as these integers
  std::map<std::string, std::string> strings;  // keys that read as these strings
  std::vector<std::string> unusable;           // keys kept, read by neither GetString nor GetInt
  std::vector<std::string> message;            // parts of the load error, or of the warnings
};

// GoogleTest finds this by the argument's type and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// `PrefsReadTest` already derives from `::testing::Test`, so the parameter comes in through
// `WithParamInterface`; `TestWithParam` would bring in a second `Test` base.
class PrefsReadCaseTest : public PrefsReadTest, public ::testing::WithParamInterface<ReadCase> {};

// Loads one file and checks, in turn, the result, what happened to the file on disk, the messages,
// and each key. The case's `original` decides which of the disk checks apply.
TEST_P(PrefsReadCaseTest, KeepsWhatIsReadableAndSaysWhatIsNot) {
  const ReadCase& c = GetParam();
  WriteAll(file_, c.contents);
  Prefs prefs(file_);
  std::string error;
  bool loaded;
  // Must exist before `Load`, or the warnings given while reading would not be captured.
  LogCapture log;
  loaded = prefs.Load(&error);
  // A failed load explains itself in `error`, a successful one in its warnings. The message parts
  // of a case are looked for in whichever applies.
  const std::string told = loaded ? log.Joined(engine::LogLevel::Warning) : error;

  EXPECT_EQ(loaded, c.original != Original::Moved) << "error: " << error;
  EXPECT_EQ(fs::exists(Backup()), c.original != Original::Kept);
  if (c.original == Original::Moved) {
    EXPECT_TRUE(Contains(error, file_.string())) << "expected the error to name the file, got: " << error;
    EXPECT_TRUE(Contains(error, Backup().string())) << "expected the error to say where it went, got: " << error;
  }
  if (c.original == Original::Kept) {
    // Compares bytes, so even a rewrite with equal values but another layout would fail here.
    EXPECT_EQ(ReadAll(file_), c.contents) << "expected loading to leave the file alone";
  } else {
    EXPECT_EQ(ReadAll(Backup()), c.contents) << "expected the backup to hold the original bytes";
    EXPECT_FALSE(fs::exists(file_.string() + ".corrupt.1")) << "expected one backup";
  }
  if (c.original == Original::Copied) {
    EXPECT_TRUE(Contains(told, Backup().string())) << "expected the warnings to say where the copy is, got: " << told;
    // The copy holds the player's data, so its mode must be exactly 0600, with nothing for group
    // or others.
    EXPECT_EQ((fs::status(Backup()).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);
    // Reads the rewritten file in a second store. What was left out the first time is gone from
    // it, so it must load without another repair, and give one warning for each value that is kept
    // but unusable.
    Prefs reloaded(file_);
    LogCapture again;
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.ToJson(), prefs.ToJson()) << "expected the values read to be written back";
    EXPECT_EQ(again.warnings().size(), c.unusable.size())
        << "expected nothing more left out, got: " << again.Joined(engine::LogLevel::Warning);
    EXPECT_FALSE(fs::exists(file_.string() + ".corrupt.1")) << "expected no second copy of a clean file";
  }
  for (const std::string& part : c.message)
    EXPECT_TRUE(Contains(told, part)) << "expected \"" << part << "\" in: " << told;
  for (const auto& [key, value] : c.ints) EXPECT_EQ(prefs.GetInt(key, -99), value) << key;
  for (const auto& [key, value] : c.strings) EXPECT_EQ(prefs.GetString(key, "<none>"), value) << key;
  // Such a value stays in the store, so `HasKey` sees it, while both typed getters fall back as if
  // it were missing.
  for (const std::string& key : c.unusable) {
    EXPECT_TRUE(prefs.HasKey(key)) << key;
    EXPECT_EQ(prefs.GetInt(key, -99), -99) << key;
    EXPECT_EQ(prefs.GetString(key, "<none>"), "<none>") << key;
  }
  // Each expected key stands in one of the three lists, so their sizes add up to the size of the
  // store. "LoneSurrogate" has three keys in its file but expects 1 + 1 + 0 = 2; a dropped key
  // that lingered would make it 3.
  const size_t kept = c.ints.size() + c.strings.size() + c.unusable.size();
  EXPECT_EQ(prefs.ToJson().size(), kept) << "got " << prefs.ToJson().dump();
}

// One member of a JSON object, without braces, to be spliced into the cases. Its value is a string
// that itself holds JSON, so it reads back as {"illustDataSet":[1,2]} with the inner quotes
// unescaped. Cases use it to show that a bad neighbour does not cost the progress.
const std::string kProgress = R"("user-data":"{\"illustDataSet\":[1,2]}")";

// The cases fall into three groups. A value that parses but fits neither getter leaves the file
// alone: 2147483648 is one above the 32-bit range and is kept, unusable. Damage confined to one
// member costs that member: [1 2] drops "a" and keeps "n". Damage to the object's own structure
// moves the whole file: [1} leaves no matching bracket. 150 nested arrays are kept and 300 are
// left out, so the depth limit lies between. The names become test names, so they may hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Files, PrefsReadCaseTest,
    ::testing::Values(
        // Valid JSON to a reader, but a number no double holds: the parser throws out_of_range.
        ReadCase{"NumberTooLargeForADouble",
                 R"({"BgmMute":1e999,)" + kProgress + "}",
                 Original::Copied,
                 {},
                 {{"user-data", R"({"illustDataSet":[1,2]})"}},
                 {},
                 {"\"BgmMute\"", "a number too large to read"}},
        ReadCase{"NegativeNumberTooLarge",
                 R"({"a":-1e400,"n":1})",
                 Original::Copied,
                 {{"n", 1}},
                 {},
                 {},
                 {"\"a\"", "too large"}},
        ReadCase{"LoneSurrogate",
                 R"({"Name":"\ud800",)" + kProgress + R"(,"SfxMute":1})",
                 Original::Copied,
                 {{"SfxMute", 1}},
                 {{"user-data", R"({"illustDataSet":[1,2]})"}},
                 {},
                 {"\"Name\"", "not valid JSON"}},
        ReadCase{"LoneSurrogateInsideAnObject",
                 R"({"o":{"k":["\udc00"]},"n":2})",
                 Original::Copied,
                 {{"n", 2}},
                 {},
                 {},
                 {"\"o\""}},
        ReadCase{"InvalidUtf8", "{\"a\": \"\xff\xfe\", \"n\": 3}", Original::Copied, {{"n", 3}}, {}, {}, {"\"a\""}},
        ReadCase{"AKeyThatCannotBeRead",
                 R"({"\ud800x":1,"n":4})",
                 Original::Copied,
                 {{"n", 4}},
                 {},
                 {},
                 {"key at byte 2 cannot be read"}},
        ReadCase{"AValueThatIsNoJson",
                 R"({"a":[1 2],"b":tru,"n":5})",
                 Original::Copied,
                 {{"n", 5}},
                 {},
                 {},
                 {"\"a\"", "\"b\""}},
        ReadCase{"FractionKeepsTheRest",
                 R"({"BgmMute":1.5,"SfxMute":1,)" + kProgress + "}",
                 Original::Kept,
                 {{"SfxMute", 1}},
                 {{"user-data", R"({"illustDataSet":[1,2]})"}},
                 {"BgmMute"},
                 {"\"BgmMute\"", "not a 32-bit integer"}},
        ReadCase{"WholeNumberAsFractionReadsAsInteger",
                 R"({"BgmMute":1.0,"neg":-3.0,"zero":-0.0})",
                 Original::Kept,
                 {{"BgmMute", 1}, {"neg", -3}, {"zero", 0}},
                 {},
                 {},
                 {"\"BgmMute\"", "read as an integer"}},
        ReadCase{"AboveInt32",
                 R"({"big":2147483648,"max":2147483647,)" + kProgress + "}",
                 Original::Kept,
                 {{"max", 2147483647}},
                 {{"user-data", R"({"illustDataSet":[1,2]})"}},
                 {"big"},
                 {"\"big\"", "outside the 32-bit range"}},
        ReadCase{"BelowInt32",
                 R"({"small":-2147483649,"min":-2147483648})",
                 Original::Kept,
                 {{"min", -2147483648}},
                 {},
                 {"small"},
                 {"\"small\""}},
        ReadCase{"AboveUint64",
                 R"({"huge":123456789012345678901234567890,"n":2})",
                 Original::Kept,
                 {{"n", 2}},
                 {},
                 {"huge"},
                 {"\"huge\""}},
        ReadCase{"WholeFractionOutsideInt32", R"({"f":3e9})", Original::Kept, {}, {}, {"f"}, {"\"f\""}},
        ReadCase{"ObjectUnderAKey",
                 R"({"o":{"x":[1]},)" + kProgress + "}",
                 Original::Kept,
                 {},
                 {{"user-data", R"({"illustDataSet":[1,2]})"}},
                 {"o"},
                 {"\"o\"", "JSON object"}},
        ReadCase{
            "ArrayUnderAKey", R"({"a":[1,"x"],"n":4})", Original::Kept, {{"n", 4}}, {}, {"a"}, {"\"a\"", "JSON array"}},
        ReadCase{"ProgressItselfAnObject",
                 R"({"user-data":{"illustDataSet":[1]}})",
                 Original::Kept,
                 {},
                 {},
                 {"user-data"},
                 {"\"user-data\""}},
        ReadCase{"BoolAndNull",
                 R"({"flag":true,"n":null,"s":"v"})",
                 Original::Kept,
                 {},
                 {{"s", "v"}},
                 {"flag", "n"},
                 {"\"flag\"", "boolean", "\"n\"", "null"}},
        ReadCase{"TooDeeplyNestedIsLeftOut",
                 R"({"deep":)" + std::string(300, '[') + std::string(300, ']') + R"(,"s":"kept"})",
                 Original::Copied,
                 {},
                 {{"s", "kept"}},
                 {},
                 {"\"deep\"", "nested deeper"}},
        // Within the limit, however the text is laid out.
        ReadCase{"DeepButWithinTheLimit",
                 "\xEF\xBB\xBF {\n\"d\" : " + std::string(150, '[') + std::string(150, ']') + " ,\"s\":\"}\\\"{\" }\n",
                 Original::Kept,
                 {},
                 {{"s", "}\"{"}},
                 {"d"},
                 {}},
        ReadCase{"NotJson", "hello", Original::Moved, {}, {}, {}, {"not valid JSON"}},
        ReadCase{"Truncated", R"({"a":1,"b":[1,)", Original::Moved, {}, {}, {}, {"not valid JSON"}},
        ReadCase{"UnmatchedBracket", R"({"a":[1},"b":2})", Original::Moved, {}, {}, {}, {"not valid JSON"}},
        ReadCase{"TextAfterTheObject", R"({"a":1} {"b":2})", Original::Moved, {}, {}, {}, {"not valid JSON"}},
        ReadCase{"TopLevelArray", "[1]", Original::Moved, {}, {}, {}, {"array"}}),
    [](const ::testing::TestParamInfo<ReadCase>& test_info) { return std::string(test_info.param.name); });

// Changing one key rewrites the whole file, so values that neither getter can read must survive
// the round trip: a fraction, a nested object, and 4294967296, which is beyond 32 bits.
TEST_F(PrefsReadTest, ValuesKeptAsTheyWereAreWrittenBackUnchanged) {
  WriteAll(file_, R"({"f":1.5,"o":{"z":1,"a":[true,null]},"big":4294967296,"n":1})");
  {
    // Keeps the warnings about the unusable values out of the test's output. Declared before
    // `prefs`, it also outlives the store.
    LogCapture quiet;
    Prefs prefs(file_);
    ASSERT_TRUE(prefs.Load());
    ASSERT_TRUE(prefs.SetInt("n", 2));
  }
  // `ordered_json` keeps the order found in the file, so the dump shows that the store itself
  // wrote sorted keys, in the nested object too. Plain `json` would sort them while parsing and
  // prove nothing about the file.
  nlohmann::ordered_json onDisk = nlohmann::ordered_json::parse(ReadAll(file_));
  EXPECT_EQ(onDisk.dump(), R"({"big":4294967296,"f":1.5,"n":2,"o":{"a":[true,null],"z":1}})");
}

// Unlike `GetString`, `GetText` does not fall back on a value of another type. A string comes back
// as its bare text without quotes, anything else as its JSON, and the fallback is for a missing
// key.
TEST_F(PrefsReadTest, GetTextGivesAnyValueAsText) {
  WriteAll(file_, R"({"s":"text","i":-5,"o":{"b":1,"a":[2]},"f":0.25})");
  LogCapture quiet;
  Prefs prefs(file_);
  ASSERT_TRUE(prefs.Load());
  EXPECT_EQ(prefs.GetText("s"), "text");
  EXPECT_EQ(prefs.GetText("i"), "-5");
  EXPECT_EQ(prefs.GetText("o"), R"({"a":[2],"b":1})") << "the JSON as it was, its keys sorted";
  EXPECT_EQ(prefs.GetText("f"), "0.25");
  EXPECT_EQ(prefs.GetText("missing", "fb"), "fb");
}

// The JSON library's parse errors include the text last read, so passing one on would put file
// contents in the log. The five texts place the secret as a bare value, as the whole file, after a
// number too large, after a lone surrogate, and in an array that is not closed.
TEST_F(PrefsReadTest, MessagesNeverQuoteTheFile) {
  const std::string secret = "root:x:0:0:secret-line";
  for (const std::string& text : {"{\"a\":" + secret + "}", secret, "{\"a\":1e999" + secret + "}",
                                  "{\"a\":\"\\ud800" + secret + "\"}", "{\"a\":[\"" + secret + "\"}"}) {
    SCOPED_TRACE(text);
    WriteAll(file_, text);
    Prefs prefs(file_);
    std::string error;
    LogCapture log;
    // The result is ignored, since some of these texts may cost one value and others the whole
    // file. Error and warnings are joined below so that a quote is found in either.
    prefs.Load(&error);
    const std::string told = error + log.Joined(engine::LogLevel::Warning);
    EXPECT_FALSE(Contains(told, "root")) << told;
    EXPECT_FALSE(Contains(told, "secret")) << told;
    // Gives the next text a fresh start. If no backup was made, `fs::remove` just returns false.
    fs::remove(Backup());
  }
}

// A second name may be one planted to have the game show or copy a file of the player's.
TEST_F(PrefsReadTest, AFileWithASecondNameIsNeitherReadNorQuotedNorReplaced) {
  testing_support::TempDir elsewhere;
  const fs::path target = elsewhere.path() / "private.json";
  const std::string secret = R"({"user-data":"root:x:0:0:secret-line"})";
  WriteAll(target, secret);
  // Both names now lead to the same file, so a write in place through `file_` would change
  // `target` as well.
  fs::create_hard_link(target, file_);
  {
    LogCapture log;
    Prefs prefs(file_);
    std::string error;
    EXPECT_FALSE(prefs.Load(&error));
    EXPECT_TRUE(Contains(error, "hard link")) << "expected the error to name the fault, got: " << error;
    EXPECT_FALSE(Contains(error + log.Joined(), "secret")) << "quoted: " << error << log.Joined();
    EXPECT_FALSE(prefs.HasKey("user-data")) << "expected the file not to be read";
    // The refused name has been moved to the backup, so the path is free again and the store can
    // save a new file there.
    EXPECT_TRUE(prefs.SetInt("n", 1)) << prefs.lastError();
  }
  EXPECT_EQ(ReadAll(target), secret) << "expected the other name's file to be left alone";
  EXPECT_FALSE(Contains(ReadAll(file_), "secret")) << "expected none of it in the new file, got: " << ReadAll(file_);
  // `equivalent` compares the identity of the files, not their bytes: a copy with the same text
  // would fail, while a renamed link passes.
  EXPECT_TRUE(fs::equivalent(Backup(), target)) << "expected the second name set aside, the file itself untouched";
}

// Without the copy, writing back would lose the values left out: the file is kept as it is.
TEST_F(PrefsReadTest, AFileWhoseCopyFailsIsNeverOverwritten) {
  // 1e999 has to be left out, which makes the store want a backup copy before it writes the rest
  // back.
  const std::string text = R"({"a":1e999,"n":1})";
  WriteAll(file_, text);
  LogCapture log;
  Prefs prefs(file_);
  int writes = 0;
  // Fails for every path but the preferences file itself. A save to `file_` would therefore
  // succeed, so the refusals below come from the store and not from this writer.
  prefs.SetFileWriter([&](const fs::path& file, std::string_view contents) -> std::optional<engine::FileWriteError> {
    ++writes;
    if (file != file_)
      return engine::FileWriteError{ENOSPC, "cannot write " + file.string(), "no space left on device"};
    return engine::WriteFileAtomicallyNoFollow(file, contents);
  });
  std::string error;
  EXPECT_FALSE(prefs.Load(&error));
  EXPECT_TRUE(Contains(error, "will not be overwritten")) << error;
  EXPECT_EQ(prefs.GetInt("n"), 1) << "expected the readable rest in play";
  EXPECT_FALSE(prefs.SetInt("n", 2));
  EXPECT_FALSE(prefs.Flush());
  // The one attempt was the backup. Neither the write-back in `Load` nor `SetInt` nor `Flush` got
  // as far as the writer.
  EXPECT_EQ(writes, 1) << "expected only the copy to be tried";
  EXPECT_EQ(ReadAll(file_), text);
  EXPECT_FALSE(fs::exists(Backup()));
}

TEST_F(PrefsReadTest, ALargePreferenceTheGameWroteReadsBack) {
  // Larger than any file the reader accepted before, with the store still under its limit.
  const std::string big(Prefs::kMaxFileBytes - 1024, 'x');
  {
    Prefs prefs(file_);
    ASSERT_TRUE(prefs.SetString("user-data", big)) << prefs.lastError();
    ASSERT_TRUE(prefs.SetInt("SfxMute", 1)) << prefs.lastError();
  }
  EXPECT_LE(fs::file_size(file_), Prefs::kMaxFileBytes);
  Prefs reloaded(file_);
  std::string error;
  ASSERT_TRUE(reloaded.Load(&error)) << error;
  EXPECT_EQ(reloaded.GetString("user-data"), big);
  EXPECT_EQ(reloaded.GetInt("SfxMute"), 1);
}

// The limit applies to the JSON and not to the text: a quarter of the limit in characters, at six
// bytes each, comes to one and a half times the limit. A refused change must leave memory and file
// as they were, unlike a failed write, whose value stays in memory.
TEST_F(PrefsReadTest, AChangeThatWouldOutgrowTheFileIsRefusedAndTheStoreKeepsItsLastGoodState) {
  Prefs prefs(file_);
  ASSERT_TRUE(prefs.SetString("user-data", "progress"));
  LogCapture log;
  // Escaped as \u0001, six bytes each: the text itself is below the limit, its JSON is not.
  EXPECT_FALSE(prefs.SetString("user-data", std::string(Prefs::kMaxFileBytes / 4, '\x01')));
  EXPECT_TRUE(Contains(prefs.lastError(), "\"user-data\"")) << prefs.lastError();
  EXPECT_TRUE(Contains(prefs.lastError(), "limit")) << prefs.lastError();
  EXPECT_EQ(prefs.GetString("user-data"), "progress") << "the refused change is not taken";
  // This text is over the limit before any escaping. The key did not exist, so the refusal must
  // not leave an empty entry behind.
  EXPECT_FALSE(prefs.SetString("new", std::string(Prefs::kMaxFileBytes + 1, 'y')));
  EXPECT_FALSE(prefs.HasKey("new"));
  EXPECT_EQ(prefs.saveFailure(), std::nullopt) << "nothing is pending: the file holds the store";
  // One warning for each refusal. Failing writes differ: they are logged once, when they start to
  // fail.
  EXPECT_EQ(log.warnings().size(), 2u);

  // A second store shows that the file, too, still holds the last accepted value.
  Prefs reloaded(file_);
  ASSERT_TRUE(reloaded.Load());
  EXPECT_EQ(reloaded.GetString("user-data"), "progress");
}

TEST_F(PrefsReadTest, AFileJustUnderTheLimitThatWouldGrowIndentedIsWrittenCompactly) {
  // Compact on disk, so indenting it would take it past the limit.
  std::string text = "{";
  const std::string value(1000, 'v');
  // Each entry adds a little over 1000 bytes and the loop stops once 2000 or fewer are left. The
  // text therefore ends roughly 1000 to 2000 bytes below the limit, enough for the small entry
  // added later but not for an indent on every line.
  for (int i = 0; text.size() < Prefs::kMaxFileBytes - 2000; ++i)
    text += (i ? ",\"" : "\"") + std::to_string(i) + "\":\"" + value + "\"";
  text += "}";
  WriteAll(file_, text);
  {
    Prefs prefs(file_);
    ASSERT_TRUE(prefs.Load());
    // Adding one small key rewrites every entry, so this fails if the store can write only the
    // indented form.
    EXPECT_TRUE(prefs.SetInt("n", 1)) << prefs.lastError();
  }
  EXPECT_LE(fs::file_size(file_), Prefs::kMaxFileBytes);
  Prefs reloaded(file_);
  ASSERT_TRUE(reloaded.Load());
  EXPECT_EQ(reloaded.GetInt("n"), 1);
  // The first entry written by the loop, checked in full to show that the compact form lost
  // nothing.
  EXPECT_EQ(reloaded.GetString("0"), value);
}

}  // namespace
