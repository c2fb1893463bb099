#include "StageShortcut.h"

#include <stdexcept>
#include <string>

#include "data/BaseTable.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/Widgets.h"
#include "frame/MainSceneScript.h"
#include "play/GameManager.h"

namespace {

// "stages 1-15" for a run of ids, "stages 1-3, 7, 9-12" for gaps.
std::string StageList() {
  std::string list;
  const auto& stages = BaseTable::Stage::GetDictionary();
  for (auto it = stages.begin(); it != stages.end();) {
    const std::int32_t first = it->first;
    std::int32_t last = first;
    for (++it; it != stages.end() && it->first == last + 1; ++it) last = it->first;
    if (!list.empty()) list += ", ";
    list += std::to_string(first);
    if (last != first) list += "-" + std::to_string(last);
  }
  return list.empty() ? "none" : list;
}

}  // namespace

void TitleShortcut::OnStart() {
  engine::SceneObject* start = engine::Scenes().FindPath("Canvas/Start");
  engine::Button* button = start ? start->GetComponent<engine::Button>() : nullptr;
  if (!button) throw std::runtime_error("the title has no start control at Canvas/Start");
  button->Click();
}

void StageShortcut::OnStart() {
  if (!BaseTable::Stage::GetDictionary().count(stageId)) {
    // The game's own message first, as the stage lookup words it, then one a player can act on.
    throw std::runtime_error("스테이지 데이터를 찾을 수 없습니다. => " + std::to_string(stageId) +
                             "\nthere is no stage " + std::to_string(stageId) + "; the stages are " + StageList());
  }
  if (MainSceneScript* hub = MainSceneScript::i()) hub->EnablePanel("Ingame");
  // A first run has just dealt stage 1; its pending face-down call must not reach this board.
  GameManager::i()->CancelInvokes();
  GameManager::i()->SetStageData(stageId);
  GameManager::i()->GameInit();
}
