/*
 * Builds the fixed list of card backs and decides from the player's progress which of them are
 * earned. Choose stores an id in the preferences only if its back is earned at that moment, and
 * Chosen looks the stored id up and tests it again on each call. Stage clears come from the
 * UserData, stars from StageBests.
 */
#include "data/CardBacks.h"

#include "data/StageBests.h"

#include <algorithm>
#include <cstdio>

#include "data/BaseTable.h"
#include "data/ChapterStages.h"
#include "data/DataManager.h"
#include "data/UserData.h"
#include "engine/core/Engine.h"

namespace CardBacks {

const std::vector<Back>& All() {
  // Built on the first call and not changed afterwards, so the pointers from Find and the
  // references from Chosen stay valid.
  static const std::vector<Back> backs = [] {
    std::vector<Back> list{{1, "Images/UI/card_back", "Night Rosette", Earned::AtStart, 0}};
    const char* names[] = {"Harbour Light", "High Pass",    "Star Chart",  "Tram Bell",
                           "Beech Leaf",    "Canyon Ember", "Hearth Snow", "Walled Rose"};
    for (int i = 0; i < 8; ++i) {
      char sprite[32];
      std::snprintf(sprite, sizeof sprite, "Images/UI/card_back_%02d", i + 2);
      // i = 0 gives id 2, card_back_02 and chapter 1; i = 7 gives id 9, card_back_09 and chapter
      // 8.
      list.push_back({i + 2, sprite, names[i], Earned::ChapterFinished, i + 1});
    }
    list.push_back({10, "Images/UI/card_back_10", "Golden Hundred", Earned::Stars, 0});
    return list;
  }();
  return backs;
}

bool ChapterFinished(const UserData& progress, std::int32_t chapterId) {
  const auto& stages = BaseTable::StagesOf(chapterId);
  // all_of is true of an empty range, so without this a chapter with no stages would count as
  // finished.
  if (stages.empty()) return false;
  return std::all_of(stages.begin(), stages.end(),
                     [&](const auto& stage) { return progress.GetStageClearData(stage->id) > 0; });
}

// Each stage's best stars, as its best result keeps them, over every stage of the table.
int StarsEarned() {
  int stars = 0;
  for (const auto& [id, stage] : BaseTable::Stage::GetDictionary()) stars += StageBests::Read(id).stars;
  return stars;
}

bool IsEarned(const Back& back, const UserData& progress, int stars) {
  switch (back.earned) {
    case Earned::AtStart: return true;
    case Earned::ChapterFinished: return ChapterFinished(progress, back.chapterId);
    case Earned::Stars: return stars >= kStarsForStarBack;
  }
  return false;
}

std::vector<int> EarnedIds(const UserData& progress, int stars) {
  std::vector<int> ids;
  for (const Back& back : All())
    if (IsEarned(back, progress, stars)) ids.push_back(back.id);
  return ids;
}

std::string HowToEarn(const Back& back) {
  switch (back.earned) {
    case Earned::AtStart: return "Yours from the start.";
    case Earned::ChapterFinished: return "Finish chapter " + std::to_string(back.chapterId) + " to earn it.";
    case Earned::Stars: return "Earn " + std::to_string(kStarsForStarBack) + " stars to earn it.";
  }
  return "";
}

namespace {
const Back* Find(int id) {
  for (const Back& back : All())
    if (back.id == id) return &back;
  return nullptr;
}

bool EarnedNow(const Back& back) {
  const UserData* progress = DataManager::i() ? DataManager::i()->userData() : nullptr;
  // The first back needs neither user data nor the walk over all stages that StarsEarned makes.
  return back.earned == Earned::AtStart || (progress && IsEarned(back, *progress, StarsEarned()));
}
}  // namespace

const Back& Chosen() {
  const Back* back = Find(engine::PlayerPrefs().GetInt(kPrefsKey, 1));
  // An unknown or unearned id falls back to the first back, but the stored preference is left as
  // it is.
  return back && EarnedNow(*back) ? *back : All().front();
}

bool Choose(int id) {
  const Back* back = Find(id);
  if (!back || !EarnedNow(*back)) return false;
  engine::PlayerPrefs().SetInt(kPrefsKey, id);
  return true;
}

}  // namespace CardBacks
