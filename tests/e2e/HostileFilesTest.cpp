// The game among hostile files: what it reads in a FIFO's or a folder's place, under a file-size
// limit, and the modes of what it makes. Every run is bounded by an alarm, so a start that
// waits on a FIFO fails the test instead of hanging it.
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/FileText.h"
#include "support/TestEngine.h"

// POSIX leaves it to the program to declare this. It is the test's own environment, from which
// RunGame builds the game's.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::Contains;
using testing_support::TempDir;
using testing_support::WriteAll;

struct Launch {
  std::vector<std::string> args;
  // Replaces the variable; an empty value removes it.
  std::map<std::string, std::string> env;
  // In bytes, set as both the soft and the hard limit. Without a value the game keeps the limit it
  // inherits.
  std::optional<rlim_t> fileSizeLimit;
  // When this runs out the game is ended by SIGALRM, and Ended shows a signal and an exit code of
  // -1.
  unsigned seconds = 20;
};

struct Ended {
  int exitCode = -1;  // -1 when a signal ended it
  // 0 when the game exited by itself, so at most one of this and the exit code tells how the run
  // ended.
  int signal = 0;
  std::string out;
  std::string err;

  std::vector<nlohmann::json> Answers() const {
    std::vector<nlohmann::json> answers;
    std::istringstream lines(out);
    // Parsing without exceptions turns a line that is not JSON into a discarded value. It stays in
    // the list, so the number of answers equals the number of lines.
    for (std::string line; std::getline(lines, line);) answers.push_back(nlohmann::json::parse(line, nullptr, false));
    return answers;
  }
};

