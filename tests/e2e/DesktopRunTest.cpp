/*
 * Runs the built binary as a desktop user would, from the root folder and through the shell, and
 * checks its help, its usage errors, where it looks for assets and what it logs. RunBinary gives a
 * run a scratch state folder, feeds it a script on standard input and returns its exit code and
 * both streams. The log test builds its own commands instead, because it has to read the state
 * folder after the run and use the same one for a second run.
 */
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "support/FileText.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Contains;
using testing_support::ReadAll;

struct Outcome {
  // Kept for a run that did not exit normally; a real exit code lies between 0 and 255.
  int exitCode = -1;
  std::string out;
  std::string errors;
};

// Quoting makes one shell word of any text: an empty string becomes '' and is still passed as an
// argument, and a path with spaces is not split.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs `binary` with `args` from the folder `cwd`, with a state folder of its own and `script`
// (if any) on standard input.
Outcome RunBinary(const fs::path& binary, const std::vector<std::string>& args, const fs::path& cwd,
                  const std::string& script = "") {
  testing_support::TempDir dir;
  // Written even when the script is empty. Standard input is then a file that ends at once, so the
  // game does not wait on the terminal of whoever runs the tests.
  dir.Write("script.txt", script);
  // The folder is changed first, so a relative `binary` would be looked up from `cwd`. If cd
  // fails, && keeps the game from starting and the shell's failure becomes the exit code.
  std::string command = "cd " + Quote(cwd.string()) +
                        " && env XDG_STATE_HOME=" + Quote((dir.path() / "state").string()) + " " +
                        Quote(binary.string());
  for (const std::string& a : args) command += " " + Quote(a);
  command += " <" + Quote((dir.path() / "script.txt").string()) + " >" + Quote((dir.path() / "out.txt").string()) +
             " 2>" + Quote((dir.path() / "err.txt").string());
  const int status = std::system(command.c_str());
  // The wait status is taken apart as the system call returned it: 2 from the game arrives as 512
  // on Linux and is turned back into 2.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(dir.path() / "out.txt"),
          ReadAll(dir.path() / "err.txt")};
}

TEST(DesktopRunTest, VersionAndHelpExitAtOnceAndAUsageErrorPointsToTheHelp) {
  const Outcome version = RunBinary(VEYRIN_BINARY, {"--version"}, "/");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, std::string("veyrin ") + VEYRIN_VERSION + "\n");
  EXPECT_EQ(version.errors, "");

  const Outcome help = RunBinary(VEYRIN_BINARY, {"--help"}, "/");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.starts_with("usage: veyrin")) << help.out;
  // The blanks around the option make this match its own entry in the list and not a longer option
  // that begins the same way.
  EXPECT_TRUE(Contains(help.out, "  --fullscreen ")) << help.out;

  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Each message names the option, says what was expected and ends with the pointer to the help.
  // "big" has no WIDTHxHEIGHT form, and a scale of 0 lies below the lower limit of 0.5.
  const Case cases[] = {
      {{"--fulscreen"}, "veyrin: unknown option \"--fulscreen\"\nsee veyrin --help\n"},
      {{"--screen", "big"},
       "veyrin: --screen needs WIDTHxHEIGHT in pixels, each from 90 to 8192, got \"big\"\nsee veyrin --help\n"},
      {{"--data-dir"}, "veyrin: --data-dir needs a folder\nsee veyrin --help\n"},
      {{"--scale", "0"}, "veyrin: --scale needs a number from 0.5 to 4, got \"0\"\nsee veyrin --help\n"},
  };
  for (const Case& c : cases) {
    const Outcome bad = RunBinary(VEYRIN_BINARY, c.args, "/");
    EXPECT_EQ(bad.exitCode, 2) << c.args[0];
    EXPECT_EQ(bad.errors, c.message);
    EXPECT_EQ(bad.out, "") << "nothing on standard output";
  }
}

TEST(DesktopRunTest, TheBuildsBinaryFindsTheBuildsAssetsFromAnyFolderAndSaysSoWhenVerbose) {
  testing_support::TempDir data;
  // Started from "/", so assets looked up relative to the current folder would not be found.
  const Outcome run =
      RunBinary(VEYRIN_BINARY, {"--headless", "--verbose", "--data-dir", data.path().string(), "--script", "-"}, "/",
                "frames 1\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(run.out.starts_with("{\"ok\":true")) << run.out;
  const fs::path assets = fs::path(VEYRIN_BINARY).parent_path() / "assets";
  // Each line is looked for with its newline, so a path that goes on after the expected text does
  // not match. The order of the lines is not checked.
  for (const std::string& line :
       {std::string("veyrin info: veyrin ") + VEYRIN_VERSION, "veyrin info: assets: " + assets.string(),
        "veyrin info: data: " + data.path().string(), "veyrin info: pictures: " + (data.path() / "Pictures").string(),
        std::string("veyrin info: video driver: none (headless), renderer: software"),
        std::string("veyrin info: sound device: none (headless)")})
    EXPECT_TRUE(Contains(run.errors, line + "\n")) << "expected \"" << line << "\" in:\n" << run.errors;

  // The same start without --verbose. Standard error has to be empty as a whole, so a new message
  // on a normal start fails here.
  const Outcome quiet =
      RunBinary(VEYRIN_BINARY, {"--headless", "--data-dir", data.path().string(), "--script", "-"}, "/", "quit\n");
  EXPECT_EQ(quiet.exitCode, 0) << quiet.errors;
  EXPECT_EQ(quiet.errors, "") << "without --verbose the start says nothing";
}

