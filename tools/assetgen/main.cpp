#include "app_icon.h"
#include "cards.h"
#include "illustrations.h"
#include "sounds.h"
#include "ui.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTDIR [illust ID | cards | ui | sounds | icon | web-icons]\n", argv[0]);
    return 2;
  }
  try {
    std::filesystem::path out = argv[1];
    std::string only = argc > 2 ? argv[2] : "";
    int onlyId = argc > 3 ? std::atoi(argv[3]) : 0;
    // The browser page's icons go to a folder of their own, outside the asset folder the desktop
    // installs.
    if (only == "web-icons") {
      generateWebIcons(out);
      return 0;
    }
    // The card faces, UI, sounds and icon are made beside the illustrations, which keep the other
    // cores busy; each writes its own files, in folders made before either starts.
    std::filesystem::create_directories(out / "Images");
    std::exception_ptr otherFailure;
    std::thread others([&] {
      try {
        if (only.empty() || only == "cards") generateCards(out);
        if (only.empty() || only == "ui") generateUi(out);
        if (only.empty() || only == "sounds") generateSounds(out);
        if (only.empty() || only == "icon") generateAppIcon(out);
      } catch (...) {
        otherFailure = std::current_exception();
      }
    });
    std::exception_ptr illustFailure;
    try {
      if (only.empty() || only == "illust") generateIllustrations(out, onlyId);
    } catch (...) {
      illustFailure = std::current_exception();
    }
    others.join();
    if (illustFailure) std::rethrow_exception(illustFailure);
    if (otherFailure) std::rethrow_exception(otherFailure);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