// The game with its output and errors on pipes: a file-size limit holds for neither.
Ended RunGame(const Launch& launch) {
  std::vector<std::string> argv{VEYRIN_BINARY};
  argv.insert(argv.end(), launch.args.begin(), launch.args.end());
  // execve wants arrays of char pointers that end in null. The pointers lead into the strings of
  // `argv`, which must not change from here on. The environment is built the same way. All of it
  // is done before the fork, so the child only has system calls left to make.
  std::vector<char*> rawArgs;
  for (std::string& a : argv) rawArgs.push_back(a.data());
  rawArgs.push_back(nullptr);
  std::vector<std::string> env;
  // Variables named in launch.env are left out here and added below if they have a value, so no
  // name occurs twice: {"HOME", "/x"} replaces the inherited entry, {"HOME", ""} just drops it.
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!launch.env.contains(entry.substr(0, entry.find('=')))) env.push_back(entry);
  }
  for (const auto& [name, value] : launch.env)
    if (!value.empty()) env.push_back(name + "=" + value);
  std::vector<char*> rawEnv;
  for (std::string& e : env) rawEnv.push_back(e.data());
  rawEnv.push_back(nullptr);

  Ended ended;
  int out[2], err[2];
  // Without pipes nothing is started, and the result keeps its -1, which no test expects.
  if (::pipe(out) != 0 || ::pipe(err) != 0) return ended;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // Once 1 and 2 point to the pipes the original descriptors are closed, so the game does not
    // inherit extra ones.
    for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    // Set in the child, so the limit holds for the game and not for the test process.
    if (launch.fileSizeLimit) {
      const rlimit limit{*launch.fileSizeLimit, *launch.fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // What most players have: folders made without a mode of their own would be 0755.
    ::umask(022);
    // An alarm outlives exec: a game that hangs is ended by it.
    ::alarm(launch.seconds);
    ::execve(rawArgs[0], rawArgs.data(), rawEnv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  // The parent's copies of the write ends are closed by now. While they were open, the reads would
  // not come to an end after the game had gone.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&ended.out, &ended.err};
  // Both pipes are read in turn as data arrives. Reading one to its end first could block the game
  // once the other was full. `open` counts the pipes still in use.
  for (int open = 2; open > 0;) {
    // Waits without a time limit of its own; the child's alarm bounds it.
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        // poll skips entries with a negative descriptor, so the finished pipe is not reported
        // again.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  // Collects the child, and tries again if a signal interrupts the wait. An exit code of 127 here
  // means that execve failed.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  if (WIFEXITED(status)) ended.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
  return ended;
}

std::string Describe(const Ended& e) {
  return (e.signal ? "signal " + std::to_string(e.signal) : "status " + std::to_string(e.exitCode)) +
         "; stderr: " + e.err;
}

unsigned ModeOf(const fs::path& path) {
  // lstat does not follow a symbolic link. The mask drops the file type and keeps the permission
  // bits, so 0100600 gives 0600. A path that is not there gives 0, which none of the expected
  // modes equals.
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(HostileFilesTest, AScriptThatIsNotAReadableRegularFileIsAUsageErrorBeforeAnythingStarts) {
  TempDir dir;
  fs::create_directory(dir.path() / "folder");
  // Nothing opens this FIFO for writing, so a plain open for reading would wait until the alarm.
  ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
  dir.Write("unreadable", "quit\n");
  fs::permissions(dir.path() / "unreadable", fs::perms::none);
  struct Case {
    fs::path script;
    const char* fault;
  };
  std::vector<Case> cases = {
      {dir.path() / "folder", "it is a folder, not a regular file"},
      {dir.path() / "fifo", "it is a FIFO, not a regular file"},
      {"/dev/null", "it is a device, not a regular file"},
      {dir.path() / "missing", "it does not exist"},
  };
  // Whoever may read any file (root) cannot be kept from this one.
  if (::access((dir.path() / "unreadable").c_str(), R_OK) != 0)
    cases.push_back({dir.path() / "unreadable", "cannot open it: permission denied"});
  // Only named, not created. All runs share it, so its absence after each one shows that none got
  // as far as making its data folder.
  const fs::path data = dir.path() / "data";
  for (const Case& c : cases) {
    // One start without a window and one with: the script is checked before either is set up.
    for (const char* backend : {"--headless", "--fullscreen"}) {
      const Ended run = RunGame({.args = {backend, "--script", c.script.string(), "--data-dir", data.string()},
                                 .env = {},
                                 .fileSizeLimit = std::nullopt,
                                 .seconds = 20});
      EXPECT_EQ(run.exitCode, 2) << c.script << " " << backend << ": expected status 2, got " << Describe(run);
      EXPECT_EQ(run.err, "veyrin: cannot read the script " + c.script.string() + ": " + c.fault + "\n")
          << c.script << " " << backend;
      EXPECT_EQ(run.out, "") << c.script << " " << backend;
      EXPECT_FALSE(fs::exists(data)) << c.script << " " << backend << ": the game started before the check";
    }
  }
}

// The player's home as the game finds it on a first run without --data-dir.
class FirstRunHome : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home_);
    // Set explicitly, because create_directories follows the umask of the test process; a later
    // test checks that the mode is still 0755.
    fs::permissions(home_, fs::perms(0755));
  }
  // With HOME replaced and the three XDG variables removed, the game falls back on its default
  // places under the scratch home. The script lies beside that home and not in it.
  Ended Run(const std::string& script) {
    dir_.Write("script.txt", script);
    return RunGame(
        {.args = {"--headless", "--script", (dir_.path() / "script.txt").string()},
         .env = {{"HOME", home_.string()}, {"XDG_DATA_HOME", ""}, {"XDG_STATE_HOME", ""}, {"XDG_CONFIG_HOME", ""}},
         .fileSizeLimit = std::nullopt});
  }

  TempDir dir_;
  // Initialised from dir_, so it has to be declared after it.
  fs::path home_ = dir_.path() / "home";
};

TEST_F(FirstRunHome, AFifoAsTheUserDirsFileIsNamedInAWarningAndTheGamePlaysOn) {
  const fs::path userDirs = home_ / ".config" / "user-dirs.dirs";
  fs::create_directories(userDirs.parent_path());
  // As nobody writes to the FIFO, a game that opened it and waited would end with a signal instead
  // of status 0.
  ASSERT_EQ(::mkfifo(userDirs.c_str(), 0600), 0);
  const Ended run = Run("frames 1\nquit\n");
  EXPECT_EQ(run.exitCode, 0) << "expected status 0, got " << Describe(run);
  EXPECT_TRUE(Contains(run.err, userDirs.string() + ": it is a FIFO, not a regular file"))
      << "expected a warning naming " << userDirs << ", got: " << run.err;
  const std::vector<nlohmann::json> answers = run.Answers();
  // One answer for each command of the script, "frames 1" and "quit".
  ASSERT_EQ(answers.size(), 2u) << run.out;
  EXPECT_EQ(answers[0].value("ok", false), true) << answers[0].dump();
}

TEST_F(FirstRunHome, TheFoldersTheGameMakesAreThePlayersAloneAndSoAreItsFiles) {
  // Setting a preference gives the game something to save, so the data folder has a file whose
  // mode can be checked.
  const Ended run = Run("prefs-set test-key \"value\"\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << "expected status 0, got " << Describe(run);
  const fs::path data = home_ / ".local/share/veyrin";
  const fs::path state = home_ / ".local/state/veyrin";
  // The home was empty before the run, so the folders in between, such as .local and .local/share,
  // were made by the game as well.
  for (const fs::path& folder : {home_ / ".local", home_ / ".local/share", data, home_ / ".local/state", state})
    EXPECT_EQ(ModeOf(folder), 0700u) << folder << ": expected mode 700, got " << std::oct << ModeOf(folder);
  EXPECT_EQ(ModeOf(home_), 0755u) << "the player's own folder keeps its mode";
  // Counted so that empty folders cannot pass the check on modes without a single file being
  // looked at.
  std::size_t files = 0;
  for (const fs::path& folder : {data, state})
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      ++files;
      EXPECT_EQ(ModeOf(entry.path()), 0600u)
          << entry.path() << ": expected mode 600, got " << std::oct << ModeOf(entry.path());
    }
  EXPECT_GE(files, 3u) << "expected at least the lock, the preferences and the log";
}

// Past the limit a write gets SIGXFSZ, which ends a process that does not ignore it.
TEST(HostileFilesTest, UnderAFileSizeLimitASaveFailsAndTheGameGoesOnAndEndsNormally) {
  TempDir dir;
  // The value alone is 8192 characters, twice the limit of 4096 bytes, so saving it has to run
  // into the limit.
  dir.Write("script.txt", "prefs-set test-key \"" + std::string(8192, 'x') + "\"\nframes 1\nquit\n");
  const Ended run = RunGame({.args = {"--headless", "--script", (dir.path() / "script.txt").string(), "--data-dir",
                                      (dir.path() / "data").string()},
                             .env = {{"XDG_STATE_HOME", (dir.path() / "state").string()}},
                             .fileSizeLimit = 4096});
  EXPECT_EQ(run.signal, 0) << "expected the game to end by itself, got " << Describe(run);
  EXPECT_EQ(run.exitCode, 0) << Describe(run);
  const std::vector<nlohmann::json> answers = run.Answers();
  ASSERT_EQ(answers.size(), 3u) << run.out << "\nstderr: " << run.err;
  // The fallback is the opposite of what is expected, so an answer without "ok" fails too. The
  // refusal must also come with an error text.
  EXPECT_EQ(answers[0].value("ok", true), false) << "expected the save refused, got " << answers[0].dump();
  EXPECT_FALSE(answers[0].value("error", "").empty()) << answers[0].dump();
  // The second command still works, and the third answer counted above is that of "quit".
  EXPECT_EQ(answers[1].value("ok", false), true) << "the game goes on: " << answers[1].dump();
}

}  // namespace
