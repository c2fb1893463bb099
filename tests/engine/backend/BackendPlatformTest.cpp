#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BackendTestSupport.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/sdl/SdlWindowPlatform.h"

namespace {

using backend_test::PixelNear;
using backend_test::TempDir;
using engine::InputEvent;
using engine::InputKind;

class HeadlessPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string problem = backend_test::LinkSystemFonts(dir_.path());
    ASSERT_TRUE(problem.empty()) << problem;
  }
  TempDir dir_;
};

TEST_F(HeadlessPlatformTest, PushedEventsComeBackOnceInOrder) {
  engine::HeadlessPlatform platform(dir_.path());
  platform.Push({InputKind::PointerDown, {10, 20}});
  platform.Push({InputKind::PointerMove, {30, 40}});
  platform.Push({InputKind::PointerUp, {50, 60}});
  platform.Push({InputKind::BackKey, {}});
  std::vector<InputEvent> events = platform.PollEvents();
  ASSERT_EQ(events.size(), 4u) << "expected 4 events, got " << events.size();
  const InputKind kinds[] = {InputKind::PointerDown, InputKind::PointerMove, InputKind::PointerUp, InputKind::BackKey};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(events[i].kind, kinds[i]) << "event " << i;
  EXPECT_EQ(events[1].position.x, 30);
  EXPECT_EQ(events[1].position.y, 40);
  EXPECT_TRUE(platform.PollEvents().empty()) << "expected the events to be consumed";
}

TEST_F(HeadlessPlatformTest, RecordsUrlsInsteadOfOpeningThem) {
  engine::HeadlessPlatform platform(dir_.path());
  EXPECT_TRUE(platform.OpenUrl("https://example.org/help"));
  ASSERT_EQ(platform.openedUrls().size(), 1u);
  EXPECT_EQ(platform.openedUrls()[0], "https://example.org/help");
}

TEST_F(HeadlessPlatformTest, ScreenSizeIsTheDesignSizeUnlessConfigured) {
  engine::HeadlessPlatform standard(dir_.path());
  EXPECT_EQ(standard.screenSize().x, 720);
  EXPECT_EQ(standard.screenSize().y, 1280);
  engine::HeadlessPlatform phone(dir_.path(), {1080, 2400});
  EXPECT_EQ(phone.screenSize().x, 1080);
  EXPECT_EQ(phone.screenSize().y, 2400);
  phone.SetScreenSize({2048, 1536});
  EXPECT_EQ(phone.screenSize().x, 2048);
  EXPECT_FALSE(phone.drawsEveryFrame());
}

TEST_F(HeadlessPlatformTest, FrameIsAtDesignResolutionWhateverTheScreenSize) {
  engine::HeadlessPlatform platform(dir_.path(), {1080, 2400});
  platform.BeginFrame().Clear(engine::Color::White());
  platform.EndFrame();
  std::optional<engine::Bitmap> frame = platform.ReadFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->width, 720);
  EXPECT_EQ(frame->height, 1280);
  EXPECT_TRUE(PixelNear(*frame, 719, 1279, {255, 255, 255, 255}));
}

TEST_F(HeadlessPlatformTest, FrameWrittenAsPngDecodesToTheSamePixels) {
  engine::HeadlessPlatform platform(dir_.path());
  engine::Canvas& canvas = platform.BeginFrame();
  canvas.Clear({0, 0.5f, 1, 1});
  canvas.FillRect({10, 10, 100, 100}, {1, 0, 0, 1});
  canvas.DrawText("Shot", {0, 600, 720, 100}, {48, engine::Color::White()});
  platform.EndFrame();
  std::optional<engine::Bitmap> frame = platform.ReadFrame();
  ASSERT_TRUE(frame);
  auto file = dir_.path() / "shots" / "frame.png";
  std::string error;
  ASSERT_TRUE(platform.codec().WritePng(*frame, file, &error)) << error;
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::optional<engine::Bitmap> decoded = platform.codec().Decode(bytes, &error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_TRUE(decoded->pixels == frame->pixels) << "expected the decoded screenshot to equal the frame";
}

// The window backend on SDL's dummy video driver: a real window object and renderer, no display.
class SdlWindowPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string problem = backend_test::LinkSystemFonts(dir_.path());
    ASSERT_TRUE(problem.empty()) << problem;
    engine::SdlWindowConfig config;
    config.title = "Veyrin test";
    config.assetDir = dir_.path();
    config.videoDriver = "dummy";
    config.audioDriver = "dummy";
    try {
      platform_ = std::make_unique<engine::SdlWindowPlatform>(config);
    } catch (const std::runtime_error& e) {
      GTEST_SKIP() << "SDL's dummy video driver is unavailable: " << e.what();
    }
  }
  TempDir dir_;
  std::unique_ptr<engine::SdlWindowPlatform> platform_;
};

