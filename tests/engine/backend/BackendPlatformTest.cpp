/*
 * Checks the two platform backends, the headless one and the SDL window one, against the same
 * drawing and input rules. Pictures are drawn between BeginFrame and EndFrame and then read back,
 * as the design frame with ReadFrame or as the window's own pixels with ReadWindowPixels, and
 * compared by pixel or byte. Input and window changes are pushed in and must come out of
 * PollEvents, which also empties the queue, so several tests poll once first to start from a known
 * state. The window tests use SDL's dummy driver and skip themselves where it can't start.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BackendTestSupport.h"
#include "engine/core/DrawList.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/sdl/SdlWindowPlatform.h"
#include "support/LogCapture.h"

namespace {

using backend_test::PixelNear;
using backend_test::TempDir;
using engine::InputEvent;
using engine::InputKind;

// Gives each test a directory of its own to serve as the asset directory, with the system's fonts
// linked in before a platform is built on it.
class HeadlessPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string problem = backend_test::LinkSystemFonts(dir_.path());
    // A fatal failure in SetUp keeps the test body from running, so no test draws text without
    // fonts.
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
  // Fatal, because the loop below indexes four events.
  ASSERT_EQ(events.size(), 4u) << "expected 4 events, got " << events.size();
  const InputKind kinds[] = {InputKind::PointerDown, InputKind::PointerMove, InputKind::PointerUp, InputKind::BackKey};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(events[i].kind, kinds[i]) << "event " << i;
  EXPECT_EQ(events[1].position.x, 30);
  EXPECT_EQ(events[1].position.y, 40);
  // A second poll with nothing pushed in between must find the queue empty.
  EXPECT_TRUE(platform.PollEvents().empty()) << "expected the events to be consumed";
}

TEST_F(HeadlessPlatformTest, RecordsUrlsInsteadOfOpeningThem) {
  engine::HeadlessPlatform platform(dir_.path());
  // Reports success although nothing is opened, so callers behave as they would after a real
  // opening.
  EXPECT_TRUE(platform.OpenUrl("https://example.org/help"));
  ASSERT_EQ(platform.openedUrls().size(), 1u);
  EXPECT_EQ(platform.openedUrls()[0], "https://example.org/help");
}

TEST_F(HeadlessPlatformTest, ScreenSizeIsTheDesignSizeUnlessConfigured) {
  engine::HeadlessPlatform standard(dir_.path());
  EXPECT_EQ(standard.screenSize().x, 720);
  EXPECT_EQ(standard.screenSize().y, 1280);
  // The second argument replaces the default screen; SetScreenSize below changes it again on the
  // living platform.
  engine::HeadlessPlatform phone(dir_.path(), {1080, 2400});
  EXPECT_EQ(phone.screenSize().x, 1080);
  EXPECT_EQ(phone.screenSize().y, 2400);
  phone.SetScreenSize({2048, 1536});
  EXPECT_EQ(phone.screenSize().x, 2048);
  EXPECT_FALSE(phone.drawsEveryFrame());
}

// A screen of another ratio shows more of design space around the design, at design scale.
struct ViewCase {
  // Names the row in failure messages.
  const char* name;
  engine::Vec2 screen;
  int width, height;     // of the frame
  int designX, designY;  // where the design's top left lands in it
};

// The frame keeps design scale and grows on the side where the screen has room. For 1080x2400 the
// scale is 1080 / 720 = 1.5, so 2400 / 1.5 = 1600 rows show, 320 more than the design, 160 of them
// above it. For 1536x2048 it is 2048 / 1280 = 1.6, giving 960 columns and 120 on each side.
TEST_F(HeadlessPlatformTest, FrameShowsThePartOfDesignSpaceTheScreenShows) {
  const ViewCase cases[] = {
      {"design ratio", {1080, 1920}, 720, 1280, 0, 0},
      {"taller phone", {1080, 2400}, 720, 1600, 0, 160},
      {"tablet", {1536, 2048}, 960, 1280, 120, 0},
  };
  // One platform serves all the rows, so the frame must also follow a size changed between frames.
  engine::HeadlessPlatform platform(dir_.path());
  for (const ViewCase& c : cases) {
    platform.SetScreenSize(c.screen);
    engine::Canvas& canvas = platform.BeginFrame();
    canvas.Clear(engine::Color::Black());
    // The design's own frame in white, and red squares just left of it and just above it.
    canvas.FillRect({0, 0, engine::kDesignWidth, engine::kDesignHeight}, engine::Color::White());
    // Both red squares have negative coordinates: they show only if drawing isn't cut off at the
    // design's edges. In the design ratio neither is visible.
    canvas.FillRect({-20, 600, 10, 10}, {1, 0, 0, 1});
    canvas.FillRect({300, -20, 10, 10}, {1, 0, 0, 1});
    platform.EndFrame();
    std::optional<engine::Bitmap> frame = platform.ReadFrame();
    ASSERT_TRUE(frame) << c.name;
    EXPECT_EQ(frame->width, c.width) << c.name;
    EXPECT_EQ(frame->height, c.height) << c.name;
    EXPECT_TRUE(PixelNear(*frame, c.designX, c.designY, {255, 255, 255, 255})) << c.name;
    // The design's last pixel, at 719 and 1279 from its top left, proves its size as well as its
    // place.
    EXPECT_TRUE(PixelNear(*frame, c.designX + 719, c.designY + 1279, {255, 255, 255, 255})) << c.name;
    // Without a margin on this side there is nothing to sample; the design ratio skips both
    // blocks.
    if (c.designX > 0) {
      EXPECT_TRUE(PixelNear(*frame, c.designX - 1, c.designY + 640, {0, 0, 0, 255})) << c.name << ": beside the design";
      // 15 left of the design and 605 down falls in the middle of the red square, which spans -20
      // to -10 and 600 to 610.
      EXPECT_TRUE(PixelNear(*frame, c.designX - 15, c.designY + 605, {255, 0, 0, 255})) << c.name;
    }
    if (c.designY > 0) {
      EXPECT_TRUE(PixelNear(*frame, c.designX + 360, c.designY - 1, {0, 0, 0, 255})) << c.name << ": above the design";
      // The same for the square above: 305 lies within 300 to 310, and -15 within -20 to -10.
      EXPECT_TRUE(PixelNear(*frame, c.designX + 305, c.designY - 15, {255, 0, 0, 255})) << c.name;
    }
  }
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
  // The test doesn't create the "shots" folder, so WritePng has to succeed without it being there
  // beforehand.
  auto file = dir_.path() / "shots" / "frame.png";
  std::string error;
  ASSERT_TRUE(platform.codec().WritePng(*frame, file, &error)) << error;
  std::ifstream in(file, std::ios::binary);
  // Read in binary and byte by byte through stream buffer iterators, which skip no whitespace as
  // formatted reading would.
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::optional<engine::Bitmap> decoded = platform.codec().Decode(bytes, &error);
  ASSERT_TRUE(decoded) << error;
  // PNG is lossless, so every byte must match, not merely come near.
  EXPECT_TRUE(decoded->pixels == frame->pixels) << "expected the decoded screenshot to equal the frame";
}

// The window backend on SDL's dummy video driver: a real window object and renderer, no display.
class SdlWindowPlatformTest : public ::testing::Test {
 protected:
  // Skipping here also skips the test body, so the tests on this fixture may use platform_ without
  // checking it for null.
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
  // Declared before platform_ and therefore destroyed after it: the asset directory outlives the
  // platform that was given it.
  TempDir dir_;
  std::unique_ptr<engine::SdlWindowPlatform> platform_;
};

// The dummy driver has no accelerated renderer: the attempt fails as a broken OpenGL would.
TEST(SdlWindowRenderer, AFailedAcceleratedRendererFallsBackToSoftwareWithOneWarning) {
  TempDir dir;
  std::string problem = backend_test::LinkSystemFonts(dir.path());
  ASSERT_TRUE(problem.empty()) << problem;
  // One way of asking for a renderer, and how many warnings about it the log must hold afterwards.
  struct Case {
    const char* name;
    engine::SdlWindowConfig::Renderer renderer;
    std::size_t warnings;
  };
  using Renderer = engine::SdlWindowConfig::Renderer;
  // The first two rows try an accelerated renderer and must warn once about losing it. The last
  // one gets what it asked for, so a warning there would be noise.
  const Case cases[] = {{"accelerated first", Renderer::Auto, 1},
                        {"OpenGL asked for", Renderer::OpenGl, 1},
                        {"software asked for", Renderer::Software, 0}};
  for (const Case& c : cases) {
    engine::SdlWindowConfig config;
    config.assetDir = dir.path();
    config.videoDriver = "dummy";
    config.audio = false;
    config.renderer = c.renderer;
    // Made anew in each round and before the platform, so it catches the constructor's warnings
    // and none from the round before.
    testing_support::LogCapture log;
    std::unique_ptr<engine::SdlWindowPlatform> platform;
    try {
      platform = std::make_unique<engine::SdlWindowPlatform>(config);
    } catch (const std::runtime_error& e) {
      GTEST_SKIP() << "SDL's dummy video driver is unavailable: " << e.what();
    }
    EXPECT_EQ(platform->rendererName(), "software") << c.name;
    // The reason is expected even when software was chosen on purpose, where no warning is given.
    EXPECT_FALSE(platform->rendererReason().empty()) << c.name << ": expected the reason for software named";
    // Counts just the warnings that mention the renderer; others, say about the driver, don't
    // disturb the result.
    std::size_t rendererWarnings = 0;
    for (const std::string& w : log.warnings())
      if (w.find("renderer") != std::string::npos) ++rendererWarnings;
    EXPECT_EQ(rendererWarnings, c.warnings)
        << c.name << ": expected " << c.warnings << " warning(s), got " << rendererWarnings;
    // A full frame is drawn and read to show that the fallback renderer works and isn't merely
    // named.
    platform->BeginFrame().Clear(engine::Color::White());
    platform->EndFrame();
    std::optional<engine::Bitmap> frame = platform->ReadFrame();
    ASSERT_TRUE(frame) << c.name << ": expected a frame from the software renderer";
    EXPECT_TRUE(PixelNear(*frame, 360, 640, {255, 255, 255, 255})) << c.name;
  }
}

// The rows guard against matching too loosely. "LLVM" occurs in the llvmpipe name, which is
// software, and in the Radeon one, which is not; "Mesa" likewise appears on both sides. An empty
// name counts as not software.
TEST(SdlWindowRenderer, OpenGlThatDrawsInSoftwareIsKnownByItsRendererName) {
  struct Case {
    const char* glRenderer;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa DRI swrast", true},
      {"Software Rasterizer", true},
      {"Google SwiftShader", true},
      {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", true},
      {"D3D12 (Microsoft Basic Render Driver)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"virgl (Mesa)", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::IsSoftwareGlRenderer(c.glRenderer), c.software)
        << "expected \"" << c.glRenderer << "\" " << (c.software ? "" : "not ") << "to be known as software";
}

// The frame has to be 720x1280 whatever the window measures, so screenshots don't depend on the
// window's size.
TEST_F(SdlWindowPlatformTest, ReadFrameGivesTheDesignFrameNotTheWindow) {
  engine::Canvas& canvas = platform_->BeginFrame();
  canvas.Clear(engine::Color::Black());
  // Covers 700 to 719 across and 1260 to 1279 down, so its last pixel is the frame's corner.
  canvas.FillRect({700, 1260, 20, 20}, {0, 1, 0, 1});
  canvas.PushClip({0, 0, 100, 100});
  // Asks for the whole design, but the clip leaves just 0 to 99 each way: pixel 99,99 turns red
  // and 100,100 stays black.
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

// ReadFrame is called between PushClip and the fill. If reading dropped the clip and didn't
// restore it, the white fill would cover 60,60 too.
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
  // Both sides are checked first because the ratio below divides by the height.
  ASSERT_GT(size.x, 0);
  ASSERT_GT(size.y, 0);
  EXPECT_NEAR(size.x / size.y, 450.f / 800.f, 0.01f) << "expected a 450:800 window, got " << size.x << "x" << size.y;
  EXPECT_TRUE(platform_->drawsEveryFrame());
}

// Run calls the step until it returns false, and the call that declines has already been recorded:
// the fifth call sees size 5, returns false, and five entries remain.
TEST_F(SdlWindowPlatformTest, RunStepsUntilTheStepDeclines) {
  std::vector<float> seconds;
  platform_->Run(
      [&](float s) {
        seconds.push_back(s);
        return seconds.size() < 5;
      },
      0);
  ASSERT_EQ(seconds.size(), 5u) << "expected 5 steps, got " << seconds.size();
  // The first step has no earlier one to measure from, so it must be given zero.
  EXPECT_EQ(seconds[0], 0.f) << "expected no elapsed time on the first step";
  for (size_t i = 1; i < seconds.size(); ++i)
    EXPECT_GE(seconds[i], 0.f) << "expected non-negative elapsed time at step " << i << ", got " << seconds[i];
}

// Focus and visibility events may come from opening the window, so the queue isn't required to be
// empty; just a pointer press and a quit are ruled out.
TEST_F(SdlWindowPlatformTest, NoInputWithoutDevices) {
  for (const InputEvent& e : platform_->PollEvents())
    EXPECT_TRUE(e.kind != InputKind::PointerDown && e.kind != InputKind::Quit)
        << "expected no pointer or quit event, got kind " << static_cast<int>(e.kind);
}

// The last call asks for 44100 at once, sixty times the 735 of the calls before it, so small
// steady requests and one large one are both covered.
TEST_F(SdlWindowPlatformTest, PumpingSoundWithoutVoicesIsSilentAndSafe) {
  engine::AudioMixer mixer;
  for (int frame = 0; frame < 10; ++frame) platform_->PumpAudio(mixer, 735);
  platform_->PumpAudio(mixer, 44100);
  EXPECT_EQ(mixer.voiceCount(), 0);
}

}  // namespace

namespace {

// Drops the positions so that whole sequences can be compared with one ==.
std::vector<InputKind> Kinds(const std::vector<InputEvent>& events) {
  std::vector<InputKind> kinds;
  for (const InputEvent& e : events) kinds.push_back(e.kind);
  return kinds;
}

// Turns kinds into readable failure text. The table is indexed by the enum's number, so its order
// must follow InputKind's declaration and a new kind needs its name added at the matching place.
std::string Names(const std::vector<InputKind>& kinds) {
  static const char* const names[] = {"PointerDown", "PointerMove", "PointerUp", "BackKey", "Quit",
                                      "FocusLost",   "FocusGained", "Hidden",    "Shown"};
  std::string out = "[";
  // The opening bracket alone has size 1, so the first name gets no space before it: "[Hidden
  // Shown]".
  for (InputKind k : kinds) out += std::string(out.size() > 1 ? " " : "") + names[static_cast<int>(k)];
  return out + "]";
}

// The window events among everything polled.
std::vector<InputKind> WindowEvents(engine::Platform& platform) {
  // Polling takes the other events off the queue as well, and they are dropped here.
  std::vector<InputKind> kinds;
  for (InputKind k : Kinds(platform.PollEvents()))
    if (k == InputKind::FocusLost || k == InputKind::FocusGained || k == InputKind::Hidden || k == InputKind::Shown)
      kinds.push_back(k);
  return kinds;
}

// Repeating a state yields no event, while each real change yields one, in the order raised. The
// steps build on one another: each starts from the focus and visibility the step before left.
TEST_F(SdlWindowPlatformTest, RaisedWindowEventsComeBackOncePerChange) {
  // Brings the window to the focused state whatever it began with, so that the FocusLost of the
  // first step is a real change.
  platform_->RaiseWindowEvent(InputKind::FocusGained);
  WindowEvents(*platform_);  // whether the window started with focus depends on the driver
  struct Step {
    std::vector<InputKind> raised;
    std::vector<InputKind> expected;
  };
  // By the end of the third step the window is focused again after three real changes, which must
  // all come through and not be merged into their net effect.
  const Step steps[] = {
      {{InputKind::FocusLost}, {InputKind::FocusLost}},
      {{InputKind::FocusLost}, {}},
      {{InputKind::FocusGained, InputKind::FocusLost, InputKind::FocusGained},
       {InputKind::FocusGained, InputKind::FocusLost, InputKind::FocusGained}},
      // The dummy driver ignores minimising, as a window manager may: the change comes anyway.
      {{InputKind::Hidden}, {InputKind::Hidden}},
      {{InputKind::Hidden, InputKind::Hidden}, {}},
      {{InputKind::Shown}, {InputKind::Shown}},
      {{InputKind::Shown}, {}},
      {{InputKind::Hidden, InputKind::FocusLost, InputKind::Shown},
       {InputKind::Hidden, InputKind::FocusLost, InputKind::Shown}},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    // The whole list is raised before a single poll, so {Hidden, Hidden} tests a repeat within one
    // batch, where the two steps with one Hidden or FocusLost again test it across polls.
    for (InputKind k : steps[i].raised) platform_->RaiseWindowEvent(k);
    std::vector<InputKind> got = WindowEvents(*platform_);
    EXPECT_EQ(got, steps[i].expected) << "step " << i << ": expected " << Names(steps[i].expected) << ", got "
                                      << Names(got);
  }
}

// Follows lastFrameIntact, which tells whether the picture presented last is still good, through a
// frame's life: false before and during drawing, true once EndFrame has presented it, false again
// after hiding and showing.
TEST_F(SdlWindowPlatformTest, FrameIsIntactOnlyFromPresentingUntilTheWindowIsShownAgain) {
  // Takes in the events of the window's opening now, so that they can't spoil the flag after the
  // first frame.
  platform_->PollEvents();
  EXPECT_FALSE(platform_->lastFrameIntact()) << "expected nothing intact before the first frame";
  platform_->BeginFrame().Clear(engine::Color::White());
  EXPECT_FALSE(platform_->lastFrameIntact()) << "expected a frame to count only once presented";
  platform_->EndFrame();
  EXPECT_TRUE(platform_->lastFrameIntact()) << "expected the presented frame intact";
  platform_->RaiseWindowEvent(InputKind::FocusLost);
  // The state is read after polling, as a caller's loop would do it.
  platform_->PollEvents();
  EXPECT_TRUE(platform_->lastFrameIntact()) << "expected a focus change to leave the picture as it is";
  platform_->RaiseWindowEvent(InputKind::Hidden);
  platform_->PollEvents();
  platform_->RaiseWindowEvent(InputKind::Shown);
  platform_->PollEvents();
  EXPECT_FALSE(platform_->lastFrameIntact()) << "expected a window shown again to need a new frame";
  // One new frame is enough to make the picture good again.
  platform_->BeginFrame().Clear(engine::Color::White());
  platform_->EndFrame();
  EXPECT_TRUE(platform_->lastFrameIntact());
}

// The first step hides the window and the third shows it again, each after its own poll, so the
// change is seen one step later: Hidden in the second, nothing in the third, Shown in the fourth.
// The loop must keep stepping while hidden, or the third step would never run to end it.
TEST_F(SdlWindowPlatformTest, WhileHiddenRunStillStepsAndNoSleepCountsAsFrameTime) {
  std::vector<float> seconds;
  std::vector<std::vector<InputKind>> polled;
  platform_->Run(
      [&](float s) {
        seconds.push_back(s);
        // Polled before raising anything; the other way round a step would see its own event.
        polled.push_back(WindowEvents(*platform_));
        if (seconds.size() == 1) platform_->RaiseWindowEvent(InputKind::Hidden);
        if (seconds.size() == 3) platform_->RaiseWindowEvent(InputKind::Shown);
        return seconds.size() < 6;
      },
      60);
  // Fatal, since the checks below index both vectors, which grow together.
  ASSERT_EQ(seconds.size(), 6u);
  EXPECT_EQ(polled[1], std::vector<InputKind>{InputKind::Hidden}) << "got " << Names(polled[1]);
  EXPECT_EQ(polled[2], std::vector<InputKind>{}) << "got " << Names(polled[2]);
  EXPECT_EQ(polled[3], std::vector<InputKind>{InputKind::Shown})
      << "expected the hidden loop to step on and see the window shown, got " << Names(polled[3]);
  // Indices count from zero, so these are the third and fourth steps, which come after a wait
  // spent hidden. Passing that wait on as frame time would make the game jump ahead.
  for (std::size_t i : {2u, 3u})
    EXPECT_EQ(seconds[i], 0.f) << "expected no frame time right after a sleep while hidden, step " << i << " got "
                               << seconds[i];
  EXPECT_GT(seconds[4], 0.f) << "expected a paced frame once shown, got " << seconds[4];
}

// The third argument of Run tells it whether the picture is still. While it is, several steps may
// run back to back and just the last of such a group draws, which saves drawing without losing
// game time.
TEST_F(SdlWindowPlatformTest, AStillWindowStepsTheFramesItSleptThroughAndDrawsOnlyTheLast) {
  // What one step was given and whether its picture was wanted, noted inside the step because
  // drawsEveryFrame can change from one to the next.
  struct StepSeen {
    float seconds;
    bool draws;
  };
  std::vector<StepSeen> steps;
  bool still = false;
  platform_->Run(
      [&](float s) {
        platform_->PollEvents();
        steps.push_back({s, platform_->drawsEveryFrame()});
        // Set at the end of the fourth step, so indices 0 to 3 must all draw and index 4 is the
        // first that may go without a picture.
        if (steps.size() == 4) still = true;
        return steps.size() < 40;
      },
      60, [&] { return still; });
  ASSERT_EQ(steps.size(), 40u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(steps[i].draws) << "expected a moving window to draw step " << i;
  // deferred counts the steps without a picture over the whole run; run counts those in a row and
  // goes back to 0 at each drawn step.
  int deferred = 0, run = 0;
  for (std::size_t i = 4; i < steps.size(); ++i) {
    if (!steps[i].draws) {
      ++deferred;
      // run is raised before the comparison: the first and second undrawn steps give 1 and 2 and
      // pass, a third in a row gives 3 and fails.
      EXPECT_LT(++run, 3) << "expected at most two steps in a row without a picture, at step " << i;
    } else {
      run = 0;
    }
    // Loose: a loaded machine may stall, but frames slept through are shared out, not lumped.
    EXPECT_LT(steps[i].seconds, 0.25f) << "expected every step to stand for about one frame, step " << i << " got "
                                       << steps[i].seconds;
  }
  // Without this the loop above would also pass if a still window drew at every step.
  EXPECT_GT(deferred, 0) << "expected a still window to run frames back to back";
  EXPECT_TRUE(steps.back().draws || run > 0);
}

#if defined(__SANITIZE_ADDRESS__)
using LeaksIgnored = __lsan::ScopedDisabler;
#else
// Stands in where the address sanitizer is absent, so the test can declare the same guard in
// either build. With the sanitizer, the real one makes the leak checker ignore what is allocated
// while it lives.
struct LeaksIgnored {};
#endif

// Where the game would run unseen, the window refuses to open; where a driver without a
// screen was asked for (tests, tools), it opens.
class SdlDisplayTest : public ::testing::Test {
 protected:
  // The order matters: saved_ holds the old values at the same indices.
  static constexpr const char* kVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  // The variables belong to the whole process, so they are saved and then removed, which lets each
  // test start with none of them set.
  void SetUp() override {
    std::string problem = backend_test::LinkSystemFonts(dir_.path());
    ASSERT_TRUE(problem.empty()) << problem;
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      // Unset and empty are kept apart, nullopt for the one and "" for the other, so that TearDown
      // can restore exactly what was there.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  // Walks saved_ and not kVariables: if SetUp stopped at the fonts, nothing was saved or removed,
  // and nothing is touched here either.
  void TearDown() override {
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i])
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      else
        unsetenv(kVariables[i]);
    }
  }
  TempDir dir_;
  std::vector<std::optional<std::string>> saved_;
};

// A window must open when a screenless driver was asked for and fail with NoDisplayError
// otherwise. Empty variables count as unset, and a named display that can't be reached counts as
// none.
TEST_F(SdlDisplayTest, OpensOnlyWhereTheWindowCanBeSeenOrAScreenlessDriverWasAskedFor) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> env;
    std::string configDriver;
    bool opens;
  };
  // The "x11,Offscreen" row has the screenless driver second in the list and with a capital
  // letter, and it must still be recognised.
  const Case cases[] = {
      {"nothing named", {}, "", false},
      {"empty variables", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}}, "", false},
      {"a display nobody serves", {{"DISPLAY", ":7931"}}, "", false},
      {"the dummy driver in the environment", {{"SDL_VIDEODRIVER", "dummy"}}, "", true},
      {"the offscreen driver among others", {{"SDL_VIDEODRIVER", "x11,Offscreen"}}, "", true},
      {"the dummy driver in the config", {}, "dummy", true},
  };
  for (const Case& c : cases) {
    for (auto [name, value] : c.env) setenv(name, value, 1);
    engine::SdlWindowConfig config;
    config.assetDir = dir_.path();
    config.videoDriver = c.configDriver;
    config.audio = false;
    // Still empty after the try block when the constructor threw nothing, which is how an opened
    // window is told from a refusal.
    std::string failure;
    bool noDisplay = false;
    try {
      // The system's display libraries leak what they allocated for a display they could not
      // open; that is theirs, not the platform's.
      [[maybe_unused]] LeaksIgnored ignored;
      // Destroyed at the end of the try block, before the guard declared above it, so its shutdown
      // is covered as well and the window is gone before the variables change.
      engine::SdlWindowPlatform platform(config);
    } catch (const engine::NoDisplayError& e) {
      // Noted apart from other runtime errors: a case that must not open passes with this type
      // alone, so a failure for another reason is reported.
      noDisplay = true;
      failure = e.what();
    } catch (const std::runtime_error& e) {
      failure = e.what();
    }
    if (c.opens)
      EXPECT_TRUE(failure.empty()) << c.what << ": expected a window, got: " << failure;
    else
      EXPECT_TRUE(noDisplay) << c.what << ": expected NoDisplayError, got " << (failure.empty() ? "a window" : failure);
    // Clears what this row set, since the next one sets just its own variables and would inherit
    // the rest.
    for (const char* name : kVariables) unsetenv(name);
  }
}

}  // namespace

namespace {

// The same frame drawn by the window backend and by the headless one, at a window of another
// ratio than the design's; the window shows more of design space around the design.
class SdlWindowAtSizeTest : public ::testing::Test {
 protected:
  // Opens no window yet; each test does that through Open with the sizes it needs.
  void SetUp() override {
    std::string problem = backend_test::LinkSystemFonts(dir_.path());
    ASSERT_TRUE(problem.empty()) << problem;
  }
  // A skip raised here returns from this helper and not from the test that called it. Callers
  // therefore check platform_ for null afterwards and return.
  void Open(int width, int height) {
    engine::SdlWindowConfig config;
    config.title = "Veyrin test";
    config.assetDir = dir_.path();
    config.videoDriver = "dummy";
    config.audioDriver = "dummy";
    config.width = width;
    config.height = height;
    try {
      // The new platform is built before the assignment destroys an old one, so callers that open
      // again reset platform_ first. That also leaves it null if opening fails.
      platform_ = std::make_unique<engine::SdlWindowPlatform>(config);
    } catch (const std::runtime_error& e) {
      GTEST_SKIP() << "SDL's dummy video driver is unavailable: " << e.what();
    }
  }

  // Every kind of call: images stretched and tinted, fills, outlines, texts, nested clips, and
  // parts beyond the design's edges.
  static void RecordFrame(engine::DrawList& list, const engine::Texture& texture) {
    list.Clear(engine::Color::Black());
    // Reaches from -400 to 1200 across and -100 to 1400 down, past the design on all sides, so the
    // margins hold a colour other than the clear.
    list.FillRect({-400, -100, 1600, 1500}, {0.2f, 0.3f, 0.4f, 1});
    list.DrawTexture(texture, {}, {40, 60, 300, 200}, engine::Color::White());
    // Takes the middle 4x4 of the 8x8 texture to a place with fractions, which tests part of an
    // image, a tint, and rounding together.
    list.DrawTexture(texture, {2, 2, 4, 4}, {380.5f, 90.25f, 123, 77}, {1, 0.5f, 0.5f, 0.8f});
    list.DrawOutline({100, 400, 300, 160}, 6, 24, {1, 1, 0, 1});
    list.PushClip({0, 600, 500, 300});
    // Half transparent and larger than the clip around it, so an error in clipping or in blending
    // changes pixels.
    list.FillRect({-50, 550, 800, 200}, {0, 1, 0, 0.5f});
    // Runs to 1200 across while the outer clip ends at 500, so both backends must combine the two
    // in the same way.
    list.PushClip({200, 650, 1000, 1000});
    engine::TextStyle style;
    style.sizePx = 40;
    style.color = {1, 1, 1, 1};
    list.DrawText("Sharp text, wrapped inside its box", {150, 640, 400, 200}, style);
    list.PopClip();
    list.PopClip();
    style.bold = true;
    style.align = engine::TextAlign::Left;
    style.growPx = 56;
    // The box lies wholly left of the design, from -300 to -20. In the design ratio it can't be
    // seen; at 900x640 the view is 1280 * 900 / 640 = 1800 wide, with 540 on each side, and shows
    // it in full.
    list.DrawText("Left", {-300, 1000, 280, 80}, style);
    // Crosses the design's lower right corner at 720,1280, with 20 pixels beyond it each way.
    list.FillRect({700, 1260, 40, 40}, {1, 0, 1, 1});
  }

  // Comes before platform_ so that it is removed after the platform is gone.
  TempDir dir_;
  std::unique_ptr<engine::SdlWindowPlatform> platform_;
};

// One recorded list is replayed into both backends, which rules out any difference in the calls;
// what remains is how each draws them. The two frames must agree in every byte.
TEST_F(SdlWindowAtSizeTest, ScreenshotEqualsTheHeadlessFrameAtEveryWindowSize) {
  struct SizeCase {
    const char* name;
    int width, height;
  };
  const SizeCase cases[] = {{"design ratio", 450, 800}, {"landscape", 900, 640}, {"square", 700, 700}};
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Closes the last round's window first, so two never exist at once here and the null check
    // below speaks of this round.
    platform_.reset();
    Open(c.width, c.height);
    if (!platform_) return;
    engine::Bitmap pixels(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        std::uint8_t* p = pixels.At(x, y);
        // A different colour at each texel makes a shifted or mirrored image show up. The largest
        // value is 7 * 32 = 224, which fits a byte.
        p[0] = static_cast<std::uint8_t>(x * 32);
        p[1] = static_cast<std::uint8_t>(y * 32);
        p[2] = 200;
        p[3] = 255;
      }
    const engine::Texture texture(pixels, "gradient");
    engine::DrawList list;
    RecordFrame(list, texture);

    // The size the platform reports, not the one asked for, goes to the headless platform, so both
    // work from the same screen.
    const engine::Vec2 screen = platform_->screenSize();
    engine::HeadlessPlatform headless(dir_.path(), screen);
    list.Replay(headless.BeginFrame());
    headless.EndFrame();
    std::optional<engine::Bitmap> expected = headless.ReadFrame();
    ASSERT_TRUE(expected);

    list.Replay(platform_->BeginFrame());
    platform_->EndFrame();
    std::optional<engine::Bitmap> shot = platform_->ReadFrame();
    ASSERT_TRUE(shot);
    // Equal sizes come first, because the loop below walks both pixel arrays with one index.
    ASSERT_EQ(shot->width, expected->width) << "window " << screen.x << "x" << screen.y;
    ASSERT_EQ(shot->height, expected->height) << "window " << screen.x << "x" << screen.y;
    std::size_t differing = 0;
    // Each comparison adds 0 or 1. It counts bytes, so one wrong pixel can add up to four.
    for (std::size_t i = 0; i < shot->pixels.size(); ++i) differing += shot->pixels[i] != expected->pixels[i];
    EXPECT_EQ(differing, 0u) << "expected the window's screenshot to equal the headless frame, got " << differing
                             << " differing bytes";
  }
}

// A frame drawn over the one before, where they differ, shows what it shows drawn whole:
// images moved, texts changed for longer ones that reach past their boxes, a clip moved, a bar
// shrunk, then a call added.
TEST_F(SdlWindowAtSizeTest, AFrameDrawnOverTheLastShowsWhatItShowsDrawnWhole) {
  engine::Bitmap pixels(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      std::uint8_t* p = pixels.At(x, y);
      p[0] = static_cast<std::uint8_t>(x * 32);
      p[1] = static_cast<std::uint8_t>(y * 32);
      p[2] = 200;
      p[3] = 255;
    }
  const engine::Texture texture(pixels, "gradient");
  // v is the version of the picture, 0 to 2. Both versions after the first differ from the one
  // before in some calls and share the rest, so a partial redraw has something to keep and
  // something to replace.
  auto record = [&](engine::Canvas& c, int v) {
    c.Clear(engine::Color::Black());
    c.FillRect({-400, -100, 1600, 1500}, {0.2f, 0.3f, 0.4f, 1});
    engine::TextStyle style;
    style.sizePx = 48;
    style.color = {1, 1, 1, 1};
    // Wider than its box: it reaches past it on both sides.
    c.DrawText(v ? "12.35 seconds left" : "12.34", {310, 40, 100, 60}, style);
    // Changes at the last version alone, while the text above changes at the first step and then
    // stays.
    c.DrawText(v == 2 ? "Wide" : "W", {600, 900, 10, 100}, style);
    // The bar is 600, 592.7 and then 585.4 wide: its right end falls between pixels, and the strip
    // it gives up must show the background again.
    c.FillRect({60, 120, 600.f - 7.3f * static_cast<float>(v), 20}, {0.3f, 0.9f, 0.5f, 1});
    // Moves by 33.3 each time, so the 300 wide image overlaps its old place; being translucent, it
    // would look darker or lighter if drawn over its own remains.
    c.DrawTexture(texture, {}, {40.f + 33.3f * static_cast<float>(v), 300, 300, 200}, {1, 1, 1, 0.7f});
    // min holds the second move back: the clip's top is 600 and then 625.5 for both later
    // versions.
    c.PushClip({0, 600.f + 25.5f * static_cast<float>(std::min(v, 1)), 500, 300});
    c.FillRect({-50, 550, 800, 400}, {0, 1, 0, 0.5f});
    c.DrawOutline({100, 640, 300, 160}, 6, 24, {1, 1, 0, 1});
    c.PopClip();
    // Makes the last list one call longer than the one before, so the two can't be matched call by
    // call to the end.
    if (v == 2) c.FillRect({600, 1100, 50, 50}, {1, 0, 1, 0.5f});
  };
  const std::pair<int, int> sizes[] = {{450, 800}, {900, 640}};
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    platform_.reset();
    Open(width, height);
    if (!platform_) return;
    // All three go to one window, so the last is drawn over what the first two left.
    for (int v : {0, 1, 2}) {
      record(platform_->BeginFrame(), v);
      platform_->EndFrame();
    }
    // Read before the reset below destroys the window that holds these pixels.
    std::optional<engine::Bitmap> over = platform_->ReadWindowPixels();
    platform_.reset();
    // A new window has no earlier frame, so its single drawing of version 2 is necessarily whole
    // and serves as the reference.
    Open(width, height);
    record(platform_->BeginFrame(), 2);
    platform_->EndFrame();
    std::optional<engine::Bitmap> whole = platform_->ReadWindowPixels();
    ASSERT_TRUE(over && whole);
    ASSERT_EQ(over->width, whole->width);
    ASSERT_EQ(over->height, whole->height);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < over->pixels.size(); ++i) differing += over->pixels[i] != whole->pixels[i];
    EXPECT_EQ(differing, 0u) << "expected the frame drawn over the last to equal it drawn whole, got " << differing
                             << " differing bytes";
  }
}

// What the software renderer presents, frame after frame, is what a whole redraw would show:
// the screen is modelled as the window's surface copied only within the parts each frame
// presents, and compared with the same frame drawn whole in a second window of the same size.
TEST_F(SdlWindowAtSizeTest, WhatEachFramePresentsLeavesTheScreenAsAWholeRedrawWould) {
  // The blue value is what tells the back of a card from its face; red and green follow the
  // position in both.
  auto gradient = [](std::uint8_t blue) {
    engine::Bitmap pixels(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        std::uint8_t* p = pixels.At(x, y);
        p[0] = static_cast<std::uint8_t>(x * 32);
        p[1] = static_cast<std::uint8_t>(y * 32);
        p[2] = blue;
        p[3] = 255;
      }
    return pixels;
  };
  const engine::Texture back(gradient(200), "back"), face(gradient(40), "face");
  engine::TextStyle label;
  label.sizePx = 44;
  label.color = {1, 1, 1, 1};
  // A board: a backdrop, a header, cards in a grid, a timer's label and bar at the top.
  auto board = [&](engine::Canvas& c, int frame) {
    c.Clear(engine::Color::Black());
    c.FillRect({-400, -100, 1600, 1500}, {0.2f, 0.3f, 0.4f, 1});
    c.DrawText("Stage 5", {0, 20, 720, 60}, label);
    // Tinted and translucent, under the timer: a part drawn again cuts it.
    c.DrawTexture(face, {1, 1, 6, 5}, {200.5f, 60.25f, 330, 130}, {1, 0.8f, 0.8f, 0.6f});
    // Frames 0 to 3 read 0:12.34 to 0:12.37, so just the last digit differs from one frame to the
    // next.
    const std::string timer = "0:12." + std::to_string(34 + frame);
    c.DrawText(timer, {260, 90, 200, 60}, label);
    c.FillRect({60, 160, 600.f - 9.7f * static_cast<float>(frame), 14}, {0.3f, 0.9f, 0.5f, 1});
    for (int i = 0; i < 6; ++i)
      c.DrawOpaqueTexture(back, {}, {60.f + 210.f * static_cast<float>(i % 3), 300.f + 300.f * (i / 3.f), 180, 260},
                          engine::Color::White());
  };
  // A short animation: draw is called with frame numbers from 0 to frames - 1 and must draw the
  // complete picture each time.
  struct Case {
    const char* name;
    int frames;
    std::function<void(engine::Canvas&, int)> draw;
    // Frames after the first that must present less than the whole window.
    bool partial;
    // Resized to this before the frame given, when set.
    int resizeAt = -1;
  };
  const Case cases[] = {
      {"a label changing", 4, board, true},
      {"a card flipping", 6,
       [&](engine::Canvas& c, int frame) {
         // The board stays at frame 0, so the card is the one thing that changes.
         board(c, 0);
         // Narrowing on its back, then widening on its face, about its middle.
         const float width = 180.f * std::abs(static_cast<float>(frame) - 2.5f) / 2.5f;
         // Over six frames the width goes 180, 108, 36, 36, 108, 180, with the middle staying at
         // 360. The image changes from back to face between the two narrowest frames.
         c.DrawOpaqueTexture(frame < 3 ? back : face, {}, {270.f + 90.f - width / 2, 900, width, 260},
                             engine::Color::White());
       },
       true},
      {"a panel opening", 4,
       [&](engine::Canvas& c, int frame) {
         board(c, 0);
         // The bare board in frame 0 gives the panel something to open over, and in frame 3 the
         // panel is gone again, so closing it is tested too.
         if (frame == 0 || frame == 3) return;
         // The dimming covers the whole view and goes from 0.4 to 0.8, so every pixel may change;
         // that is why this case doesn't demand a partial presentation.
         c.FillRect({-400, -100, 1600, 1500}, {0, 0, 0, 0.4f * static_cast<float>(frame)});
         // The top edge rises from 380 in frame 1 to 360 in frame 2, baring a strip of the dimmed
         // board below the panel.
         c.FillRect({80, 400.f - 20.f * static_cast<float>(frame), 560, 400}, {0.9f, 0.9f, 0.85f, 1});
         c.DrawOutline({80, 400.f - 20.f * static_cast<float>(frame), 560, 400}, 6, 24, {1, 0.6f, 0, 1});
         c.PushClip({100, 420, 520, 200});
         c.DrawText("Paused", {100, 430, 520, 80}, label);
         c.PopClip();
       },
       false},
      {"a resize", 4, board, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform_.reset();
    Open(450, 800);
    if (!platform_) return;
    // The second window, used as the reference. It has the same size as the first and is handled
    // in step with it.
    engine::SdlWindowConfig config;
    config.assetDir = dir_.path();
    config.videoDriver = "dummy";
    config.audio = false;
    config.width = 450;
    config.height = 800;
    engine::SdlWindowPlatform whole(config);
    // Starts empty so that the first frame's size differs, which takes the branch that demands a
    // whole presentation and allocates the picture.
    engine::Bitmap screen(0, 0);
    for (int frame = 0; frame < c.frames; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      // The default of -1 matches no frame, since they count from 0.
      if (frame == c.resizeAt) {
        platform_->Resize(640, 600);
        whole.Resize(640, 600);
      }
      // Both windows take in their events, a resize among them, before anything is drawn.
      platform_->PollEvents();
      whole.PollEvents();
      c.draw(platform_->BeginFrame(), frame);
      platform_->EndFrame();
      std::optional<engine::Bitmap> surface = platform_->ReadWindowPixels();
      ASSERT_TRUE(surface);
      const std::vector<engine::RectI>& presented = platform_->lastPresented();
      // The sum of the presented rectangles, in 64 bits. Parts that overlap would be counted
      // twice.
      long long area = 0;
      for (const engine::RectI& r : presented) area += static_cast<long long>(r.w) * r.h;
      const long long windowArea = static_cast<long long>(surface->width) * surface->height;
      if (surface->width != screen.width || surface->height != screen.height) {
        // A picture of a new size has no old pixels to rely on, so nothing less than the full
        // window will do.
        ASSERT_EQ(area, windowArea) << "expected a window of a new size presented whole, got " << area << " of "
                                    << windowArea << " pixels";
        screen = engine::Bitmap(surface->width, surface->height);
      }
      if (frame > 0 && c.partial) {
        // A quarter is a loose bound: for a 450x800 surface that is 90000 of 360000 pixels. It is
        // there to catch a fallback to whole redraws, which the pixel comparison alone would
        // accept.
        EXPECT_LT(area, windowArea / 4) << "expected only the changed parts presented, got " << area << " of "
                                        << windowArea << " pixels";
      }
      // Copies inside the presented parts and nowhere else, clamped to the screen. A pixel that
      // changed on the surface but wasn't presented keeps its old value in screen and shows up in
      // the comparison below.
      for (const engine::RectI& r : presented)
        for (int y = std::max(0, r.y); y < std::min(screen.height, r.y + r.h); ++y)
          for (int x = std::max(0, r.x); x < std::min(screen.width, r.x + r.w); ++x)
            std::copy_n(surface->At(x, y), 4, screen.At(x, y));

      // A frame whose clear differs is drawn whole; the next one too, since its clear differs again.
      whole.BeginFrame().Clear(engine::Color::White());
      whole.EndFrame();
      c.draw(whole.BeginFrame(), frame);
      whole.EndFrame();
      // If the reference were itself drawn in parts, an error common to both windows could go
      // unnoticed.
      ASSERT_EQ(whole.lastPresented().size(), 1u) << "expected the reference drawn whole";
      std::optional<engine::Bitmap> expected = whole.ReadWindowPixels();
      ASSERT_TRUE(expected);
      ASSERT_EQ(expected->width, screen.width);
      ASSERT_EQ(expected->height, screen.height);
      std::size_t differing = 0;
      // Compared after every frame and not just at the end, so a stale part is reported at the
      // frame that left it.
      for (std::size_t i = 0; i < screen.pixels.size(); ++i) differing += screen.pixels[i] != expected->pixels[i];
      EXPECT_EQ(differing, 0u) << "expected the screen to show the frame as drawn whole, got " << differing
                               << " differing bytes";
    }
  }
}

// Goes round in a full circle: a square is drawn at design coordinates, found in the window's
// pixels, clicked there, and the event must carry the design coordinates back. An error in either
// direction of the mapping breaks it.
TEST_F(SdlWindowAtSizeTest, ClickLandsOnTheDesignPointDrawnUnderIt) {
  Open(900, 640);
  if (!platform_) return;
  const engine::Vec2 size = platform_->screenSize();
  // A landscape window is needed for the mark at x -300, which lies left of the design and would
  // be out of view in the design ratio.
  ASSERT_GT(size.x / size.y, 1.f) << "expected a landscape window, got " << size.x << "x" << size.y;
  // Small squares of distinct colours: in the design, beside it on the left and near its corner.
  struct Mark {
    engine::RectF rect;
    backend_test::Rgba color;
  };
  // Colours that differ wholly in their channels let each square be found by exact comparison.
  const Mark marks[] = {{{100, 200, 12, 12}, {255, 0, 0, 255}},
                        {{-300, 640, 12, 12}, {0, 255, 0, 255}},
                        {{690, 1250, 12, 12}, {0, 0, 255, 255}}};
  engine::Canvas& canvas = platform_->BeginFrame();
  canvas.Clear(engine::Color::Black());
  for (const Mark& m : marks) canvas.FillRect(m.rect, {m.color[0] / 255.f, m.color[1] / 255.f, m.color[2] / 255.f, 1});
  platform_->EndFrame();
  std::optional<engine::Bitmap> window = platform_->ReadWindowPixels();
  ASSERT_TRUE(window);
  // Empties the queue, so that the single event expected after each click can't be one from
  // opening the window.
  platform_->PollEvents();
  for (const Mark& m : marks) {
    // The middle of the square as the window shows it.
    double sumX = 0, sumY = 0;
    int count = 0;
    for (int y = 0; y < window->height; ++y)
      for (int x = 0; x < window->width; ++x)
        if (backend_test::PixelAt(*window, x, y) == m.color) {
          // A pixel's middle is half a unit past its index, so the average gives the true centre
          // of the square.
          sumX += x + 0.5;
          sumY += y + 0.5;
          ++count;
        }
    // Also keeps the divisions by count below from dividing by zero.
    ASSERT_GT(count, 0) << "expected the square at " << m.rect.x << "," << m.rect.y << " in the window, got none";
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    // An ordinary mouse and not SDL's touch mouse, whose events stand for finger touches.
    e.button.which = 0;
    // Mouse events are in window units while the picture is in pixels. The factor size.x /
    // window->width converts them and is 1 where the two agree.
    e.button.x = static_cast<int>(sumX / count * size.x / window->width);
    e.button.y = static_cast<int>(sumY / count * size.y / window->height);
    ASSERT_GE(SDL_PushEvent(&e), 0);
    std::vector<InputEvent> events = platform_->PollEvents();
    // Fatal, since the first event is read next; it also shows that one press gives one event and
    // not two.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, InputKind::PointerDown);
    const engine::Vec2 center = m.rect.Center();
    // A window pixel spans more than a design pixel here; whole pixels put the click within one.
    const float tolerance = 2.f * engine::kDesignHeight / size.y;
    // For a window 640 high the tolerance is 2 * 1280 / 640 = 4 design pixels, well inside the 12
    // pixel square.
    EXPECT_NEAR(events[0].position.x, center.x, tolerance) << "the square at " << m.rect.x << "," << m.rect.y;
    EXPECT_NEAR(events[0].position.y, center.y, tolerance) << "the square at " << m.rect.x << "," << m.rect.y;
  }
}

}  // namespace
