#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/headless/HeadlessPlatform.h"
#include "support/TestEngine.h"

namespace testing_support {

// The game on the headless backend with the built assets, a fresh data folder and a fixed
// 1/60 s frame. `Boot` deals a stage as `--stage N` would.
class GameFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = kFixedFrame;

  void SetUp() override;
  void TearDown() override;
  // Starts the engine (without booting), e.g. after preferences were written.
  void StartEngine();
  // Starts the engine over this stored progress text; "" stores none, as on a first run.
  void StartWithProgress(const std::string& userData);
  // Starts the engine over progress in which the stages `cleared` are cleared; none stores no
  // progress at all.
  void WriteProgress(const std::vector<int>& cleared);
  // The same with stages 1 to `last` cleared.
  void ClearedUpTo(int last);
  void Boot(int stage);
  // Starts the game as a player does: through the start-up scene to the title, a tap on it,
  // and on to the main scene (stage 1 on a first run, the lobby after).
  void BootThroughTitle();
  // Steps until the scene named `name` is loaded; fails the test after 10 s.
  void WaitForScene(const std::string& name);
  void Frames(int n);
  // Whole fixed frames, also while the game is held.
  void Wait(float seconds);
  // Taps the close button of the full-screen ad on screen, as a player would, and runs the
  // frame after it, in which the game goes on (and a reward earned meanwhile is paid).
  void CloseFullScreenAd();

  TempDir data_;
  // The asset folder the engine starts over; empty for the built one.
  std::filesystem::path assetDir_;
  std::unique_ptr<engine::HeadlessPlatform> platform_;
  std::unique_ptr<engine::Engine> engine_;
  std::uint64_t seed_ = 11;
  // Settings of the local ad network in the command line's form; empty keeps the defaults.
  std::string adsSettings_;
};

}  // namespace testing_support
