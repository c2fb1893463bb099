/*
 * Gives each test a temporary folder and an engine with a fixed seed, standing in an empty scene
 * and moved on by whole frames.
 */
#include "support/TestEngine.h"

#include <atomic>
#include <fstream>
#include <random>

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  // The random number keeps processes apart, the counter keeps the folders of one process apart.
  path_ = fs::temp_directory_path() / ("veyrin-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // With `ec` a failed removal is ignored; an exception leaving a destructor would end the test
  // program.
  fs::remove_all(path_, ec);
}

void TempDir::Write(const std::string& relative, const std::string& content) const {
  fs::path file = path_ / relative;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

EngineTest::EngineTest(fs::path assetDir) : assetDir_(std::move(assetDir)) {}

void EngineTest::SetUp() {
  engine::EngineConfig config;
  // Without an asset folder the engine is pointed inside the temporary one, where `Write` can
  // plant files under "assets/".
  config.assetDir = assetDir_.empty() ? data_.path() / "assets" : assetDir_;
  config.dataDir = data_.path() / "data";
  config.seeded = true;
  config.seed = 7;
  config.culture = "en-US";
  engine_ = std::make_unique<engine::Engine>(config);
  engine_->prefs().Load();
  engine_->scenes().Register("Empty", [](engine::Scene&) {});
  engine_->scenes().LoadSceneNow("Empty");
}

void EngineTest::Frames(int n) {
  for (int i = 0; i < n; ++i) engine_->Step(kFrame);
}

void EngineTest::Wait(float seconds) {
  // Frames' own time: it passes also while the game is held (an ad's countdown is waited out).
  for (long long n = 0; static_cast<double>(n) * kFrame + 1e-6 < seconds; ++n) engine_->Step(kFrame);
}

}  // namespace testing_support
