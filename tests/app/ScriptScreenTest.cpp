/*
 * Changes the size and insets of a fake platform through script commands and checks both the JSON
 * answer and the layouts that a listener on a root object records. The commands reach the fake
 * platform through the two setters that Control() hands to the runner. Until a test calls it,
 * `screen` and `insets` are refused.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScriptRunner.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/Layout.h"
#include "support/FakePlatform.h"
#include "support/TestEngine.h"

namespace {

using json = nlohmann::ordered_json;

// The script's `screen` and `insets` over a screen the test controls, as the headless one is.
class ScriptScreenTest : public testing_support::EngineTest {
 protected:
  // The base is built before the members, so screen_ does not exist yet when its address is
  // passed: the base constructor may keep the pointer but must not use what it points to.
  ScriptScreenTest() : EngineTest({}, &screen_) {}
  void SetUp() override {
    EngineTest::SetUp();
    runner_ = std::make_unique<ScriptRunner>(*engine_, kFrame, out_);
    engine::SceneObject& root = scene().CreateObject("Root");
    // Records every layout notice, so a test can count the layouts as well as read the last one.
    engine::OnScreenChange(root, [this](const engine::ScreenFrame& frame) { laidOut_.push_back(frame); });
  }
  void TearDown() override {
    runner_.reset();
    EngineTest::TearDown();
  }
  void Control() {
    runner_->SetScreenControl({[this](engine::Vec2 size) { screen_.screen = size; },
                               [this](engine::Insets insets) { screen_.insets = insets; }});
  }
  json Run(const std::string& line) {
    bool stop = false, failed = false;
    json answer = runner_->Execute(line, stop, failed);
    EXPECT_FALSE(stop || failed) << line;
    return answer;
  }

  testing_support::FakePlatform screen_;
  std::ostringstream out_;
  std::unique_ptr<ScriptRunner> runner_;
  std::vector<engine::ScreenFrame> laidOut_;
};

TEST_F(ScriptScreenTest, ANewSizeOrNewInsetsAreLaidOutInTheFrameTheCommandRuns) {
  Control();
  Run("frames 1");
  // Layouts up to here belong to the set-up and the first frame, so the new one is counted from
  // this number.
  const std::size_t before = laidOut_.size();
  json answer = Run("screen 1280x720");
  ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
  // The height stays 1280 units, so a unit is 720/1280 of a pixel and the width is 1280 * 1280 /
  // 720, about 2276. Centred on the 720 wide design it starts at (720 - 2276) / 2 = -778.
  EXPECT_EQ(answer["visible"], json::parse("[-778.0, 0.0, 2276.0, 1280.0]")) << answer.dump();
  ASSERT_EQ(laidOut_.size(), before + 1) << "expected one layout for the new size";
  EXPECT_TRUE(laidOut_.back().landscape());

  Run("screen 1170x2532");
  answer = Run("insets 141 0 102 0");
  ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
  // Here the width stays 720, so the height is about 2532 * 720 / 1170 = 1558 units and starts
  // near -139. The top inset of 141 pixels takes about 87 units of it, which leaves -52.
  EXPECT_EQ(answer["safe"], json::parse("[0.0, -52.0, 720.0, 1408.0]")) << answer.dump();
  EXPECT_EQ(laidOut_.back().safe.y, -52) << "expected the layout told of the insets";
  const std::size_t settled = laidOut_.size();
  Run("frames 3");
  EXPECT_EQ(laidOut_.size(), settled) << "expected no layout while nothing changes";
}

TEST_F(ScriptScreenTest, ABadSizeOrInsetIsRefusedAndAScreenThatCannotChangeSaysSo) {
  for (const char* line : {"screen 1280x720", "insets 0 0 0 0"}) {
    const json answer = Run(line);
    EXPECT_FALSE(answer["ok"].get<bool>()) << "expected " << line << " refused without a screen to change";
  }
  Control();
  for (const char* line : {"screen", "screen 1280", "screen 0x720", "screen 1280x720.5", "screen 1280x-720",
                           "screen 99999x720", "screen 12x34x56", "insets", "insets 1 2 3", "insets 1 2 3 4 5",
                           "insets -1 0 0 0", "insets 0 0 0 1e9", "insets a b c d"}) {
    const json answer = Run(line);
    EXPECT_FALSE(answer["ok"].get<bool>()) << "expected \"" << line << "\" refused, got " << answer.dump();
    // Some refused lines begin with a good number, as 1280x720.5 does, so this shows that no part
    // of a bad line is applied.
    EXPECT_EQ(screen_.screen.x, 720) << line;
    EXPECT_EQ(screen_.insets.top, 0) << line;
  }
}

}  // namespace
