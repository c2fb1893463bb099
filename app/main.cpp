/*
 * Turns the command line into one outcome: a parse error with status 2, the usage text with status
 * 0, a data check, or the game, in that order of precedence.
 */
#include <iostream>
#include <string>
#include <vector>

#include "CheckData.h"
#include "GameApp.h"
#include "Options.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = ParseOptions(args, &error);
  if (!options) {
    std::cerr << "veyrin: " << error << "\n" << UsageText();
    return 2;
  }
  if (options->help) {
    std::cout << UsageText();
    return 0;
  }
  if (options->checkData)
    return CheckData(options->assetDir.empty() ? DefaultAssetDir(argv[0]) : options->assetDir, std::cout, std::cerr);
  return RunGame(*options, argv[0]);
}
