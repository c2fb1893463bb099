// The window's place, full screen and icon on SDL's dummy video driver, whose one display is
// 1024 x 768 and which keeps what it is told of a window's place and size.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "BackendTestSupport.h"
#include "engine/core/Log.h"
#include "engine/sdl/PngEncoder.h"
#include "engine/sdl/SdlCodec.h"
#include "engine/sdl/SdlWindowPlatform.h"
#include "engine/sdl/SdlWindowState.h"
#include "support/BoundedChild.h"

namespace {

using backend_test::TempDir;
using engine::InputKind;
using engine::WindowGeometry;

// Puts a geometry into one string so that a single comparison covers every field and a failure
// prints readably: 400 x 700 at 100,50 gives "100,50 400x700", and without a position "centred
// 400x700".
std::string Text(const WindowGeometry& g) {
  return (g.hasPosition ? std::to_string(g.x) + "," + std::to_string(g.y) + " " : std::string("centred ")) +
         std::to_string(g.width) + "x" + std::to_string(g.height) + (g.fullscreen ? " full screen" : "");
}

// The signature and a header chunk alone: a file that claims a size, cheap to make at any size.
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  // The chunk type goes in first because a PNG checksum covers the type and the data, but not the
  // length before them.
  std::string chunk = "IHDR";
  for (std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<char>(v >> shift));
  // The explicit lengths here and below keep the zero bytes, at which a plain literal would end.
  chunk += std::string("\x08\x06\x00\x00\x00", 5);
  std::uint32_t crc = 0xffffffffu;
  for (unsigned char byte : chunk) {
    crc ^= byte;
    // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so the
    // polynomial is applied only for a set bit.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xffffffffu;
  // The length 0x0d is 13, the data without the type: two sizes of 4 bytes and the 5 bytes after
  // them. The whole file comes to 33 bytes.
  std::string file = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0d", 4) + chunk;
  for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<char>(crc >> shift));
  return file;
}

// A failed encoding is recorded as a test failure and yields an empty string, so the caller goes
// on instead of reading an empty optional.
std::string EncodedPng(int width, int height) {
  std::string error;
  std::optional<std::string> bytes = engine::EncodePng(engine::Bitmap(width, height), &error);
  EXPECT_TRUE(bytes) << error;
  return bytes.value_or("");
}

class SdlWindowStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string problem = backend_test::LinkSystemFonts(dir_.path());
    ASSERT_TRUE(problem.empty()) << problem;
    previousSink_ = engine::SetLogSink([this](engine::LogLevel, std::string_view m) { log_.emplace_back(m); });
  }
  void TearDown() override {
    // The platform goes first, while the sink that writes to log_ is still in place. The sink
    // captures this fixture, so it must be replaced before the fixture is gone.
    platform_.reset();
    engine::SetLogSink(std::move(previousSink_));
  }
  // False, with the test skipped, where the dummy driver is missing.
  bool Open(engine::SdlWindowConfig config) {
    // The config is a copy, so a test can change its own and open again. Callers do the skipping
    // on false, since GTEST_SKIP returns only from the function it stands in.
    config.assetDir = dir_.path();
    config.videoDriver = "dummy";
    config.audio = false;
    try {
      platform_ = std::make_unique<engine::SdlWindowPlatform>(config);
    } catch (const std::runtime_error& e) {
      return false;
    }
    return true;
  }
  // Only queues a key press. Nothing is handled until the test calls PollEvents.
  static void Push(SDL_Scancode code, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
  }

  TempDir dir_;
  std::unique_ptr<engine::SdlWindowPlatform> platform_;
  std::vector<std::string> log_;
  engine::LogSink previousSink_;
};

TEST_F(SdlWindowStateTest, ARememberedWindowOpensWhereItWasAndAPlaceOffTheDisplayIsIgnored) {
  engine::SdlWindowConfig config;
  config.remembered = WindowGeometry{100, 50, true, 400, 700, false};
  if (!Open(config)) GTEST_SKIP() << "SDL's dummy video driver is unavailable";
  EXPECT_EQ(Text(platform_->geometry()), "100,50 400x700");
  // Closed before the next Open, which would otherwise build the new platform while the old one
  // still exists.
  platform_.reset();

  // Wholly off the 1024 x 768 display, so the place is dropped but the size kept: (1024 - 400) / 2
  // = 312 and (768 - 700) / 2 = 34.
  config.remembered = WindowGeometry{5000, -3000, true, 400, 700, false};
  ASSERT_TRUE(Open(config));
  EXPECT_EQ(Text(platform_->geometry()), "312,34 400x700") << "centred on the display";
  platform_.reset();

  config.remembered = WindowGeometry{0, 0, true, 3000, 3000, false};
  ASSERT_TRUE(Open(config));
  EXPECT_EQ(Text(platform_->geometry()), "0,0 1024x768") << "shrunk to the display";
}

