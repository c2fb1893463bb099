#include "simplayer/GameSession.h"

#include <stdexcept>
#include <string>

#include "GameApp.h"
#include "data/BaseTable.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/services/Services.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/LocalServices.h"
#include "frame/MainSceneScript.h"
#include "play/GameManager.h"
#include "scenes/GameScenes.h"
#include "screens/GameClearPanelScript.h"
#include "screens/GameOverPanelScript.h"
#include "screens/IngamePanelScript.h"
#include "simplayer/BoardPlayer.h"

namespace simplayer {

GameSession::GameSession(const std::filesystem::path& assetDir, const std::filesystem::path& dataDir,
                         std::uint64_t seed, float frameSeconds)
    : frame_(frameSeconds) {
  engine::UseLocalServices({.picturesFolder = dataDir / "Pictures"});
  platform_ = std::make_unique<engine::HeadlessPlatform>(assetDir);
  engine::EngineConfig config;
  config.assetDir = assetDir;
  config.dataDir = dataDir;
  config.seeded = true;
  config.seed = seed;
  config.culture = "en-US";
  config.productName = "Veyrin";
  engine_ = std::make_unique<engine::Engine>(config, platform_.get());
  engine_->prefs().Load();
  // No ad is ever filled: the end panels' retry goes straight to the next deal.
  engine::AdNetworkSettings ads;
  ads.fill = 0;
  ads.consentPrompt = engine::ConsentPromptMode::Never;
  engine::InstallAdNetwork(std::make_unique<engine::LocalAdNetwork>(ads));
  RegisterGameScenes(engine_->scenes());
  // The game keeps its tables for the whole process; a session before this one may have
  // played another table.
  BaseTable::LoadAll(true);
}

GameSession::~GameSession() {
  engine_.reset();
  platform_.reset();
}

void GameSession::Deal(int stageId) {
  BootGame(stageId);
  for (double waited = 0; waited < 30; waited += frame_) {
    engine_->Step(frame_);
    // Looked up without the singleton, which would make a bare manager before the main scene.
    GameManager* gm = engine_->scenes().FindObjectOfType<GameManager>();
    if (gm && gm->stageData && gm->stageData->id == stageId && !gm->cardList.empty()) return;
  }
  throw std::runtime_error("stage " + std::to_string(stageId) + " was not dealt within 30 s of start-up");
}

PlayResult GameSession::Play(const PlayerModel& model, Dice& dice) {
  BoardPlayer player(*engine_, frame_, model, dice);
  return player.Play();
}

void GameSession::Retry() {
  MainSceneScript* hub = MainSceneScript::i();
  IngamePanelScript* ingame = hub ? hub->ingamePanelScript.get() : nullptr;
  if (!ingame) throw std::runtime_error("the stage's panel is gone: cannot retry");
  // The clear panel comes up a moment after the last pair, the game-over panel at once.
  for (double waited = 0; waited < 10; waited += frame_) {
    if (GameOverPanelScript* over = ingame->gameOverPanelScript.get(); over && over->object().activeSelf()) {
      over->DoOnClickRetry();
      return;
    }
    if (GameClearPanelScript* clear = ingame->gameClearPanelScript.get(); clear && clear->object().activeSelf()) {
      clear->DoOnClickRetry();
      return;
    }
    engine_->Step(frame_);
  }
  throw std::runtime_error("no end panel came up within 10 s of the stage's end");
}

}  // namespace simplayer
