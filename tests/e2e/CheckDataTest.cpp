/*
 * Starts the built game with --check-data through the shell and compares its exit code, standard
 * output and standard error with the expected text. The tests that need faulty data link the built
 * assets into a scratch folder, change the shipped table document in memory and write it there as
 * BaseTable.json before the run. Clean or merely warned-about data gives exit code 0 and the "data
 * ok" line; faults give 1 and a list on standard error; options that do not belong to the check
 * give 2. RunCheck is the one way into the game here, so the tests share no state beyond the
 * build.
 */
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/TableTestSupport.h"
#include "support/FileText.h"
#include "support/TestEngine.h"

namespace {

using testing_support::ReadAll;

namespace fs = std::filesystem;
using tabletest::Json;

struct Outcome {
  // Stays apart from real exit codes, which run from 0 to 255, so a run that did not exit normally
  // matches none of the expected values.
  int exitCode = -1;
  std::string out;
  std::string errors;
};

// Inside single quotes the shell takes each character literally except the single quote itself.
// That one closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs the built game with `args` and no display at all: the check must not need one.
Outcome RunCheck(const std::vector<std::string>& args) {
  // Holds the two captured streams. The result is built before this goes out of scope, so both
  // files are read first.
  testing_support::TempDir dir;
  // env -u drops the two variables from the game's environment and leaves those of the test
  // process as they are.
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + Quote(VEYRIN_BINARY);
  for (const std::string& a : args) command += " " + Quote(a);
  // The streams go to separate files because the tests check that one is empty while the other has
  // text.
  command += " >" + Quote((dir.path() / "out.txt").string()) + " 2>" + Quote((dir.path() / "err.txt").string());
  const int status = std::system(command.c_str());
  // std::system returns a wait status, not the exit code: on Linux an exit with 1 comes back as
  // 256, so the macros have to take it apart.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(dir.path() / "out.txt"),
          ReadAll(dir.path() / "err.txt")};
}

// The same object with one key renamed in its place: columns are read by position.
Json Renamed(const Json& object, const std::string& from, const std::string& to) {
  // Entries are copied in iteration order and the new key is inserted where the old one was met.
  // If `from` is not a key, the result is a plain copy.
  Json renamed = Json::object();
  for (auto it = object.begin(); it != object.end(); ++it) renamed[it.key() == from ? to : it.key()] = it.value();
  return renamed;
}

TEST(CheckDataTest, TheShippedDataIsOk) {
  // The first run names the folder and the second leaves the game to find it. The single argument
  // of the second is what the trace text below goes by.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--check-data", "--assets", VEYRIN_TEST_ASSET_DIR}, {"--check-data"}}) {
    SCOPED_TRACE(args.size() == 1 ? "the asset folder beside the binary" : "--assets");
    const Outcome run = RunCheck(args);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // Compared in full, so adding a chapter, stage or illustration to the shipped data means
    // changing these counts, here and in the warning test.
    EXPECT_EQ(run.out, "data ok: 8 chapters, 40 stages, 40 illustrations\n");
    EXPECT_EQ(run.errors, "");
  }
}