// The dummy driver tells no DPI and is no X display: only --scale grows the window there, and
// its 1024 x 768 display is smaller than any scaled window.
TEST_F(SdlWindowStateTest, TheAskedScaleGrowsTheDefaultWindowWithinTheDisplayKeepingItsRatio) {
  struct Case {
    const char* what;
    std::optional<float> scale;
    std::optional<WindowGeometry> remembered;
    std::string expected;
  };
  // In the first case 90 % of 768 is 691.2, which bounds the height; 388 x 690 is 9 : 16 to the
  // nearest pixel, and centring it gives 318,39. The second case reaches the same size but keeps
  // its own place.
  const Case cases[] = {
      {"fitted to 90 % of the display's height, still 9 : 16", 4.f, std::nullopt, "318,39 388x690"},
      {"the remembered place is kept, at the scale's size", 1.5f, WindowGeometry{20, 30, true, 500, 700, false},
       "20,30 388x690"},
      {"without a scale the remembered size is kept", std::nullopt, WindowGeometry{20, 30, true, 500, 700, false},
       "20,30 500x700"},
  };
  for (const Case& c : cases) {
    engine::SdlWindowConfig config;
    // On for every case, so the last one also shows that it leaves the remembered size alone when
    // no DPI is told.
    config.followDpi = true;
    config.scale = c.scale;
    config.remembered = c.remembered;
    if (!Open(config)) GTEST_SKIP() << "SDL's dummy video driver is unavailable";
    EXPECT_EQ(Text(platform_->geometry()), c.expected) << c.what;
    platform_.reset();
  }
}

TEST_F(SdlWindowStateTest, FullScreenRemembersTheWindowItCameFrom) {
  engine::SdlWindowConfig config;
  config.remembered = WindowGeometry{100, 50, true, 400, 700, false};
  if (!Open(config)) GTEST_SKIP() << "SDL's dummy video driver is unavailable";
  platform_->SetFullscreen(true);
  ASSERT_TRUE(platform_->fullscreen());
  // While in full screen, geometry() gives the windowed rectangle plus the flag, not the display's
  // size. Saving it therefore loses nothing.
  EXPECT_EQ(Text(platform_->geometry()), "100,50 400x700 full screen") << "the window to come back to";
  platform_->SetFullscreen(false);
  EXPECT_FALSE(platform_->fullscreen());
  EXPECT_EQ(Text(platform_->geometry()), "100,50 400x700");
  platform_.reset();

  // The rest of the remembered geometry is unchanged, so this stands for a session that ended in
  // full screen.
  config.remembered->fullscreen = true;
  ASSERT_TRUE(Open(config));
  EXPECT_TRUE(platform_->fullscreen()) << "a window left in full screen opens in full screen";
  EXPECT_EQ(Text(platform_->geometry()), "100,50 400x700 full screen");
  platform_.reset();

  // A fresh config with no remembered window, so full screen can come only from the request.
  engine::SdlWindowConfig asked;
  asked.fullscreen = true;
  ASSERT_TRUE(Open(asked));
  EXPECT_TRUE(platform_->fullscreen()) << "--fullscreen";
}

