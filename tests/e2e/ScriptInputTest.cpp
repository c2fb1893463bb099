/*
 * Gives the game bad and borderline script lines, command-line numbers and screenshot paths, and
 * checks that each is refused with a fitting message or accepted with the right effect. Most tests
 * pass a whole script to RunHeadless and find each answer by its position, so the number of
 * answers is asserted before any is indexed. The screenshot test talks to one running GameProcess
 * instead, because it inspects the files between commands. The runs get data folders of their own,
 * so no saved state passes from one to the next.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/FileText.h"
#include "support/GameProcess.h"
#include "support/RunGame.h"
#include "support/TestEngine.h"

namespace {

using testing_support::ReadAll;

namespace fs = std::filesystem;
using testing_support::GameProcess;
using testing_support::RunHeadless;
using testing_support::TempDir;

// lstat examines the link itself, where stat would follow it and fail on a dangling one. A path
// that does not exist is not a link.
bool IsLink(const fs::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// An absent or non-string error becomes an empty string, so a search for the expected text fails
// as an ordinary check instead of throwing.
std::string ErrorOf(const nlohmann::ordered_json& answer) {
  return answer.contains("error") && answer["error"].is_string() ? answer["error"].get<std::string>() : "";
}

// Each line is followed by `frames 1`, whose answer shows the game went on after it.
TEST(ScriptInputTest, HostileLinesAreAnsweredWithAnErrorInValidJsonAndTheGameGoesOn) {
  struct Case {
    const char* what;
    std::string line;
    const char* error;  // a part of the answer's error
  };
  // Built by length, because a C string literal holding only a NUL would convert to an empty
  // string.
  const std::string nul(1, '\0');
  // The expected texts tell two refusals apart. 9223372036854775807 still fits a signed 64-bit
  // integer and meets the frame cap, while the twenty-digit count fits none and is refused as no
  // number. Likewise 1e39 fits a double but exceeds the largest float, about 3.4e38.
  const Case cases[] = {
      {"bad UTF-8 as a path to tap", "tap \xff", "no object at"},
      {"bad UTF-8 as a coordinate", "tap-at \xff 3", "tap-at needs"},
      {"bad UTF-8 as a path to dump", "dump \xff\xfe", "no object at"},
      {"bad UTF-8 as a key", "key \xc3", "key takes"},
      {"bad UTF-8 as a focus", "focus \xff", "focus needs"},
      {"bad UTF-8 after minimize", "minimize \xe2\x82", "takes no arguments"},
      {"bad UTF-8 as a count", "frames \xff", "frames needs"},
      {"bad UTF-8 as seconds", "wait \xff", "wait needs"},
      {"bad UTF-8 as a file name", "screenshot /nonexistent-folder/\xff.png", "does not exist"},
      {"bad UTF-8 as a preference", "prefs-set \xff \xff", "prefs-set"},
      {"bad UTF-8 as a command", "\xff\xfe", "unknown command"},
      {"a NUL in a path", "tap a" + nul + "b", "no object at"},
      {"a NUL after a count", "frames 5" + nul, "frames needs"},
      {"a NUL alone", nul, "unknown command"},
      {"a 10 MB line", "tap " + std::string(10'000'000, 'x'), "longer than 65536 bytes"},
      {"a count with trailing text", "frames 5abc", "frames needs"},
      {"a hexadecimal count", "frames 0x10", "frames needs"},
      {"a fraction of a frame", "frames 1.5", "frames needs"},
      {"a negative count", "frames -3", "frames needs"},
      {"a count with a plus", "frames +5", "frames needs"},
      {"two counts", "frames 5 6", "frames needs"},
      {"the largest count", "frames 9223372036854775807", "at most 1000000 frames"},
      {"a count past any integer", "frames 99999999999999999999", "frames needs"},
      {"one frame too many", "frames 1000001", "at most 1000000 frames"},
      {"seconds with a unit", "wait 1s", "wait needs"},
      {"NaN seconds", "wait nan", "wait needs"},
      {"infinite seconds", "wait inf", "wait needs"},
      {"negative seconds", "wait -1", "wait needs"},
      {"seconds past the cap", "wait 1e300", "at most 3600 seconds"},
      {"just past the cap", "wait 3600.5", "at most 3600 seconds"},
      {"a NaN coordinate", "tap-at 1 nan", "tap-at needs"},
      {"an infinite coordinate", "tap-at inf 2", "tap-at needs"},
      {"a coordinate past a float", "tap-at 1e39 0", "tap-at needs"},
      {"a coordinate with trailing text", "tap-at 3x 4", "tap-at needs"},
      {"three coordinates", "tap-at 1 2 3", "tap-at needs"},
      {"one coordinate", "tap-at 1", "tap-at needs"},
  };
  std::string script;
  // Two script lines per case put the answer for case i at 2 * i and its follow-up at 2 * i + 1:
  // case 3 has answers 6 and 7. The closing quit adds one more.
  for (const Case& c : cases) script += c.line + "\nframes 1\n";
  script += "quit\n";
  TempDir data;
  auto run = RunHeadless(script, {"--data-dir", data.path().string()});
  EXPECT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.answers.size(), std::size(cases) * 2 + 1) << run.stderrText;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const auto& answer = run.answers[2 * i];
    EXPECT_FALSE(answer.contains("unparsed")) << c.what << ": the answer is not JSON";
    // The default is the opposite of what is expected, so an answer without `ok` fails too.
    // Dumping with `replace` matters because the default handler throws on invalid UTF-8, which
    // would hide the message.
    EXPECT_EQ(answer.value("ok", true), false)
        << c.what << ": " << answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string error = ErrorOf(answer);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": expected \"" << c.error << "\" in: " << error;
    // Matters most for the 10 MB line, which an error quoting its input would send back whole.
    EXPECT_LT(error.size(), 1000u) << c.what << ": the error repeats too much of the line";
    EXPECT_EQ(run.answers[2 * i + 1].value("ok", false), true) << c.what << ": the game did not go on";
  }
  EXPECT_EQ(run.answers.back().value("ok", false), true) << "quit";
}

TEST(ScriptInputTest, BlanksAtTheEndOfALineAndWindowsLineEndsAreNotPartOfANumber) {
  TempDir data;
  // The three numbers are followed by a space, by a tab with a carriage return, and by a space
  // again.
  auto run = RunHeadless("frames 3 \nwait 0.05\t\r\ntap-at 360 640 \nquit\n", {"--data-dir", data.path().string()});
  EXPECT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.answers.size(), 4u) << run.stderrText;
  for (auto& answer : run.answers) EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
  // Index 1 is the wait, not the `frames 3` line before it. Three frames of a sixtieth of a second
  // make exactly 0.05 s, so the blanks did not alter the number.
  EXPECT_EQ(run.answers[1]["frames"], 3);
}

// What a measuring script reads: the memory now and at its highest, the highest never below
// what is resident, and the game going on after it.
TEST(ScriptInputTest, MemoryTellsTheResidentAndTheHighestResidentMemory) {
  TempDir data;
  auto run = RunHeadless("memory\nframes 3\nmemory\nquit\n", {"--data-dir", data.path().string()});
  EXPECT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.answers.size(), 4u) << run.stderrText;
  // The two memory answers; index 1 belongs to the frames run between them.
  for (std::size_t i : {0u, 2u}) {
    const auto& answer = run.answers[i];
    ASSERT_TRUE(answer.value("ok", false)) << answer.dump();
    // Checked before the conversions below, since reading a fractional number as long long would
    // silently cut it.
    ASSERT_TRUE(answer["rssKb"].is_number_integer() && answer["peakKb"].is_number_integer()) << answer.dump();
    EXPECT_GT(answer["rssKb"].get<long long>(), 0) << answer.dump();
    EXPECT_GE(answer["peakKb"].get<long long>(), answer["rssKb"].get<long long>()) << answer.dump();
  }
  // Only the peaks are compared between the two readings: resident memory may shrink again, a peak
  // may not.
  EXPECT_GE(run.answers[2]["peakKb"].get<long long>(), run.answers[0]["peakKb"].get<long long>())
      << "the highest only grows";
}

// The frame counts stay small: the longest frame time reaches the time cap in few frames, and
// the shortest one reaches the frame cap early.
TEST(ScriptInputTest, AWaitIsCappedByItsFrameTimeAndByItsFrames) {
  struct Case {
    const char* dt;
    const char* seconds;
    bool accepted;
    long long frames;  // when accepted
  };
  // At 1 s a frame, 3600 s is exactly the time cap, and 3600.01 is past it. At 0.001 s a frame, 1
  // s makes 1000 frames, while 1000.5 s would make 1000500, over the cap of 1000000 frames though
  // far below 3600 s.
  const Case cases[] = {
      {"1", "3600", true, 3600},
      {"1", "3600.01", false, 0},
      {"0.001", "1", true, 1000},
      {"0.001", "1000.5", false, 0},
  };
  for (const Case& c : cases) {
    TempDir data;
    // No quit here: the script simply ends after its second line, and the game is still expected
    // to exit with 0.
    auto run = RunHeadless(std::string("wait ") + c.seconds + "\nframes 1\n",
                           {"--dt", c.dt, "--data-dir", data.path().string()});
    const std::string what = std::string("wait ") + c.seconds + " at --dt " + c.dt;
    EXPECT_EQ(run.exitCode, 0) << what << "\n" << run.stderrText;
    ASSERT_EQ(run.answers.size(), 2u) << what << "\n" << run.stderrText;
    // The default is the reverse of the expected value, so a missing `ok` fails for accepted and
    // refused waits alike.
    EXPECT_EQ(run.answers[0].value("ok", !c.accepted), c.accepted) << what << ": " << run.answers[0].dump();
    if (c.accepted) {
      EXPECT_EQ(run.answers[0]["frames"], c.frames) << what;
    }
    EXPECT_TRUE(run.answers[1].value("ok", false)) << what << ": the game did not go on";
  }
}

TEST(ScriptInputTest, BadNumbersOnTheCommandLineStopWithUsageStatusAndSayWhich) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Covers values out of range, values that are not finite and numbers with text behind them. The
  // message has to repeat the argument exactly as it was given.
  const Case cases[] = {
      {{"--dt", "1e-30"}, "--dt needs a frame time from 0.001 to 1 seconds, got \"1e-30\""},
      {{"--dt", "nan"}, "--dt needs a frame time from 0.001 to 1 seconds, got \"nan\""},
      {{"--dt", "inf"}, "--dt needs a frame time from 0.001 to 1 seconds, got \"inf\""},
      {{"--dt", "2"}, "--dt needs a frame time from 0.001 to 1 seconds, got \"2\""},
      {{"--dt", "0.5s"}, "--dt needs a frame time from 0.001 to 1 seconds, got \"0.5s\""},
      {{"--seed", "5abc"}, "--seed needs a non-negative integer, got \"5abc\""},
      {{"--seed", "-1"}, "--seed needs a non-negative integer, got \"-1\""},
      {{"--stage", "3x"}, "--stage needs a stage id, got \"3x\""},
      {{"--screen", "400x800z"}, "--screen needs WIDTHxHEIGHT in pixels, each from 90 to 8192, got \"400x800z\""},
  };
  for (const Case& c : cases) {
    TempDir data;
    // The cases are const, so the data folder is added to a copy.
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--data-dir", data.path().string()});
    auto run = RunHeadless("frames 1\n", args);
    EXPECT_EQ(run.exitCode, 2) << c.args[0] << " " << c.args[1] << "\n" << run.stderrText;
    EXPECT_NE(run.stderrText.find(std::string("veyrin: ") + c.message), std::string::npos)
        << "expected \"" << c.message << "\" on stderr, got: " << run.stderrText;
    // No answer at all, not even to the valid `frames 1`, shows that the arguments are judged
    // before the script starts.
    EXPECT_TRUE(run.answers.empty()) << c.args[0] << ": the script must not run";
  }
}

TEST(ScriptInputTest, AScreenshotWritesOnlyTheNamedFileInAFolderThatExistsAndNeverThroughALink) {
  TempDir data, shots;
  const fs::path dir = shots.path();
  std::ofstream(dir / "target.txt") << "keep";
  fs::create_symlink(dir / "target.txt", dir / "link.png");
  // Creating a link does not need its target to exist; should the game follow this one, a new file
  // would appear under the target's name.
  fs::create_symlink(dir / "no-such-target.txt", dir / "dangling.png");
  fs::create_directory(dir / "real");
  fs::create_directory_symlink(dir / "real", dir / "via");
  fs::create_directory(dir / "a-folder.png");
  std::ofstream(dir / "old.png") << "old";
  std::ofstream(dir / "other.txt") << "other";
  // Both names now refer to one file, so overwriting hard.png in place would change other.txt as
  // well. The screenshot has to put a new file at the name instead.
  fs::create_hard_link(dir / "other.txt", dir / "hard.png");

  struct Case {
    const char* what;
    fs::path file;
    const char* error;  // empty: written
  };
  // The first five are refused, each leaving the folder as it was; the last three are written. In
  // the `via` case the link is the parent folder and not the file name, so looking at the last
  // part of the path alone would miss it.
  const Case cases[] = {
      {"a missing folder", dir / "missing" / "shot.png", "does not exist"},
      {"a link at the name", dir / "link.png", "is a link"},
      {"a link to nothing at the name", dir / "dangling.png", "is a link"},
      {"a link as the folder", dir / "via" / "shot.png", "is a link"},
      {"a folder at the name", dir / "a-folder.png", "is not a plain file"},
      {"a new file", dir / "new.png", ""},
      {"a plain file there before", dir / "old.png", ""},
      {"a second name of another file", dir / "hard.png", ""},
  };
  // One game serves all the cases, so a refused screenshot must leave it able to take the next.
  GameProcess game({"--data-dir", data.path().string()});
  for (const Case& c : cases) {
    auto answer = game.Send("screenshot " + c.file.string());
    const bool expectWritten = *c.error == '\0';
    EXPECT_EQ(answer.value("ok", !expectWritten), expectWritten) << c.what << ": " << answer.dump();
    if (expectWritten) {
      // A PNG file starts with one non-text byte and then the letters PNG, hence the offset of 1.
      // An old.png left unchanged would give "ld" and fail.
      EXPECT_EQ(ReadAll(c.file).substr(1, 3), "PNG") << c.what;
      EXPECT_FALSE(IsLink(c.file)) << c.what;
    } else {
      EXPECT_NE(ErrorOf(answer).find(c.error), std::string::npos)
          << c.what << ": expected \"" << c.error << "\" in: " << ErrorOf(answer);
    }
    EXPECT_TRUE(game.Send("frames 1").value("ok", false)) << c.what << ": the game did not go on";
  }
  // The game has ended before the folder is examined, so it can no longer add or remove anything
  // there.
  EXPECT_EQ(game.Finish(), 0) << game.errors();

  EXPECT_FALSE(fs::exists(dir / "missing")) << "no folder is made";
  EXPECT_EQ(ReadAll(dir / "target.txt"), "keep") << "a link's target is not written";
  EXPECT_TRUE(IsLink(dir / "link.png")) << "the link is left as it was";
  EXPECT_FALSE(fs::exists(dir / "no-such-target.txt")) << "a link to nothing is not followed";
  // The folder is looked at under its real name, where a file written through `via` would have
  // landed.
  EXPECT_TRUE(fs::is_empty(dir / "real")) << "nothing is written through a linked folder";
  EXPECT_TRUE(fs::is_empty(dir / "a-folder.png"));
  EXPECT_EQ(ReadAll(dir / "other.txt"), "other") << "the file under another name keeps its bytes";
  // rfind with position 0 matches only at the start of the name, which makes it a prefix test for
  // temporary files. The iterator does not descend, but the two subfolders were found empty above.
  for (auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().rfind(".veyrin-shot-", 0), std::string::npos)
        << "left behind: " << entry.path();
}

}  // namespace
