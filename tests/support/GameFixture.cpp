/*
 * Brings the game up on a headless platform and drives it frame by frame for tests. Each way of
 * starting goes through StartEngine, which builds the platform, the configuration and the engine
 * once; progress is then written to the preferences before a boot reads it. The waiting helpers
 * step fixed frames until a condition holds or a limit of 600 frames fails the test, and taps are
 * injected as pointer events at a control's centre.
 */
#include "support/GameFixture.h"

#include "GameApp.h"
#include "engine/core/Scene.h"
#include "engine/core/services/Services.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/services/AdViews.h"
#include "play/GameManager.h"
#include "scenes/GameScenes.h"
#include "support/Progress.h"

namespace testing_support {

void GameFixture::SetUp() {}

void GameFixture::TearDown() {
  // The engine was given a raw pointer to the platform, so it has to go first.
  engine_.reset();
  platform_.reset();
}

void GameFixture::StartEngine() {
  // Later calls keep the running engine, which lets a test store progress and then boot. The seed,
  // asset folder and ad settings therefore count only if set before the first call.
  if (engine_) return;
  const std::filesystem::path assets = assetDir_.empty() ? std::filesystem::path(VEYRIN_TEST_ASSET_DIR) : assetDir_;
  platform_ = std::make_unique<engine::HeadlessPlatform>(assets);
  engine::EngineConfig config;
  config.assetDir = assets;
  config.dataDir = data_.path();
  config.seeded = true;
  config.seed = seed_;
  config.culture = "en-US";
  config.productName = "Veyrin";  // as the game names itself, so its album is the same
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

void GameFixture::StartWithProgress(const std::string& userData) {
  StartEngine();
  // Written after StartEngine has loaded the preferences, so loading cannot replace it.
  if (!userData.empty()) engine_->prefs().SetString("user-data", userData);
}

void GameFixture::WriteProgress(const std::vector<int>& cleared) {
  StartWithProgress(cleared.empty() ? std::string() : ProgressClearing(cleared));
}

void GameFixture::ClearedUpTo(int last) { StartWithProgress(ProgressClearedUpTo(last)); }

void GameFixture::Boot(int stage) {
  StartEngine();
  // Boots straight to a stage, then steps up to 600 frames of 1/60 s, which is 10 s of game time.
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

void GameFixture::WaitForScene(const std::string& name) {
  for (int i = 0; i < 600; ++i) {
    engine::Scene* scene = engine_->scenes().activeScene();
    // Testing before stepping means a scene that is already active costs no frame.
    if (scene && scene->name() == name) return;
    engine_->Step(kFrame);
  }
  FAIL() << "the scene \"" << name << "\" was not loaded within 10 s";
}

void GameFixture::BootThroughTitle() {
  StartEngine();
  BootGame(std::nullopt);
  WaitForScene("TitleScene");
  // One frame runs in the title scene before its start control is looked up and measured.
  Frames(1);
  engine::SceneObject* start = engine_->scenes().FindPath("Canvas/Start");
  ASSERT_NE(start, nullptr) << "the title has no start control";
  const engine::Vec2 at = start->WorldRect().Center();
  engine_->ui().Inject({engine::InputKind::PointerDown, at});
  engine_->ui().Inject({engine::InputKind::PointerUp, at});
  WaitForScene("MainScene");
  Frames(2);
}

void GameFixture::CloseFullScreenAd() {
  engine::SceneObject* close = nullptr;
  // The rewarded ad is tried first; the interstitial is looked up only if that finds nothing.
  for (const char* root : {engine::adviews::kRewardedName, engine::adviews::kInterstitialName})
    if (!close) close = engine_->scenes().FindPath(std::string(root) + "/Card/Close");
  ASSERT_NE(close, nullptr) << "expected a full-screen ad on screen, got none";
  const engine::Vec2 at = close->WorldRect().Center();
  engine_->ui().Inject({engine::InputKind::PointerDown, at});
  engine_->ui().Inject({engine::InputKind::PointerUp, at});
  Frames(2);
  // The close must also have lifted the suspension, or later steps would meet a held game.
  ASSERT_FALSE(engine_->application().suspended()) << "expected the game to go on once the ad closed";
}

void GameFixture::Frames(int n) { StepFrames(*engine_, n); }

void GameFixture::Wait(float seconds) { StepFor(*engine_, seconds); }

}  // namespace testing_support
