#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "BackendTestSupport.h"
#include "engine/headless/HeadlessPlatform.h"

namespace {

using backend_test::Ink;
using backend_test::InkOf;
using engine::Color;
using engine::RectF;
using engine::TextStyle;

// Larger text: a label asks for a larger size and gets it where its lines still fit the box.
class GrowTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string problem = backend_test::LinkSystemFonts(dir_.path());
    ASSERT_TRUE(problem.empty()) << problem;
    platform_ = std::make_unique<engine::HeadlessPlatform>(dir_.path());
  }
  Ink Draw(const std::string& text, RectF box, float growPx) {
    engine::Canvas& canvas = platform_->BeginFrame();
    canvas.Clear(Color::Black());
    canvas.DrawText(text, box, TextStyle{30, Color::White(), engine::TextAlign::Center, false, growPx});
    platform_->EndFrame();
    std::optional<engine::Bitmap> frame = platform_->ReadFrame();
    EXPECT_TRUE(frame);
    return frame ? InkOf(*frame) : Ink{};
  }
  backend_test::TempDir dir_;
  std::unique_ptr<engine::HeadlessPlatform> platform_;
};

TEST_F(GrowTextTest, ARoomyBoxDrawsTheLargerSize) {
  const RectF box{100, 100, 500, 200};
  const Ink plain = Draw("Reduce motion", box, 0);
  const Ink grown = Draw("Reduce motion", box, 36);
  const int plainWidth = plain.right - plain.left, grownWidth = grown.right - grown.left;
  EXPECT_NEAR(static_cast<float>(grownWidth) / static_cast<float>(plainWidth), 1.2f, 0.06f)
      << "expected the text 1.2 times as wide, got " << plainWidth << " and " << grownWidth << " px";
}

TEST_F(GrowTextTest, ATightBoxKeepsTheTextInsideItAtTheLargestSizeThatFits) {
  for (const char* text : {"Reduce motion", "Sound effects and music"}) {
    // A box a little wider and taller than the text at its own size: the larger size would
    // wrap and overflow, half as much larger may fit.
    const Ink roomy = Draw(text, {0, 100, 720, 200}, 0);
    const float width = static_cast<float>(roomy.right - roomy.left) * 1.16f;
    const RectF box{100, 300, width, 44};
    const Ink plain = Draw(text, box, 0);
    const Ink grown = Draw(text, box, 36);
    EXPECT_GE(grown.top, static_cast<int>(box.y) - 1) << text << ": the grown text must stay in its box";
    EXPECT_LE(grown.bottom, static_cast<int>(box.y + box.h) + 1) << text;
    EXPECT_LE(grown.right - grown.left, static_cast<int>(box.w) + 1) << text;
    EXPECT_GT(grown.right - grown.left, plain.right - plain.left) << text << ": the half step still fits and is taken";
  }
}

TEST_F(GrowTextTest, ALineNeverBreaksToGrow) {
  // A button's caption: one line at its own size in a box tall enough for two. The larger size
  // would wrap; half as much larger still fits the line and is taken.
  const char* text = "START 1-1";
  const Ink roomy = Draw(text, {0, 100, 720, 200}, 0);
  const RectF box{100, 300, static_cast<float>(roomy.right - roomy.left) * 1.14f, 124};
  const Ink plain = Draw(text, box, 0);
  const Ink grown = Draw(text, box, 36);
  const int plainHeight = plain.bottom - plain.top, grownHeight = grown.bottom - grown.top;
  EXPECT_LT(grownHeight, plainHeight * 3 / 2)
      << "expected one line of about " << plainHeight << " px, got " << grownHeight << " px";
  EXPECT_GT(grown.right - grown.left, plain.right - plain.left) << "expected the half step taken";
}

TEST_F(GrowTextTest, ATextCutAtEverySizeKeepsItsOwnSize) {
  // Past what any box holds: cut, with an ellipsis, at the larger sizes as at its own.
  std::string text;
  while (text.size() < 100000) text += "cards and more cards ";
  const RectF box{100, 300, 500, 120};
  const Ink plain = Draw(text, box, 0);
  const Ink grown = Draw(text, box, 36);
  EXPECT_EQ(grown.count, plain.count) << "expected the text drawn as without the larger size";
  EXPECT_EQ(grown.bottom - grown.top, plain.bottom - plain.top);
  EXPECT_LE(grown.bottom, static_cast<int>(box.y + box.h)) << "expected the text inside its box";
}

}  // namespace
