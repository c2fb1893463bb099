/*
 * Launches the game binary as a separate process and talks to it over two pipes: one command line
 * goes to its standard input, one line of JSON comes back from its standard output. Standard error
 * goes to a temporary file that is read once the process has ended. The free functions build on
 * Send to query the scene or tap the title. Finish closes the script, drains the output and
 * collects the exit status; the destructor calls it too.
 */
#include "support/GameProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/RunGame.h"

extern char** environ;

namespace testing_support {

GameProcess::GameProcess(const std::vector<std::string>& args) {
  // A game that has ended (as one told to quit may, before the next command is written) has
  // closed its end of the script: writing to it must fail and read as "game ended" rather than
  // end the test program by SIGPIPE.
  static const bool kIgnorePipeSignal = [] { return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();
  (void)kIgnorePipeSignal;
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return;
  // Process id and object address together keep the names apart when several games run at once.
  errFile_ = (std::filesystem::temp_directory_path() /
              ("veyrin-err-" + std::to_string(getpid()) + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this))))
                 .string();
  std::vector<std::string> argv{VEYRIN_BINARY, "--headless", "--script", "-"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  // These pointers reach into the strings of argv, which must stay unchanged until the spawn.
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The child drops its copies of the parent's ends; holding the script's write end itself, it
  // would never see end of input.
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  if (posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops the child's ends likewise, so reading reports end of file once the game is
  // gone, or at once if the spawn failed.
  close(in[0]);
  close(out[1]);
  toGame_ = fdopen(in[1], "w");
  fromGame_ = fdopen(out[0], "r");
}

GameProcess::~GameProcess() { Finish(); }

nlohmann::ordered_json GameProcess::Send(const std::string& command) {
  if (!toGame_ || !fromGame_) return {{"ok", false}, {"error", "game ended"}};
  std::fprintf(toGame_, "%s\n", command.c_str());
  // Without the flush the command could sit in the buffer while the read below waits for its
  // answer.
  std::fflush(toGame_);
  std::string line;
  for (int c; (c = std::fgetc(fromGame_)) != EOF && c != '\n';) line.push_back(static_cast<char>(c));
  if (line.empty()) return {{"ok", false}, {"error", "game ended"}};
  // Parsing with exceptions off turns a malformed line into an error answer that quotes it.
  auto parsed = nlohmann::ordered_json::parse(line, nullptr, false);
  if (parsed.is_discarded()) return {{"ok", false}, {"error", "not JSON: " + line}};
  return parsed;
}

int GameProcess::Finish() {
  // Closing the script comes first, as it gives the game its end of input; draining then keeps it
  // from blocking on a full pipe before waitpid.
  if (toGame_) {
    std::fclose(toGame_);
    toGame_ = nullptr;
  }
  if (fromGame_) {
    while (std::fgetc(fromGame_) != EOF) {}
    std::fclose(fromGame_);
    fromGame_ = nullptr;
  }
  // Runs once, as pid_ is reset; a second call returns the stored status. A game ended by a signal
  // gives -1.
  if (pid_ > 0) {
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    std::ifstream err(errFile_);
    std::stringstream buffer;
    buffer << err.rdbuf();
    errors_ = buffer.str();
    std::error_code ec;
    std::filesystem::remove(errFile_, ec);
  }
  return status_;
}

bool IsShown(GameProcess& game, const std::string& path) {
  auto answer = game.Send("dump " + path);
  return answer.value("ok", false) && answer["tree"]["activeInHierarchy"].get<bool>();
}

std::string LabelText(GameProcess& game, const std::string& path) {
  auto answer = game.Send("dump " + path);
  auto* label = answer.value("ok", false) ? ComponentOf(answer["tree"], "Label") : nullptr;
  return label ? (*label)["text"].get<std::string>() : "<no label at " + path + ">";
}

bool TapTitle(GameProcess& game) {
  // At most 100 waits of 0.1 s, so 10 s of game time.
  for (int i = 0; i < 100 && !IsShown(game, "Canvas/Start"); ++i) game.Send("wait 0.1");
  auto tap = game.Send("tap Canvas/Start");
  // A prefix match accepts a child such as "Canvas/Start/Label" as the thing hit.
  return tap.value("ok", false) && tap["hit"].is_string() &&
         tap["hit"].get<std::string>().rfind("Canvas/Start", 0) == 0;
}

}  // namespace testing_support
