#pragma once

#include <cstdint>
#include <string>
#include <vector>

class UserData;

// The card backs the shop offers. None is bought: the first is the player's from the start,
// one comes with each chapter finished (all its stages cleared) and one with 100 stars. The
// asset generator draws them (tools/assetgen/cards.cpp); the one chosen is kept in the
// preferences under kPrefsKey, and every board is dealt with it.
namespace CardBacks {

inline constexpr const char* kPrefsKey = "CardBack";
inline constexpr int kStarsForStarBack = 100;

enum class Earned { AtStart, ChapterFinished, Stars };

struct Back {
  int id = 0;
  // The sprite, "Images/UI/card_back" for the first.
  std::string sprite;
  std::string name;
  Earned earned = Earned::AtStart;
  // For Earned::ChapterFinished: the chapter's id.
  std::int32_t chapterId = 0;
};

// Every back, the first one first.
const std::vector<Back>& All();
// Whether every stage of the chapter is cleared in `progress` (a chapter without stages never is).
bool ChapterFinished(const UserData& progress, std::int32_t chapterId);
// The stars the player has earned over all stages: what the star back counts.
int StarsEarned();
bool IsEarned(const Back& back, const UserData& progress, int stars);
// The backs earned with this progress and stars, in the shop's order.
std::vector<int> EarnedIds(const UserData& progress, int stars);
// How the player earns a back not yet theirs, as the shop says it.
std::string HowToEarn(const Back& back);

// The back the player chose, while it is still theirs; the first otherwise.
const Back& Chosen();
// Keeps `id` as the back to use; refused (false) for a back not earned or unknown.
bool Choose(int id);

}  // namespace CardBacks