TEST_F(SdlWindowStateTest, F11AndAltEnterSwitchFullScreenAndAltEnterDoesNotConfirm) {
  if (!Open({})) GTEST_SKIP() << "SDL's dummy video driver is unavailable";
  struct Case {
    const char* what;
    SDL_Scancode code;
    Uint16 mod;
    bool repeat;
    bool fullscreenAfter;
    bool submits;
  };
  // The cases are one sequence on one window, and their order matters: each starts from the state
  // the last one left. F11 turns full screen on, its repeat must not turn it off again, and
  // Alt+Enter then does.
  const Case cases[] = {
      {"F11", SDL_SCANCODE_F11, KMOD_NONE, false, true, false},
      {"F11 held", SDL_SCANCODE_F11, KMOD_NONE, true, true, false},
      {"Alt+Enter", SDL_SCANCODE_RETURN, KMOD_LALT, false, false, false},
      {"Enter alone", SDL_SCANCODE_RETURN, KMOD_NONE, false, false, true},
      {"right Alt+keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_RALT, false, true, false},
      {"F11 again", SDL_SCANCODE_F11, KMOD_NONE, false, false, false},
  };
  for (const Case& c : cases) {
    Push(c.code, c.mod, c.repeat);
    bool submitted = false;
    // Every event of the poll is looked at, as Submit need not be the only one. The poll must also
    // come before the full screen check.
    for (const engine::InputEvent& e : platform_->PollEvents()) submitted = submitted || e.kind == InputKind::Submit;
    EXPECT_EQ(platform_->fullscreen(), c.fullscreenAfter) << c.what;
    EXPECT_EQ(submitted, c.submits) << c.what;
  }
}

TEST_F(SdlWindowStateTest, TheIconIsTakenFromThePngAndAMissingOneIsAWarningNotAFault) {
  backend_test::WriteFile(dir_.path() / "broken.png", "not a png");
  // The warnings on the icon alone: the dummy driver has its own about the renderer.
  auto iconWarnings = [this] {
    std::vector<std::string> found;
    for (const std::string& line : log_)
      if (line.starts_with("no window icon")) found.push_back(line);
    // Emptied after each look, so that one case's warnings are not counted in the next.
    log_.clear();
    return found;
  };
  struct Case {
    std::filesystem::path icon;
    bool warned;
    std::string fault = "";  // what the warning ends with, where the test says
  };
  std::filesystem::create_directory(dir_.path() / "folder.png");
  // The header alone is enough because the size must be refused before any pixels are decoded; at
  // 4 bytes a pixel, 8192 x 4096 would take 128 MB.
  backend_test::WriteFile(dir_.path() / "huge.png", PngHeaderOnly(8192, 4096));
  // One pixel over the limit and then exactly on it. With a height of 1 the pixel count is tiny,
  // so this shows that the limit holds for each side and not for the area.
  backend_test::WriteFile(dir_.path() / "wide.png", EncodedPng(engine::sdl::kMaxIconSide + 1, 1));
  backend_test::WriteFile(dir_.path() / "widest.png", EncodedPng(engine::sdl::kMaxIconSide, 1));
  const Case cases[] = {
      {dir_.path() / "missing.png", true},
      {dir_.path() / "broken.png", true},
      {dir_.path() / "folder.png", true, "it is a folder, not a regular file"},
      {dir_.path() / "huge.png", true, "it is 8192 x 4096 pixels, larger than the 1024 x 1024 an icon may be"},
      {dir_.path() / "wide.png", true, "it is 1025 x 1 pixels, larger than the 1024 x 1024 an icon may be"},
      {dir_.path() / "widest.png", false},
      {VEYRIN_TEST_ASSET_DIR "/Icons/veyrin-256.png", false},
  };
  for (const Case& c : cases) {
    engine::SdlWindowConfig config;
    config.iconFile = c.icon;
    if (!Open(config)) GTEST_SKIP() << "SDL's dummy video driver is unavailable";
    const std::vector<std::string> warnings = iconWarnings();
    // Fatal on a wrong count, since warnings[0] is read below.
    ASSERT_EQ(warnings.size(), c.warned ? 1u : 0u) << c.icon;
    if (c.warned) {
      EXPECT_TRUE(warnings[0].starts_with("no window icon from " + c.icon.string() + ": ")) << warnings[0];
      EXPECT_TRUE(warnings[0].ends_with(c.fault)) << "expected \"" << c.fault << "\", got " << warnings[0];
    }
    platform_.reset();
  }
}

// In a child bounded by an alarm: a read that waited on the FIFO would hang the test.
TEST(SdlWindowIconTest, AFifoInTheIconsPlaceIsRefusedAtOnce) {
  TempDir dir;
  const std::filesystem::path fifo = dir.path() / "icon.png";
  // Nothing ever opens the FIFO for writing, so an ordinary blocking open for reading would wait
  // forever.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The log is captured inside the child and handed back as the returned text, which is how the
  // warnings reach the test.
  const std::optional<std::string> warnings = testing_support::RunInBoundedChild([&] {
    backend_test::LogCapture log;
    engine::SdlCodec codec;
    // Refused before any window call, so none is needed.
    engine::sdl::SetWindowIconFromPng(nullptr, codec, fifo);
    return log.Joined(engine::LogLevel::Warning);
  });
  ASSERT_TRUE(warnings) << "expected the icon refused, got no answer (it blocked or crashed)";
  // The whole text is compared, so a second warning would fail the test too.
  EXPECT_EQ(*warnings, "no window icon from " + fifo.string() + ": it is a FIFO, not a regular file\n");
}

}  // namespace
