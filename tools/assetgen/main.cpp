#include "app_icon.h"
#include "cards.h"
#include "illustrations.h"
#include "sounds.h"
#include "ui.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTDIR [illust ID | cards | ui | sounds | icon]\n", argv[0]);
    return 2;
  }
  try {
    std::filesystem::path out = argv[1];
    std::string only = argc > 2 ? argv[2] : "";
    int onlyId = argc > 3 ? std::atoi(argv[3]) : 0;
    if (only.empty() || only == "illust") generateIllustrations(out, onlyId);
    if (only.empty() || only == "cards") generateCards(out);
    if (only.empty() || only == "ui") generateUi(out);
    if (only.empty() || only == "sounds") generateSounds(out);
    if (only.empty() || only == "icon") generateAppIcon(out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
