/*
 * Exercises `Prefs` through its public calls and through the file it leaves behind. The file tests
 * share a fixture with a fresh folder: they change one store, then usually read the same path with
 * a second one, so that a value seen there must have come from disk. Others block the path or
 * plant a corrupt file, and check that the store reports it, keeps its values in memory and does
 * not destroy what was there. The last tests use a store without a path, where no file is
 * involved.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "support/FileText.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using engine::Prefs;

namespace {

using testing_support::Contains;
using testing_support::ReadAll;
using testing_support::WriteAll;

// `+=` appends to the file name without a separator, where `/=` would start a new component:
// `prefs.json` becomes `prefs.json.tmp`. The path is taken by value, so the caller's stays
// unchanged.
fs::path WithSuffix(fs::path path, const std::string& suffix) {
  path += suffix;
  return path;
}

// Every test gets a fresh folder of its own, removed afterwards. It lies inside the temporary
// one, so that what a test moves beside it goes too.
class PrefsFileTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_); }

  // Declared first because `dir_` and `file_` are initialised from it, in declaration order.
  testing_support::TempDir tmp_;
  const fs::path dir_ = tmp_.path() / "prefs";
  const fs::path file_ = dir_ / "prefs.json";
};

// The first store ends with its block, before the second opens the file. Besides plain values it
// covers a negative number, an empty string and a key deleted again.
TEST_F(PrefsFileTest, ValuesSurviveInASecondStoreOnTheSameFile) {
  {
    Prefs first(file_);
    ASSERT_TRUE(first.Load());
    first.SetString("name", "Ada");
    first.SetInt("level", 12);
    first.SetInt("negative", -7);
    first.SetString("empty", "");
    first.SetString("gone", "x");
    first.DeleteKey("gone");
    EXPECT_EQ(first.lastError(), "") << "expected no write error, got " << first.lastError();
  }
  Prefs second(file_);
  std::string error;
  ASSERT_TRUE(second.Load(&error)) << "expected a clean load, got error: " << error;
  EXPECT_EQ(second.GetString("name"), "Ada");
  EXPECT_EQ(second.GetInt("level"), 12);
  EXPECT_EQ(second.GetInt("negative"), -7);
  // An empty string is a value, not a missing key: `HasKey` must be true, and the fallback below
  // must not be used.
  EXPECT_TRUE(second.HasKey("empty")) << "expected an empty string to be stored, got no key";
  EXPECT_EQ(second.GetString("empty", "fallback"), "");
  EXPECT_FALSE(second.HasKey("gone")) << "expected the deleted key to stay deleted on disk";
}

// The two ends of the range, where a reader that goes through a narrower type, or negates a
// positive number to get the minimum, would go wrong.
TEST_F(PrefsFileTest, IntegerLimitsRoundTrip) {
  {
    Prefs first(file_);
    first.SetInt("max", INT_MAX);
    first.SetInt("min", INT_MIN);
  }
  Prefs second(file_);
  ASSERT_TRUE(second.Load());
  EXPECT_EQ(second.GetInt("max"), INT_MAX);
  EXPECT_EQ(second.GetInt("min"), INT_MIN);
}

TEST_F(PrefsFileTest, DeleteAllEmptiesTheFile) {
  Prefs first(file_);
  first.SetInt("a", 1);
  first.SetString("b", "2");
  first.DeleteAll();
  // `first` is still alive here, so the emptied store must have been written by `DeleteAll` itself
  // and not when the store ends.
  Prefs second(file_);
  ASSERT_TRUE(second.Load());
  EXPECT_EQ(second.ToJson().size(), 0u) << "expected an empty store, got " << second.ToJson().dump();
}

// A key holds one value of one type. Setting it with the other type replaces the old value, so the
// old getter falls back instead of returning a stale value.
TEST_F(PrefsFileTest, SetReplacesTheTypeOfAKey) {
  Prefs prefs(file_);
  prefs.SetString("k", "5");
  prefs.SetInt("k", 7);
  EXPECT_EQ(prefs.GetInt("k", -1), 7);
  EXPECT_EQ(prefs.GetString("k", "fallback"), "fallback") << "expected an integer not to read as a string";

  Prefs reloaded(file_);
  ASSERT_TRUE(reloaded.Load());
  EXPECT_EQ(reloaded.GetInt("k", -1), 7);
  // Checks the type and not just the value, since 7 must not have been saved as the string "7".
  EXPECT_TRUE(reloaded.ToJson()["k"].is_number_integer())
      << "expected a number on disk, got " << reloaded.ToJson()["k"].dump();

  prefs.SetString("k", "now text");
  EXPECT_EQ(prefs.GetInt("k", -1), -1) << "expected a string not to read as an integer";
  EXPECT_EQ(prefs.GetString("k"), "now text");
}

TEST_F(PrefsFileTest, KeysAndValuesWithUnicodeAndQuotesSurvive) {
  // Text that JSON has to escape, text outside ASCII, and the empty key. In "\x01 control" the
  // space also ends the hex escape; without it the "c" would be read as another hex digit.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"say \"hi\"", "she said \"no\""},
      {"back\\slash", "C:\\Users\\x"},
      {"한국어 키", "값 🎴"},
      {"line\nbreak\ttab", "\x01 control"},
      {"", "empty key"},
  };
  {
    Prefs first(file_);
    for (const auto& [key, value] : cases) first.SetString(key, value);
  }
  Prefs second(file_);
  std::string error;
  ASSERT_TRUE(second.Load(&error)) << "expected a clean load, got error: " << error;
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE("key " + key);
    // "<missing>" tells a key that was lost or altered from one whose value is wrong.
    EXPECT_EQ(second.GetString(key, "<missing>"), value);
  }
}

// On the first run there is no file yet, which is not a fault: `Load` succeeds with an empty
// store. An empty file is different and counts as corrupt, as the "Empty" case below shows.
TEST_F(PrefsFileTest, MissingFileIsAnEmptyStoreAndIsNotCreated) {
  Prefs prefs(file_);
  std::string error = "untouched";
  EXPECT_TRUE(prefs.Load(&error));
  EXPECT_EQ(prefs.ToJson().size(), 0u);
  EXPECT_FALSE(fs::exists(file_)) << "expected loading not to create " << file_;
}

TEST_F(PrefsFileTest, WriteCreatesMissingFolders) {
  // Two levels are missing, so creating just the direct parent would not be enough.
  fs::path nested = dir_ / "a" / "b" / "prefs.json";
  Prefs prefs(nested);
  prefs.SetInt("x", 1);
  EXPECT_EQ(prefs.lastError(), "");
  EXPECT_TRUE(fs::exists(nested)) << "expected " << nested << " to be created";
}

TEST_F(PrefsFileTest, NoTemporaryFileRemainsAfterAWrite) {
  Prefs prefs(file_);
  const fs::path temp = WithSuffix(file_, ".tmp");
  prefs.SetInt("a", 1);
  EXPECT_FALSE(fs::exists(temp)) << "expected no " << temp << " after SetInt";
  prefs.SetString("b", "2");
  EXPECT_FALSE(fs::exists(temp)) << "expected no " << temp << " after SetString";
  prefs.DeleteKey("a");
  EXPECT_FALSE(fs::exists(temp)) << "expected no " << temp << " after DeleteKey";
  prefs.DeleteAll();
  EXPECT_FALSE(fs::exists(temp)) << "expected no " << temp << " after DeleteAll";
  // Lists the folder as well, which would catch a leftover under a name other than `.tmp`.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"prefs.json"});
}

TEST_F(PrefsFileTest, FileIsAlwaysAJsonObjectOfTheStore) {
  Prefs prefs(file_);
  prefs.SetString("s", "v");
  prefs.SetInt("n", 3);
  // Parses the raw file instead of loading it with `Prefs`, so a fault shared by the store's
  // reader and writer cannot hide. Plain `json` compares without regard to the order of keys.
  nlohmann::json onDisk = nlohmann::json::parse(ReadAll(file_));
  EXPECT_EQ(onDisk, nlohmann::json({{"n", 3}, {"s", "v"}}));
}

TEST_F(PrefsFileTest, WriteIntoAFolderThatCannotExistReportsAndKeepsValues) {
  // A regular file stands where a folder is needed, so creating anything below it fails whatever
  // the permissions are, for root too.
  const fs::path blocker = dir_ / "blocker";
  WriteAll(blocker, "a regular file");
  const fs::path file = blocker / "prefs.json";
  Prefs prefs(file);
  std::vector<std::string> warnings;
  // The sink refers to the local `warnings`, so the previous sink is put back below, before that
  // vector goes away.
  engine::LogSink previous = engine::SetLogSink([&warnings](engine::LogLevel level, std::string_view message) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(message);
  });
  prefs.SetString("name", "kept");
  prefs.SetInt("level", 3);
  engine::SetLogSink(std::move(previous));
  // Both changes failed, but the second belongs to the same run of failures and is not logged
  // again.
  EXPECT_EQ(warnings.size(), 1u) << "expected one warning while writes keep failing, got " << warnings.size();
  EXPECT_TRUE(Contains(prefs.lastError(), file.string()))
      << "expected the error to name " << file << ", got: " << prefs.lastError();
  // The operating system's own text for ENOTDIR.
  EXPECT_TRUE(Contains(prefs.lastError(), "Not a directory"))
      << "expected the error to carry the OS reason, got: " << prefs.lastError();
  EXPECT_EQ(prefs.GetString("name"), "kept");
  EXPECT_EQ(prefs.GetInt("level"), 3);
  EXPECT_EQ(ReadAll(blocker), "a regular file") << "expected the blocking file to be untouched";
}

TEST_F(PrefsFileTest, FailedWriteLeavesThePreviousFileIntactAndLaterWritesRecover) {
  Prefs prefs(file_);
  prefs.SetInt("a", 1);
  ASSERT_EQ(prefs.lastError(), "");
  const std::string before = ReadAll(file_);

  // The folder is swapped for a regular file while the store runs: creating the temporary file fails, even for root.
  const fs::path moved = WithSuffix(dir_, ".away");
  // The good file moves away with its folder, so it can be compared with `before` once the folder
  // is back.
  fs::rename(dir_, moved);
  WriteAll(dir_, "in the way");
  engine::LogSink previous = engine::SetLogSink([](engine::LogLevel, std::string_view) {});
  prefs.SetInt("a", 2);
  engine::SetLogSink(std::move(previous));
  EXPECT_TRUE(Contains(prefs.lastError(), dir_.string()))
      << "expected the error to name " << dir_ << ", got: " << prefs.lastError();
  EXPECT_EQ(prefs.GetInt("a"), 2) << "expected the new value to stay in memory";
  // The order matters: a folder cannot be renamed onto an existing regular file, so the blocker
  // goes first.
  fs::remove(dir_);
  fs::rename(moved, dir_);
  EXPECT_EQ(ReadAll(file_), before) << "expected the previous file to be untouched";

  // Sets only "b". A write saves the whole store, so it also carries the 2 for "a" that failed to
  // reach the file earlier.
  prefs.SetInt("b", 3);
  EXPECT_EQ(prefs.lastError(), "") << "expected the error to clear after a good write";
  Prefs reloaded(file_);
  ASSERT_TRUE(reloaded.Load());
  EXPECT_EQ(reloaded.GetInt("a"), 2) << "expected the value kept in memory to reach the file later";
  EXPECT_EQ(reloaded.GetInt("b"), 3);
}

// Each failed load moves the file to the first free name: `.corrupt`, then `.corrupt.1`, then
// `.corrupt.2`. The path is free again after each, so the next text is written to a new file and
// not into a backup.
TEST_F(PrefsFileTest, SecondCorruptFileDoesNotOverwriteTheFirstBackup) {
  const fs::path backup = WithSuffix(file_, ".corrupt");
  const fs::path backup1 = WithSuffix(file_, ".corrupt.1");
  const fs::path backup2 = WithSuffix(file_, ".corrupt.2");

  WriteAll(file_, "first {");
  Prefs prefs(file_);
  EXPECT_FALSE(prefs.Load());
  WriteAll(file_, "second [");
  EXPECT_FALSE(prefs.Load());
  WriteAll(file_, "third ]");
  EXPECT_FALSE(prefs.Load());

  EXPECT_EQ(ReadAll(backup), "first {");
  EXPECT_EQ(ReadAll(backup1), "second [");
  EXPECT_EQ(ReadAll(backup2), "third ]");
  EXPECT_FALSE(fs::exists(file_));
}

// The name has 245 + 5 = 250 bytes. With ".corrupt" it would be 258, over the usual limit of 255,
// so the move fails; with ".tmp" it is 254, so a save would have been possible and must be refused
// by the store.
TEST_F(PrefsFileTest, CorruptFileThatCannotBeMovedAsideIsNeverOverwritten) {
  // Long enough that "<file>.corrupt" exceeds the longest file name, while "<file>.tmp" still fits.
  const fs::path file = dir_ / (std::string(245, 'p') + ".json");
  WriteAll(file, "precious but unreadable");
  Prefs prefs(file);
  std::string error;
  EXPECT_FALSE(prefs.Load(&error));
  EXPECT_TRUE(Contains(error, "will not overwrite")) << "expected the error to say the file is kept, got: " << error;

  engine::LogSink previous = engine::SetLogSink([](engine::LogLevel, std::string_view) {});
  // The value is taken into memory, but the write is refused because it would replace the one copy
  // of the unreadable data.
  prefs.SetInt("new", 1);
  engine::SetLogSink(std::move(previous));
  EXPECT_TRUE(Contains(prefs.lastError(), file.string()))
      << "expected a write error naming the file, got: " << prefs.lastError();
  EXPECT_EQ(prefs.GetInt("new"), 1) << "expected the value to stay in memory";
  EXPECT_EQ(ReadAll(file), "precious but unreadable") << "expected the unreadable file to be left alone";
  // The refusal must leave no temporary file behind either.
  EXPECT_FALSE(fs::exists(WithSuffix(file, ".tmp")));
}

// The counterpart of the test above: once the corrupt file has a backup, its path is free and
// saving works as usual.
TEST_F(PrefsFileTest, StoreWorksAfterACorruptFileWasMovedAside) {
  WriteAll(file_, "not json");
  Prefs prefs(file_);
  EXPECT_FALSE(prefs.Load());
  prefs.SetInt("fresh", 1);
  EXPECT_EQ(prefs.lastError(), "");
  Prefs reloaded(file_);
  EXPECT_TRUE(reloaded.Load());
  EXPECT_EQ(reloaded.GetInt("fresh"), 1);
  EXPECT_EQ(ReadAll(WithSuffix(file_, ".corrupt")), "not json") << "expected the backup to be kept";
}

// Two stores share one file, and `prefs` learns of the writer's changes only when it loads. `Load`
// replaces the values in memory; if it merged them, "disk" would still be there after the writer
// emptied the file.
TEST_F(PrefsFileTest, LoadReplacesValuesInMemory) {
  Prefs writer(file_);
  writer.SetInt("disk", 1);
  Prefs prefs(file_);
  ASSERT_TRUE(prefs.Load());
  EXPECT_EQ(prefs.GetInt("disk"), 1);
  writer.DeleteAll();
  ASSERT_TRUE(prefs.Load());
  EXPECT_FALSE(prefs.HasKey("disk")) << "expected a reload to drop keys no longer in the file";
}

struct CorruptCase {
  // Becomes part of the test's name, so it may hold only letters and digits.
  const char* name;
  std::string contents;
  const char* fault;  // part of the expected error message
};

void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class PrefsCorruptFileTest : public PrefsFileTest, public ::testing::WithParamInterface<CorruptCase> {};

// Each of these files is lost as a whole: `Load` fails, the store is empty, and the bytes survive
// in the backup. The error must name the file, the fault and the backup, so that the player's data
// can be found again.
TEST_P(PrefsCorruptFileTest, IsMovedAsideReportedAndTheStoreStartsEmpty) {
  const CorruptCase& c = GetParam();
  WriteAll(file_, c.contents);
  Prefs prefs(file_);
  std::string error;
  EXPECT_FALSE(prefs.Load(&error)) << "expected the load to report a fault";
  EXPECT_TRUE(Contains(error, file_.string())) << "expected the error to name " << file_ << ", got: " << error;
  EXPECT_TRUE(Contains(error, c.fault)) << "expected the error to mention \"" << c.fault << "\", got: " << error;
  EXPECT_TRUE(Contains(error, WithSuffix(file_, ".corrupt").string()))
      << "expected the error to say where the file went, got: " << error;
  EXPECT_EQ(prefs.ToJson().size(), 0u) << "expected an empty store, got " << prefs.ToJson().dump();
  EXPECT_FALSE(fs::exists(file_)) << "expected the corrupt file to be moved away";
  EXPECT_EQ(ReadAll(WithSuffix(file_, ".corrupt")), c.contents) << "expected the backup to hold the original bytes";
}

// Two kinds of fault: text that does not parse, and valid JSON whose top level is not an object.
// For the second kind the message has to name the type that was found.
INSTANTIATE_TEST_SUITE_P(
    Faults, PrefsCorruptFileTest,
    ::testing::Values(CorruptCase{"NotJson", "hello", "not valid JSON"}, CorruptCase{"Empty", "", "not valid JSON"},
                      CorruptCase{"Truncated", "{\"a\": 1, \"b\": \"x", "not valid JSON"},
                      CorruptCase{"TopLevelArray", "[1, 2]", "array"},
                      CorruptCase{"TopLevelString", "\"text\"", "string"}, CorruptCase{"TopLevelNull", "null", "null"},
                      CorruptCase{"TopLevelNumber", "-12.5e3", "number"}),
    // Values that cannot be read inside an object cost those values only: see PrefsReadTest.
    [](const ::testing::TestParamInfo<CorruptCase>& test_info) { return std::string(test_info.param.name); });

// The order is by byte value, so the capital "C" (67) comes before "a" (97), and "a" before the
// longer "aa". `ordered_json` is needed to see it, as it keeps the order in which the store added
// the keys.
TEST(PrefsJson, KeysAreInAlphabeticalOrderWithTheirTypes) {
  Prefs prefs;
  prefs.SetInt("b", 2);
  prefs.SetString("a", "one");
  prefs.SetString("C", "upper");
  prefs.SetInt("aa", 11);
  nlohmann::ordered_json json = prefs.ToJson();
  std::vector<std::string> keys;
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"C", "a", "aa", "b"}));
  EXPECT_EQ(json.dump(), R"({"C":"upper","a":"one","aa":11,"b":2})");
}

// Without a path there is nothing to read or write, so `Load` succeeds and changes report no
// error.
TEST(PrefsMemory, EmptyPathKeepsValuesInMemoryWithoutErrors) {
  Prefs prefs;
  EXPECT_TRUE(prefs.Load());
  prefs.SetString("s", "v");
  prefs.SetInt("n", 4);
  EXPECT_EQ(prefs.lastError(), "");
  EXPECT_EQ(prefs.GetString("s"), "v");
  EXPECT_EQ(prefs.GetInt("n"), 4);
  prefs.DeleteKey("s");
  EXPECT_FALSE(prefs.HasKey("s"));
}

struct GetCase {
  const char* name;
  // Chooses which setter runs: true stores `storedInt`, false stores `stored`. The other field is
  // a filler and is not read.
  bool storeInt;
  std::string stored;
  int storedInt;
  std::string expectedString;
  int expectedInt;
};

void PrintTo(const GetCase& c, std::ostream* os) { *os << c.name; }

class PrefsGetTest : public ::testing::TestWithParam<GetCase> {};

// Stores one value and reads it with both getters. The getter of the other type must give its
// fallback, as must both getters for a key that was never set.
TEST_P(PrefsGetTest, ReadsOnlyTheMatchingTypeAndFallsBackOtherwise) {
  const GetCase& c = GetParam();
  Prefs prefs;
  if (c.storeInt) {
    prefs.SetInt("k", c.storedInt);
  } else {
    prefs.SetString("k", c.stored);
  }
  EXPECT_EQ(prefs.GetString("k", "fb"), c.expectedString);
  EXPECT_EQ(prefs.GetInt("k", -99), c.expectedInt);
  EXPECT_EQ(prefs.GetString("missing", "fb"), "fb");
  EXPECT_EQ(prefs.GetInt("missing", -99), -99);
}

// "NumericString" shows that the text "42" is not converted to a number. "Zero" and "EmptyString"
// show that such a value counts as present: 0 is returned as 0 and not as the fallback -99.
INSTANTIATE_TEST_SUITE_P(Types, PrefsGetTest,
                         ::testing::Values(GetCase{"Int", true, "", 5, "fb", 5}, GetCase{"Zero", true, "", 0, "fb", 0},
                                           GetCase{"String", false, "hello", 0, "hello", -99},
                                           GetCase{"NumericString", false, "42", 0, "42", -99},
                                           GetCase{"EmptyString", false, "", 0, "", -99}),
                         [](const ::testing::TestParamInfo<GetCase>& test_info) {
                           return std::string(test_info.param.name);
                         });

}  // namespace
