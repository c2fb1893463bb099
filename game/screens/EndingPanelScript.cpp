/*
 * Runs the ending panel and the two small components that point to it. After a clear, ShowIfDue
 * checks that the ending is due and hands over to Open, which finds the panel in the loaded scenes
 * and enables it. OnShow then stores the seen flag and fills the texts and pictures. That stored
 * flag is shared: ShowIfDue reads it to stay quiet, and the lobby's note reads it to appear.
 */
#include "screens/EndingPanelScript.h"

#include <algorithm>
#include <string>

#include "data/BaseTable.h"
#include "data/CardBacks.h"
#include "data/ChapterStages.h"
#include "data/DataManager.h"
#include "data/EndingText.h"
#include "data/UserData.h"
#include "engine/core/Engine.h"
#include "engine/core/ui/Layout.h"
#include "play/GameManager.h"
#include "services/ADXManager.h"

bool EndingPanelScript::Seen() { return engine::PlayerPrefs().GetInt(kSeenKey, 0) != 0; }

std::int32_t EndingPanelScript::LastStageId() {
  std::int32_t last = 0;
  for (const auto& stage : BaseTable::Stage::GetList()) last = std::max(last, stage->id);
  return last;
}

bool EndingPanelScript::ShowIfDue(std::int32_t stageId) {
  // Zero is refused on its own because LastStageId also gives 0 for an empty table, and the two
  // would match.
  if (Seen() || stageId == 0 || stageId != LastStageId()) return false;
  return Open();
}

bool EndingPanelScript::Open() {
  // The panel is found by path, so it must sit at this place under this name; otherwise nothing
  // opens and the caller gets false.
  engine::SceneObject* root = engine::Engine::Current().scenes().FindPath("Canvas/Ending");
  auto* panel = root ? root->GetComponent<EndingPanelScript>() : nullptr;
  if (!panel) return false;
  panel->Enable();
  return true;
}

void EndingPanelScript::OnShow() {
  SetBackActionWhileShown(CloseAction(this));
  // Marked on showing, not on closing, so it counts as seen however the panel is left.
  engine::PlayerPrefs().SetInt(kSeenKey, 1);
  Setup();
  // The banner on screen may still advertise the chapter just finished.
  if (ADXManager* ads = ADXManager::i()) ads->LoadBannerAd();
}

void EndingPanelScript::Setup() {
  const EndingText text = EndingText::Load();
  if (auto* title = uiTitle.get()) title->text = text.title;
  if (auto* closing = uiClosing.get()) closing->text = text.closing;
  const int stars = CardBacks::StarsEarned();
  if (auto* label = uiStars.get())
    label->text = "\u2605 " + std::to_string(stars) + (stars == 1 ? " star" : " stars") + " earned on the road";
  const UserData* progress = DataManager::i() ? DataManager::i()->userData() : nullptr;
  const auto& chapters = BaseTable::Chapter::GetDictionary();
  const auto& illusts = BaseTable::Illust::GetDictionary();
  for (Row& row : rows) {
    // Looked up with find, so a chapter without a record or a closing line leaves its label blank.
    auto chapter = chapters.find(row.chapterId);
    if (auto* name = row.uiName.get()) name->text = chapter == chapters.end() ? "" : chapter->second->name;
    auto line = text.lines.find(row.chapterId);
    if (auto* label = row.uiLine.get()) label->text = line == text.lines.end() ? "" : line->second;
    const auto& stages = BaseTable::StagesOf(row.chapterId);
    for (std::size_t i = 0; i < row.pictures.size(); ++i) {
      engine::Image* picture = row.pictures[i].get();
      if (!picture) continue;
      // Cleared before the checks below, so spare slots end up empty: with five slots and three
      // stages, the last two show nothing.
      picture->sprite = nullptr;
      if (i >= stages.size()) continue;
      auto illust = illusts.find(stages[i]->illustId);
      if (illust == illusts.end()) continue;
      // The picture of a stage not cleared (one reached another way) shows its silhouette.
      const bool earned = progress && progress->GetStageClearData(stages[i]->id) > 0;
      picture->sprite =
          engine::LoadSprite("Images/Thumbnail/thumbnail_" + illust->second->filename + (earned ? "" : "_lock"));
    }
  }
}

void EndingPanelScript::DoOnClickClose() { Disable(); }

void RoadDoneNote::OnShow() {
  if (auto* label = uiText.get()) label->text = EndingPanelScript::Seen() ? kText : "";
}

void EndingOffer::OnShow() {
  const GameManager* gm = GameManager::i();
  // Checked at each show; with no game manager or stage data the button is hidden.
  const bool last = gm && gm->stageData && gm->stageData->id == EndingPanelScript::LastStageId();
  if (auto* button = goButton.get()) button->SetActive(last);
}
