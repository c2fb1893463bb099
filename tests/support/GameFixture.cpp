#include "support/GameFixture.h"

#include "GameApp.h"
#include "engine/services/Services.h"
#include "play/GameManager.h"
#include "scenes/GameScenes.h"

namespace testing_support {

void GameFixture::SetUp() {}

void GameFixture::TearDown() {
  engine_.reset();
  platform_.reset();
}

void GameFixture::StartEngine() {
  if (engine_) return;
  platform_ = std::make_unique<engine::HeadlessPlatform>(VEYRIN_TEST_ASSET_DIR);
  engine::EngineConfig config;
  config.assetDir = VEYRIN_TEST_ASSET_DIR;
  config.dataDir = data_.path();
  config.seeded = true;
  config.seed = seed_;
  config.culture = "en-US";
  engine_ = std::make_unique<engine::Engine>(config, platform_.get());
  engine_->prefs().Load();
  if (!adsSettings_.empty()) {
    std::string why;
    auto settings = engine::ParseAdNetworkSettings(adsSettings_, &why);
    ASSERT_TRUE(settings) << why;
    engine::InstallAdNetwork(std::make_unique<engine::LocalAdNetwork>(*settings));
  }
  RegisterGameScenes(engine_->scenes());
}

void GameFixture::Boot(int stage) {
  StartEngine();
  BootGame(stage);
  // Start-up waits for advertising before the main scene deals the stage.
  for (int i = 0; i < 600; ++i) {
    engine_->Step(kFrame);
    // Looked up without the singleton, which would make a bare manager before the main scene.
    GameManager* gm = engine_->scenes().FindObjectOfType<GameManager>();
    if (gm && gm->stageData && gm->stageData->id == stage && !gm->cardList.empty()) return;
  }
  FAIL() << "stage " << stage << " was not dealt within 10 s of start-up";
}

void GameFixture::Frames(int n) {
  for (int i = 0; i < n; ++i) engine_->Step(kFrame);
}

void GameFixture::Wait(float seconds) {
  const double start = engine_->time().time();
  while (engine_->time().time() - start + 1e-6 < seconds) engine_->Step(kFrame);
}

}  // namespace testing_support
