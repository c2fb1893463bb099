/*
 * Holds the coach's lines and decides which of them a player still gets. A tip leads through
 * LineOf to its preferences key, where Seen and MarkSeen keep the flag, while the words come from
 * Text. The two Shows functions combine that flag with the player's progress.
 */
#include "play/CoachTips.h"

#include <array>

#include "data/BaseTable.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "play/ItemType.h"

namespace CoachTips {
namespace {
// The keys are stored on the player's device: renaming one makes its line count as unseen again.
constexpr std::array<Line, 5> kLines{{
    {Tip::Preview, "CoachPreviewSeen", "Images/UI/icon_eye"},
    {Tip::FindPairs, "CoachFindPairsSeen", "Images/UI/icon_clock"},
    {Tip::Reveal, "CoachRevealSeen", "Images/UI/icon_eye"},
    {Tip::PairFinder, "CoachPairFinderSeen", "Images/UI/icon_shuffle"},
    {Tip::ExtraTime, "CoachExtraTimeSeen", "Images/UI/icon_clock"},
}};
constexpr std::array<Tip, 3> kItemTips{Tip::Reveal, Tip::PairFinder, Tip::ExtraTime};

struct ItemWords {
  ITEMTYPE type;
  const char* name;
  const char* description;
};

ItemWords WordsOf(Tip tip) {
  switch (tip) {
    case Tip::Reveal: return {ITEMTYPE::SHOWALL, "Reveal", "Shows every card for a second"};
    case Tip::PairFinder: return {ITEMTYPE::RANDOMDELETE, "Pair Finder", "Removes a random pair"};
    default: return {ITEMTYPE::ADDTIME, "Extra Time", "Adds ten seconds"};
  }
}
}  // namespace

std::span<const Line> Lines() { return kLines; }

const Line& LineOf(Tip tip) {
  for (const Line& line : kLines)
    if (line.tip == tip) return line;
  return kLines.front();
}

std::span<const Tip> ItemTips() { return kItemTips; }

std::string Text(Tip tip) {
  switch (tip) {
    case Tip::Preview: return "Remember where the pairs are";
    case Tip::FindPairs: return "Find the pairs — the clock starts with your first card";
    default: break;
  }
  const ItemWords words = WordsOf(tip);
  std::string name = words.name, description = words.description;
  // The first table item of the right type with a name replaces both words, even if its
  // description is empty. Without one the built-in words give, for example, "Pair Finder: Removes
  // a random pair".
  for (const auto& item : BaseTable::Item::GetList())
    if (item && item->type == static_cast<std::int32_t>(words.type) && !item->name.empty()) {
      name = item->name;
      description = item->description;
      break;
    }
  return name + ": " + description;
}

bool Seen(Tip tip) { return engine::PlayerPrefs().GetInt(LineOf(tip).prefsKey, 0) != 0; }

void MarkSeen(Tip tip) {
  if (!Seen(tip)) engine::PlayerPrefs().SetInt(LineOf(tip).prefsKey, 1);
}

bool FirstRun() {
  const UserData* progress = DataManager::i()->userData();
  // Missing user data counts as a first run too.
  return !progress || progress->clearStageDataSet.empty();
}

bool ShowsBoardLine(Tip tip) { return !Seen(tip) && FirstRun(); }

bool ShowsItemTip(Tip tip) {
  if (Seen(tip)) return false;
  if (FirstRun()) return true;
  // Keeps the item tips coming after the first clear, when FirstRun() turns false: one line
  // already seen is enough. A player with cleared stages and no line seen gets none.
  for (const Line& line : kLines)
    if (Seen(line.tip)) return true;
  return false;
}

}  // namespace CoachTips
