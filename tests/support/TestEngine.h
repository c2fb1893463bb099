#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "support/TempDir.h"

namespace testing_support {

// The frame every test steps by, so that timing never depends on the machine.
inline constexpr float kFixedFrame = 1.f / 60.f;

void StepFrames(engine::Engine& engine, int n);
// Whole fixed frames until `seconds` have passed, whether or not the game is held (its own time
// passes also then: an ad's countdown is waited out).
void StepFor(engine::Engine& engine, float seconds);

// An engine with an empty scene, stepping a fixed 1/60 s frame; without a platform unless the
// derived fixture hands it one (a member of its own, which must outlive the engine: TearDown
// ends the engine first).
class EngineTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = kFixedFrame;

  explicit EngineTest(std::filesystem::path assetDir = {}, engine::Platform* platform = nullptr);
  void SetUp() override;
  // The engine goes first, while the derived fixture's members that components may still
  // touch in their destruction steps are alive.
  void TearDown() override { engine_.reset(); }

  void Frames(int n);
  // Whole frames of 1/60 s until `seconds` have passed, whether or not the game is held.
  void Wait(float seconds);
  engine::Scene& scene() { return *engine_->scenes().activeScene(); }
  engine::SceneManager& scenes() { return engine_->scenes(); }

  TempDir data_;
  std::filesystem::path assetDir_;
  engine::Platform* platform_ = nullptr;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
