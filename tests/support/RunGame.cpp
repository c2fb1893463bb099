/*
 * Runs the game once through the shell on a complete script and gathers exit status, answers and
 * error text; two helpers search the dumps among those answers.
 */
#include "support/RunGame.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/TestEngine.h"

namespace testing_support {

namespace {
// Inside single quotes the shell takes everything literally except the quote itself, which is
// closed, escaped and reopened: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}
}  // namespace

GameRun RunHeadless(const std::string& script, const std::vector<std::string>& args) {
  // The folder goes away on return, so all output is read into `run` before that.
  TempDir dir;
  dir.Write("script.txt", script);
  std::string command = Quote(VEYRIN_BINARY) + " --headless --script " + Quote((dir.path() / "script.txt").string());
  for (auto& a : args) command += " " + Quote(a);
  command += " >" + Quote((dir.path() / "out.txt").string()) + " 2>" + Quote((dir.path() / "err.txt").string());
  GameRun run;
  int status = std::system(command.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream out(dir.path() / "out.txt");
  for (std::string line; std::getline(out, line);) {
    auto parsed = nlohmann::ordered_json::parse(line, nullptr, false);
    // A line that is not JSON is kept under "unparsed", so the answers stay in step with the
    // output lines.
    run.answers.push_back(parsed.is_discarded() ? nlohmann::ordered_json{{"unparsed", line}} : parsed);
  }
  std::ifstream err(dir.path() / "err.txt");
  std::stringstream buffer;
  buffer << err.rdbuf();
  run.stderrText = buffer.str();
  return run;
}

// The result points into `tree`, which must outlive it.
const nlohmann::ordered_json* FindInTree(const nlohmann::ordered_json& tree, const std::string& path) {
  if (tree.value("path", "") == path) return &tree;
  if (tree.contains("children"))
    for (auto& child : tree["children"])
      if (auto* found = FindInTree(child, path)) return found;
  return nullptr;
}

const nlohmann::ordered_json* ComponentOf(const nlohmann::ordered_json& object, const std::string& type) {
  for (auto& c : object["components"])
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

}  // namespace testing_support
