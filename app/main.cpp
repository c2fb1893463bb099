#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "CheckData.h"
#include "GameApp.h"
#include "MemoryPolicy.h"
#include "Options.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
  // A write past the file-size limit (ulimit -f) then fails with EFBIG, which a save reports,
  // instead of the signal ending the game and losing what was not saved yet.
  std::signal(SIGXFSZ, SIG_IGN);
  KeepLargeBuffersOutOfTheHeap();
  engine::SetLogName("veyrin");
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = ParseOptions(args, &error);
  if (!options) {
    std::cerr << "veyrin: " << error << "\n" << kSeeHelp << std::endl;
    return 2;
  }
  if (options->help) {
    std::cout << HelpText();
    return 0;
  }
  if (options->version) {
    std::cout << VersionText();
    return 0;
  }
  const std::filesystem::path executable = ExecutablePath(argv[0]);
  if (options->checkData) {
    std::filesystem::path assets = options->assetDir;
    if (assets.empty()) assets = FindAssetDir(executable, &error);
    if (assets.empty()) {
      std::cerr << "veyrin: " << error << std::endl;
      return 1;
    }
    return CheckData(assets, std::cout, std::cerr);
  }
  const int status = RunGame(*options, executable);
  // A message still being repeated gets its count before the program ends.
  engine::FlushLog();
  return status;
}
