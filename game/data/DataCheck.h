#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/BaseTable.h"

// Checks the loaded tables against what the game does with them, so that a designer's slip
// (a stage naming a missing illustration, a picture not yet in the asset folder) stops the
// game at start-up with every fault named, instead of one screen failing later.
namespace DataCheck {

struct Setup {
  // Stage levels pick board layouts 1 to this many.
  int boardLayouts = 0;
  // The cards each layout deals, level 1 first; when empty, the pairs are not counted against
  // the card faces.
  std::vector<int> layoutCards;
  // The card atlas the deal takes its faces from ("Images/Atlas/UICard"), read from the running
  // engine's asset folder; when empty, the atlas is not checked.
  std::string cardAtlas;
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

// The pictures among `files` (asset folder names, as a package that came after start lists
// them), checked as they arrive: each one the tables name is a PNG or JPEG whose header reads,
// and the card atlas's sprites lie on its sheet. One sentence a fault, naming the file.
std::vector<std::string> CheckArrived(const std::vector<std::string>& files, const Setup& setup);

// The card faces of the atlas at `path` as the deal finds them, and what would keep the atlas
// from loading, one sentence each (a missing file, a sprite off its sheet), every bad sprite
// named. Reads the description and only the header of the sheet, so it decodes no pixels.
struct CardAtlas {
  int faces = 0;
  std::vector<std::string> faults;
};
CardAtlas ReadCardAtlas(const std::string& path);

// A box of the lobby that a Chapter column is drawn in, at its font size.
struct TextBox {
  std::string_view column;
  float width = 0;
  float height = 0;
  float fontSize = 0;
  // The text is shown with more around it: the name is shown as "name(age)".
  bool withAge = false;
};
// The boxes of the lobby that show table texts; a column may be shown in more than one.
const std::vector<TextBox>& TextBoxes();
// The characters `box` shows: the lines that fit, at 1.2 em each, times the characters a line
// holds at about half an em each.
int CharacterBudget(const TextBox& box);
// How wide a text is in half-em units: a wide (CJK, Hangul) character counts two.
int TextWidth(std::string_view utf8);

// Table texts longer than their boxes show, one sentence each. They do not stop the game: the
// screen cuts them short.
std::vector<std::string> FindWarnings();

// The tables cannot be played; the message lists every fault, one a line.
class FaultsError : public std::runtime_error {
 public:
  explicit FaultsError(std::vector<std::string> faults);
  const std::vector<std::string>& faults() const { return faults_; }

 private:
  std::vector<std::string> faults_;
};

}  // namespace DataCheck
