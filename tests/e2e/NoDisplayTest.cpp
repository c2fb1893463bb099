#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEngine.h"

extern char** environ;

namespace {

constexpr const char* kNoDisplay = "veyrin: no display: set DISPLAY, or run with --headless";

struct Outcome {
  int exitCode = -1;  // -1: killed, or still running when given up on
  std::string out;
  std::string errors;
};

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Runs the built game with `args`, without DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER in
// its environment but with `extraEnv`, and standard input from `input`. A game that is still
// running after a generous limit is killed: whatever window it opened, nobody would see it.
Outcome RunWithoutDisplay(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                          const std::string& input = "") {
  testing_support::TempDir dir;
  dir.Write("in.txt", input);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    const bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(),
                                      [&](const std::string& extra) { return extra.rfind(name + "=", 0) == 0; });
    if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "SDL_VIDEODRIVER" && !replaced) env.push_back(entry);
  }
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<std::string> argv{VEYRIN_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> rawArgs, rawEnv;
  for (auto& a : argv) rawArgs.push_back(a.data());
  rawArgs.push_back(nullptr);
  for (auto& e : env) rawEnv.push_back(e.data());
  rawEnv.push_back(nullptr);

  const std::string in = (dir.path() / "in.txt").string(), out = (dir.path() / "out.txt").string(),
                    err = (dir.path() / "err.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, rawArgs[0], &actions, nullptr, rawArgs.data(), rawEnv.data());
  posix_spawn_file_actions_destroy(&actions);
  Outcome outcome;
  if (spawned != 0) {
    outcome.errors = std::string("cannot start the game: ") + std::strerror(spawned);
    return outcome;
  }
  int status = 0;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > giveUp) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      outcome.errors = "still running after 10 s\n";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  outcome.out = ReadAll(out);
  outcome.errors += ReadAll(err);
  return outcome;
}

TEST(NoDisplayTest, WithoutADisplayTheWindowedGameStopsAtOnceAndSaysWhy) {
  struct Case {
    const char* what;
    std::vector<std::string> env;
  };
  // An X display number nobody serves: SDL then falls back to a driver that shows nothing.
  // The system's display libraries leak what they allocated for a display they could not open;
  // a leak-checking build must not count that against the game.
  const Case cases[] = {
      {"no display named", {}},
      {"a display nobody serves", {"DISPLAY=:7931", "ASAN_OPTIONS=detect_leaks=0"}},
  };
  for (const Case& c : cases) {
    testing_support::TempDir data;
    Outcome run = RunWithoutDisplay({"--data-dir", data.path().string(), "--stage", "1"}, c.env);
    EXPECT_EQ(run.exitCode, 2) << c.what << ": expected exit status 2, got " << run.exitCode << "\n" << run.errors;
    EXPECT_NE(run.errors.find(kNoDisplay), std::string::npos)
        << c.what << ": expected \"" << kNoDisplay << "\" on stderr, got: " << run.errors;
    EXPECT_TRUE(std::filesystem::is_empty(data.path()))
        << c.what << ": expected the game to stop before it saved anything";
  }
}

TEST(NoDisplayTest, HeadlessScriptsNeedNoDisplay) {
  testing_support::TempDir data;
  Outcome run = RunWithoutDisplay({"--headless", "--script", "-", "--data-dir", data.path().string(), "--seed", "3"},
                                  {}, "frames 2\nquit\n");
  EXPECT_EQ(run.exitCode, 0) << "expected exit status 0, got " << run.exitCode << "\n" << run.errors;
  EXPECT_EQ(run.errors.find("no display"), std::string::npos) << "expected no complaint, got: " << run.errors;
  EXPECT_NE(run.out.find("\"ok\":true"), std::string::npos) << "expected answers to the script, got: " << run.out;
}

}  // namespace