TEST(DesktopRunTest, ACopiedBinaryWithoutAssetsSaysWhereItLookedAndAssetsOnTheCommandLineStillWork) {
  testing_support::TempDir dir;
  // The copy goes into a bin folder inside the scratch folder, so both places the game looks in,
  // bin/assets and share/veyrin/assets, fall inside it too and do not exist.
  const fs::path copy = dir.path() / "bin" / "veyrin";
  fs::create_directories(copy.parent_path());
  std::error_code ec;
  // A hard link costs no copying but fails across file systems, for example when the temporary
  // folder is on its own mount. The error code keeps that from throwing, and the file is copied
  // instead.
  fs::create_hard_link(VEYRIN_BINARY, copy, ec);
  if (ec) fs::copy_file(VEYRIN_BINARY, copy);
  testing_support::TempDir data;
  const std::vector<std::string> play{"--headless", "--data-dir", data.path().string(), "--script", "-"};

  const Outcome lost = RunBinary(copy, play, "/", "quit\n");
  EXPECT_EQ(lost.exitCode, 1);
  EXPECT_EQ(lost.errors, "veyrin: no asset folder: looked in " + (dir.path() / "bin" / "assets").string() + " and " +
                             (dir.path() / "share" / "veyrin" / "assets").string() +
                             "; reinstall the game, or pass --assets DIR\n");
  EXPECT_EQ(lost.out, "") << "no script ran";

  // The list for the failing run is copied and not changed; the only difference between the two
  // runs is --assets and the script.
  std::vector<std::string> withAssets = play;
  withAssets.insert(withAssets.begin(), {"--assets", VEYRIN_TEST_ASSET_DIR});
  const Outcome found = RunBinary(copy, withAssets, "/", "frames 1\nquit\n");
  EXPECT_EQ(found.exitCode, 0) << found.errors;
  EXPECT_TRUE(found.out.starts_with("{\"ok\":true")) << found.out;

  // The data check depends on the same search for the folder: it reports the missing folder with
  // 1, not with the 2 of a usage error.
  const Outcome check = RunBinary(copy, {"--check-data"}, "/");
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_TRUE(Contains(check.errors, "no asset folder: looked in ")) << check.errors;
}

TEST(DesktopRunTest, TheLogOfTheRunGoesToTheStateFolder) {
  // Both folders outlive the two runs, since the second has to find the log left by the first.
  testing_support::TempDir data, state;
  // Both output streams are thrown away, so what is checked can only come from the log file.
  // Standard input is empty, and the game is expected to end with status 0 when the script runs
  // out.
  const std::string command = "cd / && env XDG_STATE_HOME=" + Quote(state.path().string()) + " " +
                              Quote(VEYRIN_BINARY) + " --headless --data-dir " + Quote(data.path().string()) +
                              " --script - </dev/null >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string log = ReadAll(state.path() / "veyrin" / "veyrin.log");
  EXPECT_TRUE(log.starts_with(std::string("veyrin info: veyrin ") + VEYRIN_VERSION + "\n")) << log;
  EXPECT_TRUE(Contains(log, "veyrin info: data: " + data.path().string() + "\n")) << log;

  // A path inside the scratch folder that nothing creates, so the second run stops before it
  // starts playing.
  const std::string nowhere = (data.path() / "nowhere").string();
  // Uses the same state folder as the first run; with another one the check that the old log is
  // replaced would show nothing.
  const std::string failing = "cd / && env XDG_STATE_HOME=" + Quote(state.path().string()) + " " +
                              Quote(VEYRIN_BINARY) + " --headless --assets " + Quote(nowhere) +
                              " --script - </dev/null >/dev/null 2>&1";
  const int status = std::system(failing.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
  // Equality, not a search: one line left over from the first run would fail it.
  EXPECT_EQ(ReadAll(state.path() / "veyrin" / "veyrin.log"),
            "veyrin error: the asset folder " + nowhere + " does not exist; build the game or pass --assets DIR\n")
      << "the next run's log replaces the last one's, and says why it stopped";
}

}  // namespace
