#include "support/GameFixture.h"

#include "GameApp.h"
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
  RegisterGameScenes(engine_->scenes());
}

void GameFixture::Boot(int stage) {
  StartEngine();
  BootGame(stage);
}

void GameFixture::Frames(int n) {
  for (int i = 0; i < n; ++i) engine_->Step(kFrame);
}

void GameFixture::Wait(float seconds) {
  const double start = engine_->time().time();
  while (engine_->time().time() - start + 1e-6 < seconds) engine_->Step(kFrame);
}

}  // namespace testing_support
