/*
 * Steps an engine by fixed frames, and gives each test a freshly built, seeded engine whose data
 * lies in the fixture's temp folder.
 */
#include "support/TestEngine.h"

#include <utility>

namespace testing_support {

namespace fs = std::filesystem;

void StepFrames(engine::Engine& engine, int n) {
  for (int i = 0; i < n; ++i) engine.Step(kFixedFrame);
}

void StepFor(engine::Engine& engine, float seconds) {
  // Multiplying the frame count avoids the drift of a running sum: 0.5 s takes 30 steps, 0.51 s
  // takes 31.
  for (long long n = 0; static_cast<double>(n) * kFixedFrame + 1e-6 < seconds; ++n) engine.Step(kFixedFrame);
}

EngineTest::EngineTest(fs::path assetDir, engine::Platform* platform)
    : assetDir_(std::move(assetDir)), platform_(platform) {}

void EngineTest::SetUp() {
  engine::EngineConfig config;
  config.assetDir = assetDir_.empty() ? data_.path() / "assets" : assetDir_;
  config.dataDir = data_.path() / "data";
  config.seeded = true;
  config.seed = 7;
  config.culture = "en-US";
  engine_ = std::make_unique<engine::Engine>(config, platform_);
  engine_->prefs().Load();
  engine_->scenes().Register("Empty", [](engine::Scene&) {});
  // scene() dereferences the active scene, so one is loaded before the test body runs.
  engine_->scenes().LoadSceneNow("Empty");
}

void EngineTest::Frames(int n) { StepFrames(*engine_, n); }

void EngineTest::Wait(float seconds) { StepFor(*engine_, seconds); }

}  // namespace testing_support
