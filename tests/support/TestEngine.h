#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace testing_support {

// A temporary folder removed at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& relative, const std::string& content) const;

 private:
  std::filesystem::path path_;
};

// An engine without a platform, stepping a fixed 1/60 s frame.
class EngineTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.f / 60.f;

  explicit EngineTest(std::filesystem::path assetDir = {});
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
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
