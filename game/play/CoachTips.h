#pragma once

#include <optional>
#include <span>
#include <string>

// The short lines that teach a new player the board, each shown once: kept as seen in the
// preferences (one integer key a line), never in the stored progress.
namespace CoachTips {

enum class Tip { Preview, FindPairs, Reveal, PairFinder, ExtraTime };

struct Line {
  Tip tip;
  const char* prefsKey;
  const char* icon;  // a UI sprite drawn beside the line
};

// In the order a first run meets them: the preview, the turn, then the item buttons left to right.
std::span<const Line> Lines();
const Line& LineOf(Tip tip);
// The words shown: the two board lines as written, an item's from the Item table (its name and
// description) where the table has it.
std::string Text(Tip tip);
// The item buttons' tips, in the bar's order.
std::span<const Tip> ItemTips();

bool Seen(Tip tip);
void MarkSeen(Tip tip);

// A first run: no stage cleared yet.
bool FirstRun();
// The board lines show on a first run only; the item tips wherever the coach has begun with
// this player (a first run, or a line already seen), so a player who had cleared stages before
// the coach existed is not taught what they know.
bool ShowsBoardLine(Tip tip);
bool ShowsItemTip(Tip tip);

}  // namespace CoachTips