TEST(CheckDataTest, EveryFaultIsListedNotOnlyTheFirst) {
  testing_support::TempDir dir;
  const fs::path assets = dir.path() / "assets";
  tabletest::LinkBuiltAssets(assets);
  fs::remove(assets / "Images/backgrounds/background_02.png");
  Json doc = tabletest::ShippedDocument();
  Json& tables = doc["jsonObject"];
  // The cells are strings, and this one does not parse as a number. The array index 14 appears as
  // "row 14" in the message, so rows are counted from 0 there.
  tables["Stage"]["time:int"][14] = "forty";
  // Without the colon the header no longer has the name:type form, which is a fault of the column
  // and not of a cell.
  tables["Shop"] = Renamed(tables["Shop"], "price:int", "price int");
  // This parses as an integer, so it passes the cell check and fails only when the id is looked up
  // among the Illust records. Index 2 is reported as Gallery 3.
  tables["Gallery"]["illustId:int"][2] = "999";
  dir.Write("assets/BaseTable.json", doc.dump());

  const Outcome run = RunCheck({"--check-data", "--assets", assets.string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  // The whole text is compared, so the order of the faults counts too. Five lines come from four
  // edits: the bad Stage cell is listed once as a cell and once as the reason why the table is
  // empty.
  EXPECT_EQ(
      run.errors,
      "veyrin: the table data in " + (assets / "BaseTable.json").string() +
          " has faults:\n"
          "  BaseTable: table \"Shop\", column 3 \"price int\": expected a header of the form \"name:type\"\n"
          "  BaseTable: table \"Stage\", column 8 \"time:int\", row 14: expected a 32-bit integer, got \"forty\"\n"
          "  table \"Stage\" is empty because row 14 of column 8 \"time:int\" holds \"forty\", not a 32-bit integer\n"
          "  Gallery 3: illustId 999 names no Illust record\n"
          "  Chapter 2: its header background \"Images/backgrounds/background_02.png\" is not in the asset folder\n");
}

// What the game would stop on at a deal, from the shipped data with one change.
TEST(CheckDataTest, AValueThatWouldBreakADealIsAFault) {
  struct Case {
    const char* what;
    // Takes both the folder and the tables, so a case can damage a file on disk or a cell in the
    // document.
    std::function<void(const fs::path& assets, Json& tables)> edit;
    // One complete fault line with its two leading spaces and its newline, since it is appended as
    // it stands to the heading.
    std::string fault;
  };
  // In the first case a lookTime of 0 is below the minimum of 1 second. In the second the sprite's
  // last number, 2000, already exceeds the sheet height of 1212, so it cannot lie within the
  // sheet.
  const Case cases[] = {
      {"a stage without a preview", [](const fs::path&, Json& t) { t["Stage"]["lookTime:int"][0] = "0"; },
       "  Stage 1: lookTime 0 is too short: expected at least 1 second of the cards shown face up before play\n"},
      {"a card face off its sheet",
       [](const fs::path& assets, Json&) { tabletest::PutSpriteOffSheet(assets, "card_a_07"); },
       "  the card atlas \"Images/Atlas/UICard.json\": sprite \"card_a_07\" [2, 244, 180, 2000] lies outside the "
       "1094 x 1212 sheet \"Images/Atlas/UICard.png\": expected it within 0, 0, 1094, 1212\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    const fs::path assets = dir.path() / "assets";
    tabletest::LinkBuiltAssets(assets);
    // The document is taken anew for each case, as is the folder, so one case's edit does not show
    // up in the next one's faults.
    Json doc = tabletest::ShippedDocument();
    c.edit(assets, doc["jsonObject"]);
    dir.Write("assets/BaseTable.json", doc.dump());
    const Outcome run = RunCheck({"--check-data", "--assets", assets.string()});
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.errors,
              "veyrin: the table data in " + (assets / "BaseTable.json").string() + " has faults:\n" + c.fault);
  }
}

TEST(CheckDataTest, ATextLongerThanItsBoxIsAWarningAndTheDataIsStillOk) {
  testing_support::TempDir dir;
  const fs::path assets = dir.path() / "assets";
  tabletest::LinkBuiltAssets(assets);
  Json doc = tabletest::ShippedDocument();
  // At 150 characters the text is 38 over the 112 the box shows. Index 2 is Chapter 3 in the
  // message. The warning goes to standard error while the exit code and the "data ok" line stay as
  // for good data.
  doc["jsonObject"]["Chapter"]["comment:string"][2] = std::string(150, 'c');
  dir.Write("assets/BaseTable.json", doc.dump());
  const Outcome run = RunCheck({"--check-data", "--assets", assets.string()});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.out, "data ok: 8 chapters, 40 stages, 40 illustrations\n");
  EXPECT_EQ(run.errors,
            "veyrin: warning: Chapter 3: comment is 150 characters long, but its box shows about 112: the rest is cut "
            "short\n");
}

TEST(CheckDataTest, AMissingFolderOrAMissingOrUnreadableTableFileIsOneFault) {
  testing_support::TempDir dir;
  const Outcome noFolder = RunCheck({"--check-data", "--assets", (dir.path() / "nowhere").string()});
  EXPECT_EQ(noFolder.exitCode, 1);
  EXPECT_NE(noFolder.errors.find("the asset folder " + (dir.path() / "nowhere").string() + " does not exist"),
            std::string::npos)
      << noFolder.errors;

  // The folder has to exist here, or the run would stop at the missing folder as above and not
  // reach the table lookup.
  fs::create_directories(dir.path() / "empty");
  const Outcome noTables = RunCheck({"--check-data", "--assets", (dir.path() / "empty").string()});
  EXPECT_EQ(noTables.exitCode, 1);
  EXPECT_NE(noTables.errors.find("the table resource \"BaseTable\" is not in the asset folder"), std::string::npos)
      << noTables.errors;

  // The text breaks off after the colon, so it is a file that can be read but does not parse as
  // JSON.
  dir.Write("unreadable/BaseTable.json", "{\"jsonObject\":");
  const Outcome unreadable = RunCheck({"--check-data", "--assets", (dir.path() / "unreadable").string()});
  EXPECT_EQ(unreadable.exitCode, 1);
  EXPECT_EQ(std::count(unreadable.errors.begin(), unreadable.errors.end(), '\n'), 2)
      << "a heading and one fault, not one per table: " << unreadable.errors;
  EXPECT_NE(unreadable.errors.find("  BaseTable: expected JSON text"), std::string::npos) << unreadable.errors;
}

TEST(CheckDataTest, OptionsOnlyPlayingUsesAreAUsageError) {
  for (const char* option : {"--stage", "--headless", "--script"}) {
    std::vector<std::string> args{"--check-data", option};
    // --stage and --script get a plausible value, so the error is about the option itself and not
    // about a missing value. --headless takes none.
    if (std::string(option) != "--headless") args.push_back(std::string(option) == "--stage" ? "3" : "-");
    const Outcome run = RunCheck(args);
    // A usage error gives 2, which keeps it apart from the 1 that stands for faults in the data.
    EXPECT_EQ(run.exitCode, 2) << option;
    EXPECT_NE(run.errors.find("--check-data reads only --assets, got \"" + std::string(option) + "\""),
              std::string::npos)
        << run.errors;
  }
}

}  // namespace