TEST_F(SdlWindowPlatformTest, ReadFrameGivesTheDesignFrameNotTheWindow) {
  engine::Canvas& canvas = platform_->BeginFrame();
  canvas.Clear(engine::Color::Black());
  canvas.FillRect({700, 1260, 20, 20}, {0, 1, 0, 1});
  canvas.PushClip({0, 0, 100, 100});
  canvas.FillRect({0, 0, 720, 1280}, {1, 0, 0, 1});
  canvas.PopClip();
  platform_->EndFrame();
  std::optional<engine::Bitmap> frame = platform_->ReadFrame();
  ASSERT_TRUE(frame) << "expected a frame, got none";
  ASSERT_EQ(frame->width, 720);
  ASSERT_EQ(frame->height, 1280);
  EXPECT_TRUE(PixelNear(*frame, 719, 1279, {0, 255, 0, 255}));
  EXPECT_TRUE(PixelNear(*frame, 99, 99, {255, 0, 0, 255}));
  EXPECT_TRUE(PixelNear(*frame, 100, 100, {0, 0, 0, 255})) << "the clip holds on a render target";
}

TEST_F(SdlWindowPlatformTest, ReadingInsideAFrameKeepsItsClip) {
  engine::Canvas& canvas = platform_->BeginFrame();
  canvas.Clear(engine::Color::Black());
  canvas.PushClip({0, 0, 50, 50});
  ASSERT_TRUE(platform_->ReadFrame());
  canvas.FillRect({0, 0, 720, 1280}, engine::Color::White());
  canvas.PopClip();
  platform_->EndFrame();
  std::optional<engine::Bitmap> frame = platform_->ReadFrame();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(PixelNear(*frame, 49, 49, {255, 255, 255, 255}));
  EXPECT_TRUE(PixelNear(*frame, 60, 60, {0, 0, 0, 255}));
}

TEST_F(SdlWindowPlatformTest, WindowKeepsThePortraitRatio) {
  engine::Vec2 size = platform_->screenSize();
  ASSERT_GT(size.x, 0);
  ASSERT_GT(size.y, 0);
  EXPECT_NEAR(size.x / size.y, 450.f / 800.f, 0.01f) << "expected a 450:800 window, got " << size.x << "x" << size.y;
  EXPECT_TRUE(platform_->drawsEveryFrame());
}

TEST_F(SdlWindowPlatformTest, RunStepsUntilTheStepDeclines) {
  std::vector<float> seconds;
  platform_->Run(
      [&](float s) {
        seconds.push_back(s);
        return seconds.size() < 5;
      },
      0);
  ASSERT_EQ(seconds.size(), 5u) << "expected 5 steps, got " << seconds.size();
  EXPECT_EQ(seconds[0], 0.f) << "expected no elapsed time on the first step";
  for (size_t i = 1; i < seconds.size(); ++i)
    EXPECT_GE(seconds[i], 0.f) << "expected non-negative elapsed time at step " << i << ", got " << seconds[i];
}

TEST_F(SdlWindowPlatformTest, NoInputWithoutDevices) {
  for (const InputEvent& e : platform_->PollEvents())
    EXPECT_TRUE(e.kind != InputKind::PointerDown && e.kind != InputKind::Quit)
        << "expected no pointer or quit event, got kind " << static_cast<int>(e.kind);
}

TEST_F(SdlWindowPlatformTest, PumpingSoundWithoutVoicesIsSilentAndSafe) {
  engine::AudioMixer mixer;
  for (int frame = 0; frame < 10; ++frame) platform_->PumpAudio(mixer, 735);
  platform_->PumpAudio(mixer, 44100);
  EXPECT_EQ(mixer.voiceCount(), 0);
}

}  // namespace
