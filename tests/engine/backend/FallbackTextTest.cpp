/*
 * Draws text through a headless platform whose fonts come from a temporary directory, reads the
 * frame back and judges it by where ink lies and how much there is. What the directory holds
 * decides the case: the CJK fallback linked in, left out, or replaced by a FIFO. So the fixture
 * links the system fonts first, and the platform is built later, once the test has arranged its
 * files. The log and the exception text are checked too, since a missing or unusable font has to
 * be named.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "BackendTestSupport.h"
#include "engine/headless/HeadlessPlatform.h"

namespace {

using backend_test::Ink;
using backend_test::InkOf;
using backend_test::TempDir;
using engine::Color;
using engine::TextStyle;

const std::filesystem::path kCjkFontDir = "/usr/share/fonts/opentype/noto";

class FallbackTextTest : public ::testing::Test {
 protected:
  // Leaves platform_ null on purpose: a test adds fonts or starts a log capture first, then builds
  // the platform. Draw must not be called before that.
  void SetUp() override {
    std::string problem = backend_test::LinkSystemFonts(dir_.path());
    ASSERT_TRUE(problem.empty()) << problem;
  }
  // Links both weights, because bold text is expected to find a bold fallback. Call it before
  // building the platform.
  void LinkCjkFonts() {
    for (const char* name : {"NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"}) {
      ASSERT_TRUE(std::filesystem::exists(kCjkFontDir / name)) << "expected the system font " << name;
      std::filesystem::create_symlink(kCjkFontDir / name, dir_.path() / "Fonts" / name);
    }
  }
  // The frame is cleared to black, so whatever is not black in the result was put there by the
  // text.
  engine::Bitmap Draw(const std::string& text, engine::RectF box, TextStyle style = {40, Color::White()}) {
    engine::Canvas& canvas = platform_->BeginFrame();
    canvas.Clear(Color::Black());
    canvas.DrawText(text, box, style);
    platform_->EndFrame();
    std::optional<engine::Bitmap> frame = platform_->ReadFrame();
    EXPECT_TRUE(frame);
    // With no frame the failure is already recorded; a 1x1 bitmap lets the caller go on without
    // reading an empty optional.
    return frame ? *frame : engine::Bitmap(1, 1);
  }
  // Declared before platform_, so it is destroyed after it and the font files outlive the
  // platform.
  TempDir dir_;
  std::unique_ptr<engine::HeadlessPlatform> platform_;
};

struct ScriptCase {
  const char* name;
  const char* one;
  const char* other;  // as many characters, all different: boxes would look the same
};

TEST_F(FallbackTextTest, ScriptsTheMainFontLacksAreDrawnNotBoxed) {
  LinkCjkFonts();
  platform_ = std::make_unique<engine::HeadlessPlatform>(dir_.path());
  const ScriptCase cases[] = {
      {"Korean", "바닷가 마을", "전체 이용가"},
      {"Japanese", "ひらがな", "カタカナ"},
      {"Chinese", "中文字体", "海边小镇"},
  };
  for (const ScriptCase& c : cases) {
    const engine::Bitmap one = Draw(c.one, {0, 0, 720, 200});
    const engine::Bitmap other = Draw(c.other, {0, 0, 720, 200});
    EXPECT_GT(InkOf(one).count, 200) << c.name;
    EXPECT_NE(one.pixels, other.pixels) << c.name << ": two different words drew the same (boxes?)";
  }
}

TEST_F(FallbackTextTest, MixedTextWrapsInsideItsBoxOnOneBaseline) {
  LinkCjkFonts();
  platform_ = std::make_unique<engine::HeadlessPlatform>(dir_.path());
  const std::string text = "Chapter 3: 바닷가 마을의 등대지기 이야기";
  Ink wide = InkOf(Draw(text, {0, 0, 720, 200}, {30, Color::White()}));
  // The box covers x 200 to 499, since 200 + 300 is the first column outside it.
  Ink narrow = InkOf(Draw(text, {200, 300, 300, 600}, {30, Color::White()}));
  ASSERT_GT(narrow.count, 0);
  EXPECT_GE(narrow.left, 200);
  EXPECT_LE(narrow.right, 499) << "no text past the box's right edge";
  EXPECT_GT(narrow.bottom - narrow.top, (wide.bottom - wide.top) * 2) << "the narrow box takes several lines";
  // On one line, the Latin and the Hangul share a baseline: the line is not much taller than
  // the Hangul alone.
  Ink hangul = InkOf(Draw("바닷가 마을의", {0, 0, 720, 200}, {30, Color::White()}));
  // Integer arithmetic: Hangul ink 30 px high allows a line of 45. Runs set on different baselines
  // would push the line past that.
  EXPECT_LE(wide.bottom - wide.top, (hangul.bottom - hangul.top) * 3 / 2);

  TextStyle bold{30, Color::White()};
  bold.bold = true;
  // A tenth more ink is asked for: 5000 pixels in regular need more than 5500 in bold.
  EXPECT_GT(InkOf(Draw(text, {0, 0, 720, 200}, bold)).count, wide.count * 11 / 10) << "bold reaches the fallback";
}

TEST_F(FallbackTextTest, WithoutTheFallbackFontTheGameWarnsAndStillDraws) {
  // Starts before the platform is built, so warnings from construction and from the first draw are
  // both caught.
  backend_test::LogCapture log;
  platform_ = std::make_unique<engine::HeadlessPlatform>(dir_.path());
  // The fallback is looked for when text first needs it.
  EXPECT_GT(InkOf(Draw("Stage 1 한글", {0, 0, 720, 200})).count, 100);
  EXPECT_NE(log.Joined().find("NotoSansCJK-Regular.ttc"), std::string::npos) << log.Joined();
  EXPECT_NE(log.Joined().find("shows as boxes"), std::string::npos) << log.Joined();
}

TEST_F(FallbackTextTest, AHundredThousandCharactersOfHangulShowTheLinesTheBoxHolds) {
  LinkCjkFonts();
  platform_ = std::make_unique<engine::HeadlessPlatform>(dir_.path());
  // Each piece is 16 bytes, five syllables of three bytes and a space, so 18750 pieces reach
  // 300000 bytes, or 112500 characters.
  std::string text;
  while (text.size() < 300000) text += "\uBC14\uB2F7\uAC00 \uB9C8\uC744";
  const engine::RectF box{100, 300, 400, 100};
  const Ink ink = InkOf(Draw(text, box, {30, Color::White()}));
  ASSERT_GT(ink.count, 200);
  EXPECT_GE(ink.top, 300);
  EXPECT_LE(ink.bottom, 400) << "expected the text inside its box";
  EXPECT_LE(ink.right, 499) << "expected the text inside its box";
}

// A FIFO in a font's place would block an open for ever: the font is refused at once. Each case
// runs in a child process on an alarm, so a font open that blocks fails the test.
TEST_F(FallbackTextTest, AFifoInAFontsPlaceIsRefusedAtOnce) {
  // In this style the child starts the binary afresh and runs this test from its beginning,
  // fixture included. That is why the expected messages are built inside the child, from its own
  // paths.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::filesystem::path fallback = dir_.path() / "Fonts" / "NotoSansCJK-Regular.ttc";
  ASSERT_EQ(mkfifo(fallback.c_str(), 0600), 0);
  // Exit code 0 is reached when both the ink and the warning are right. A wrong result exits with
  // 1 and explains itself on stderr, and the alarm ends the child by a signal, which does not
  // count as exit code 0.
  EXPECT_EXIT(
      {
        alarm(10);
        backend_test::LogCapture log;
        engine::HeadlessPlatform platform(dir_.path());
        engine::Canvas& canvas = platform.BeginFrame();
        canvas.Clear(Color::Black());
        canvas.DrawText("Stage 1 \uD55C\uAE00", {0, 0, 720, 200}, {40, Color::White()});
        platform.EndFrame();
        std::optional<engine::Bitmap> frame = platform.ReadFrame();
        const std::string expected = "no usable font at " + fallback.string() + " (it is a FIFO, not a regular file)";
        if (!frame || InkOf(*frame).count < 100) {
          std::fprintf(stderr, "expected the Latin text drawn, got no ink\n");
          std::_Exit(1);
        }
        if (log.Joined().find(expected) == std::string::npos) {
          std::fprintf(stderr, "expected a warning \"%s\", got: %s\n", expected.c_str(), log.Joined().c_str());
          std::_Exit(1);
        }
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "")
      << "the fallback font";

  const std::filesystem::path main = dir_.path() / "Fonts" / "DejaVuSans-Bold.ttf";
  // The link has to go first, as mkfifo fails on a path that exists. Removing a symlink leaves the
  // system font it points to alone.
  std::filesystem::remove(main);
  ASSERT_EQ(mkfifo(main.c_str(), 0600), 0);
  // Unlike the fallback, a main font is needed at construction, so the refusal arrives as an
  // exception. Getting a platform, or an error with other words, falls through to exit code 1.
  EXPECT_EXIT(
      {
        alarm(10);
        try {
          engine::HeadlessPlatform platform(dir_.path());
          std::fprintf(stderr, "expected the main font refused, got a platform\n");
        } catch (const std::runtime_error& e) {
          const std::string expected = "no usable font at " + main.string() + " (it is a FIFO, not a regular file)";
          if (std::string(e.what()).find(expected) != std::string::npos) std::_Exit(0);
          std::fprintf(stderr, "expected \"%s\", got \"%s\"\n", expected.c_str(), e.what());
        }
        std::_Exit(1);
      },
      ::testing::ExitedWithCode(0), "")
      << "the main bold font";
}

}  // namespace
