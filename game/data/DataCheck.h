#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/BaseTable.h"

// Checks the loaded tables against what the game does with them, so that a designer's slip
// (a stage naming a missing illustration, a picture not yet in the asset folder) stops the
// game at start-up with every fault named, instead of one screen failing later.
namespace DataCheck {

struct Setup {
  // Stage levels pick board layouts 1 to this many.
  int boardLayouts = 0;
  // Whether the asset folder holds the image at a resource path ("Images/Illust/illust_101");
  // when unset, images are not checked.
  std::function<bool(const std::string& path)> hasImage;
};

// The board layouts of the game and the running engine's asset folder.
Setup ForThisGame();

// An image that the screens load for a record: its resource path (the file is the path with
// ".png", or ".jpg" in the browser's copy) and what it is shown as.
struct Image {
  std::string path;
  std::string role;
};
std::vector<Image> ImagesOf(const BaseTable::Illust& illust);
std::vector<Image> ImagesOf(const BaseTable::Chapter& chapter);

// Every fault among the loaded tables, one sentence each; empty when the game can play them.
// Loads nothing. A table whose load threw is passed over (whoever loaded it has its error);
// rejected cells count where they leave a table the game reads empty, as the game then
// cannot find what it looks for.
std::vector<std::string> FindFaults(const Setup& setup);

// The tables cannot be played; the message lists every fault, one a line.
class FaultsError : public std::runtime_error {
 public:
  explicit FaultsError(std::vector<std::string> faults);
  const std::vector<std::string>& faults() const { return faults_; }

 private:
  std::vector<std::string> faults_;
};

}  // namespace DataCheck
